/*
 * Checks that the packed rows exactly fill the image, then has libpng write them to a file.
 * WritePng owns the FILE and both libpng structs and lends them to WritePngRaw, which makes the
 * calls that may fail under a setjmp. An error there goes through WriteError, which prints the
 * message and jumps back, so it comes out as a plain false and the cleanup in WritePng still runs.
 */
#include "common/pngwriter.h"

#include <cstdio>
#include <csetjmp>

int PngRowBytes(const TPngSpec& spec)
{
    int channels = 1;
    switch (spec.colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: channels = 2; break;
    case PNG_COLOR_TYPE_RGB: channels = 3; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: channels = 4; break;
    default: break;
    }
    // Adding 7 rounds up to whole bytes: 3 grey pixels of 1 bit give (3 + 7) / 8 = 1, 2 RGBA
    // pixels of 8 bits give (64 + 7) / 8 = 8.
    return (spec.width * channels * spec.bitDepth + 7) / 8;
}

namespace {

struct PngWrite {
    FILE* file;
    png_structp png;
    png_infop info;
};

// libpng requires that its error handler does not return, hence the jump.
void WriteError(png_structp png, png_const_charp message)
{
    std::fprintf(stderr, "png writer: libpng error: %s\n", message);
    png_longjmp(png, 1);
}

// No objects with destructors here: libpng errors jump back to the setjmp.
__attribute__((noinline)) bool WritePngRaw(PngWrite* w, const TPngSpec* spec, png_bytep* rows)
{
    if (setjmp(png_jmpbuf(w->png)))
        return false;
    png_init_io(w->png, w->file);
    png_set_IHDR(w->png, w->info, spec->width, spec->height, spec->bitDepth, spec->colorType,
                 spec->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec->palette.empty())
        png_set_PLTE(w->png, w->info, spec->palette.data(), int(spec->palette.size()));
    if (!spec->trans.empty())
        png_set_tRNS(w->png, w->info, spec->trans.data(), int(spec->trans.size()), nullptr);
    // 0 is a usable grey key, so only a negative value means none.
    if (spec->transGrey >= 0) {
        png_color_16 key{};
        key.gray = png_uint_16(spec->transGrey);
        png_set_tRNS(w->png, w->info, nullptr, 0, &key);
    }
    if (spec->gamma > 0)
        png_set_gAMA(w->png, w->info, spec->gamma);
    // Writes the header chunks, so palette, transparency and gamma must be set before it.
    png_write_info(w->png, w->info);
    png_write_image(w->png, rows);
    png_write_end(w->png, nullptr);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const TPngSpec& spec)
{
    const int rowBytes = PngRowBytes(spec);
    if (int(spec.rows.size()) != rowBytes * spec.height || spec.height < 0)
        return false;
    std::vector<png_bytep> rows(size_t(spec.height));
    for (int i = 0; i < spec.height; ++i)
        rows[size_t(i)] = const_cast<png_bytep>(spec.rows.data()) + size_t(i) * size_t(rowBytes);

    PngWrite w{};
    w.file = std::fopen(path.c_str(), "wb");
    if (!w.file)
        return false;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, WriteError, nullptr);
    w.info = w.png ? png_create_info_struct(w.png) : nullptr;
    bool ok = w.png && w.info && WritePngRaw(&w, &spec, rows.data());
    // Also reached when creating a struct failed; libpng skips the null pointers.
    png_destroy_write_struct(&w.png, &w.info);
    // Closing flushes buffered bytes, so a full disk may show up only here.
    if (std::fclose(w.file) != 0)
        ok = false;
    return ok;
}
