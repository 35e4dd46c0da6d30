/*
 * Loads a PNG file into a square, zero-padded buffer, either as BGRA pixels or as one palette
 * index per pixel, with the palette returned as BGRA entries on request. PngLoadImage checks the
 * signature, creates the libpng structures and calls ReadPng, which sets up the conversions,
 * decodes and fills PngRead. libpng errors jump back into ReadPng, so PngLoadImage releases the
 * file, the row table and, on failure, the buffers. EzPngLoadImage wraps it with a bool result,
 * and EzPngFreeImage releases both buffers.
 */
#include "gl/imagefile.h"

#include "base/debug.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Everything a load owns, kept in memory that outlives a libpng error's jump.
struct PngRead {
    const char* path;
    FILE* file;
    png_structp png;
    png_infop info;
    // Row pointers into buffer, needed only while decoding; PngLoadImage frees the table on
    // success and failure alike.
    png_bytep* rows;
    unsigned char* buffer;
    unsigned char* palette;
    int width;
    int height;
    int channels;
    int size;
    int hasAlpha;
};

void png_cexcept_error(png_structp png, png_const_charp message)
{
    WriteDbg("libpng error: %s", message ? message : "");
    // libpng forbids an error handler to return, so this jumps to the setjmp in ReadPng.
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp message)
{
    WriteDbg("libpng warning: %s", message ? message : "");
}

// Replaces the red, green and blue of the image's palette by the entries of a
// RIFF palette file, when there is one.
void OverridePalette(png_structp png, png_infop info, const char* paletteFile)
{
    FILE* file = fopen(paletteFile, "rb");
    if (!file)
        return;
    unsigned char entries[256][3];
    const int count = ReadRiffPalette(file, entries);
    fclose(file);
    if (count <= 0)
        return;

    png_colorp own = nullptr;
    int ownCount = 0;
    if (!png_get_PLTE(png, info, &own, &ownCount) || ownCount <= 0)
        return;
    png_color replaced[256];
    const int n = ownCount < 256 ? ownCount : 256;
    // own points into libpng's palette, which png_set_PLTE replaces, so the changes go into a
    // copy.
    memcpy(replaced, own, size_t(n) * sizeof(png_color));
    // Stops at the shorter palette: 16 file entries over a 200-colour image replace the first 16
    // and leave 184 as they were.
    for (int i = 0; i < count && i < n; ++i) {
        replaced[i].red = entries[i][0];
        replaced[i].green = entries[i][1];
        replaced[i].blue = entries[i][2];
    }
    png_set_PLTE(png, info, replaced, n);
}

// The libpng part of a load. Holds no objects with destructors: a libpng error
// jumps back to the setjmp below, and the caller cleans up from *r.
__attribute__((noinline)) int ReadPng(PngRead* r, const char* paletteFile, bool wantPalette, bool indices)
{
    if (setjmp(png_jmpbuf(r->png)))
        return 0;

    png_init_io(r->png, r->file);
    // PngLoadImage has already read the 8 signature bytes from this file.
    png_set_sig_bytes(r->png, 8);
    png_read_info(r->png, r->info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(r->png, r->info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    const bool isPalette = colorType == PNG_COLOR_TYPE_PALETTE;
    const bool isGrey = colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA;

    if (indices && !isPalette) {
        WriteDbg("PNG has no palette for palette indices: %s", r->path);
        return 0;
    }

    // Comes before the palette is copied out and before decoding, so both the returned table and
    // the expanded pixels get the new colours.
    if (isPalette && paletteFile && *paletteFile)
        OverridePalette(r->png, r->info, paletteFile);

    bool transparentEntry = false;
    if (isPalette) {
        png_bytep trans = nullptr;
        int transCount = 0;
        if (!png_get_tRNS(r->png, r->info, &trans, &transCount, nullptr))
            transCount = 0;
        for (int i = 0; i < transCount; ++i)
            transparentEntry = transparentEntry || trans[i] != 255;

        if (wantPalette) {
            r->palette = static_cast<unsigned char*>(calloc(1024, 1));
            // png_error jumps to the setjmp above instead of returning, and PngLoadImage then
            // frees what r holds.
            if (!r->palette)
                png_error(r->png, "Visual PNG: out of memory");
            png_colorp colors = nullptr;
            int colorCount = 0;
            if (!png_get_PLTE(r->png, r->info, &colors, &colorCount))
                colorCount = 0;
            for (int i = 0; i < colorCount && i < 256; ++i) {
                r->palette[4 * i] = colors[i].blue;
                r->palette[4 * i + 1] = colors[i].green;
                r->palette[4 * i + 2] = colors[i].red;
            }
            // tRNS may cover fewer entries than the palette, and the rest are opaque: with 3 tRNS
            // entries, alpha from entry 3 on is 255.
            for (int i = 0; i < 256; ++i)
                r->palette[4 * i + 3] = i < transCount ? trans[i] : 255;
        }
    }

    if (bitDepth == 16)
        png_set_strip_16(r->png);
    if (isPalette && !indices)
        png_set_palette_to_rgb(r->png);
    if (bitDepth < 8) {
        // Index mode unpacks small indices to one per byte and keeps their values; greys are
        // scaled to the full 0 to 255 instead.
        if (isPalette && indices)
            png_set_packing(r->png);
        else if (isGrey)
            png_set_expand_gray_1_2_4_to_8(r->png);
    }
    if (!indices && png_get_valid(r->png, r->info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(r->png);
    if (isGrey)
        png_set_gray_to_rgb(r->png);
    if (!indices) {
        // Adds a fourth byte of 255 only where no alpha exists, so opaque pictures also come out
        // as four channels.
        png_set_filler(r->png, 0xff, PNG_FILLER_AFTER);
        png_set_bgr(r->png);
    }
    double fileGamma = 0;
    // A file gamma of 0.45455 times 2.2 is about 1, so such a picture stays practically unchanged.
    if (png_get_gAMA(r->png, r->info, &fileGamma) && fileGamma > 0)
        png_set_gamma(r->png, 2.2, fileGamma);
    // Has to precede png_read_update_info, and lets png_read_image run all passes of an interlaced
    // file.
    png_set_interlace_handling(r->png);
    png_read_update_info(r->png, r->info);

    // Read again after the update, since the conversions can change the channels, depth and row
    // size.
    width = png_get_image_width(r->png, r->info);
    height = png_get_image_height(r->png, r->info);
    const int channels = png_get_channels(r->png, r->info);
    const size_t rowBytes = png_get_rowbytes(r->png, r->info);
    const int newColorType = png_get_color_type(r->png, r->info);
    const int newBitDepth = png_get_bit_depth(r->png, r->info);

    const int side = width <= 0x7fffffff && height <= 0x7fffffff ? ImageBufferSide(int(width), int(height)) : 0;
    const int64_t rowLength = int64_t(side) * (indices ? 1 : 4);
    // An index picture takes one byte per pixel, so a side of 32768 needs 1073741824 bytes and
    // passes; as BGRA it needs four times that and is refused.
    if (side == 0 || rowLength * side > INT32_MAX) {
        WriteDbg("PNG too large (%u by %u): %s", unsigned(width), unsigned(height), r->path);
        return 0;
    }
    if (newBitDepth != 8 || channels != (indices ? 1 : 4) || rowBytes > size_t(rowLength)) {
        WriteDbg("PNG pixel layout not supported (%d channels of %d bits): %s", channels, newBitDepth, r->path);
        return 0;
    }

    r->buffer = static_cast<unsigned char*>(calloc(size_t(rowLength) * size_t(side), 1));
    if (!r->buffer)
        png_error(r->png, "Visual PNG: out of memory");
    r->rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * height));
    if (!r->rows)
        png_error(r->png, "Visual PNG: out of memory");
    for (png_uint_32 i = 0; i < height; ++i)
        r->rows[i] = r->buffer + size_t(i) * size_t(rowLength);

    png_read_image(r->png, r->rows);
    png_read_end(r->png, nullptr);

    r->width = int(width);
    r->height = int(height);
    r->channels = channels;
    r->size = side;
    // The filler does not set the alpha bit in the colour type, so a plain RGB picture reports 0
    // though it has four channels. Index mode reports 1 when a palette entry is not fully opaque.
    r->hasAlpha = (newColorType & PNG_COLOR_MASK_ALPHA) || (indices && transparentEntry) ? 1 : 0;
    return 1;
}

}  // namespace

// A non-null *pixels is freed on entry, so it must be null or come from malloc. On failure *pixels
// and *palette are null and the other outputs are untouched.
int PngLoadImage(const char* path, unsigned char** pixels, int* width, int* height, int* channels, int* size,
                 unsigned long* /*bkgd*/, int* hasAlpha, const char* paletteFile, unsigned char** palette,
                 bool indices)
{
    if (palette)
        *palette = nullptr;
    if (!pixels)
        return 0;
    free(*pixels);
    *pixels = nullptr;
    if (!path) {
        WriteDbg("PNG load without a file name");
        return 0;
    }

    PngRead r;
    // Zeroed so that the frees below work when loading stops early; free accepts null.
    memset(&r, 0, sizeof r);
    r.path = path;
    r.file = fopen(path, "rb");
    if (!r.file) {
        WriteDbg("Cannot open PNG file: %s", path);
        return 0;
    }
    unsigned char signature[8];
    if (fread(signature, 1, 8, r.file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        WriteDbg("Not a PNG file: %s", path);
        fclose(r.file);
        return 0;
    }

    int ok = 0;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, png_cexcept_error, PngWarning);
    if (r.png)
        r.info = png_create_info_struct(r.png);
    if (r.png && r.info)
        ok = ReadPng(&r, paletteFile, palette != nullptr, indices);
    else
        WriteDbg("libpng error: cannot create the read structures for %s", path);

    png_destroy_read_struct(&r.png, &r.info, nullptr);
    free(r.rows);
    fclose(r.file);

    if (!ok) {
        free(r.buffer);
        free(r.palette);
        return 0;
    }
    *pixels = r.buffer;
    if (palette)
        *palette = r.palette;
    if (width)
        *width = r.width;
    if (height)
        *height = r.height;
    if (channels)
        *channels = r.channels;
    if (size)
        *size = r.size;
    if (hasAlpha)
        *hasAlpha = r.hasAlpha;
    return 1;
}

bool EzPngLoadImage(const char* path, unsigned char** pixels, int* width, int* height, int* size,
                    unsigned long* bkgd, int* hasAlpha, const char* paletteFile, unsigned char** palette,
                    bool indices)
{
    int channels = 0;
    return PngLoadImage(path, pixels, width, height, &channels, size, bkgd, hasAlpha, paletteFile, palette,
                        indices) == 1;
}

void EzPngFreeImage(unsigned char* pixels, unsigned char* palette)
{
    free(pixels);
    free(palette);
}
