// Fixture writers shared by the image reader tests.
#include "support/imagefixtures.h"

#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace fixtures {

namespace {

// Keeps the compressor, its error handler and the jump target together, so the error callback can
// reach the jump buffer through client_data. The block lives on the heap, so its contents stay
// defined after a longjmp.
struct JpegWrite {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    jmp_buf jump;
    FILE* file;
};

// libjpeg requires that this callback does not return. It prints the message, then jumps to the
// setjmp in WriteJpegRaw, which returns false.
void JpegWriteError(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    longjmp(reinterpret_cast<JpegWrite*>(cinfo->client_data)->jump, 1);
}

// The caller opens the file beforehand and releases the compressor and file afterwards, whether
// this returns true or false.
__attribute__((noinline)) bool WriteJpegRaw(JpegWrite* w, int width, int height, bool grey, const uint8_t* samples,
                                            int quality, bool progressive)
{
    // The error handler, client_data and the jump target must be set before jpeg_create_compress,
    // which can already report errors.
    w->cinfo.err = jpeg_std_error(&w->err);
    w->err.error_exit = JpegWriteError;
    w->cinfo.client_data = w;
    if (setjmp(w->jump))
        return false;
    jpeg_create_compress(&w->cinfo);
    jpeg_stdio_dest(&w->cinfo, w->file);
    w->cinfo.image_width = JDIMENSION(width);
    w->cinfo.image_height = JDIMENSION(height);
    w->cinfo.input_components = grey ? 1 : 3;
    w->cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Needs in_color_space to be set. It resets quality and sampling, so those are changed after
    // it.
    jpeg_set_defaults(&w->cinfo);
    jpeg_set_quality(&w->cinfo, quality, TRUE);
    // No chroma subsampling, so flat colour blocks come back close.
    for (int i = 0; i < w->cinfo.num_components; ++i) {
        w->cinfo.comp_info[i].h_samp_factor = 1;
        w->cinfo.comp_info[i].v_samp_factor = 1;
    }
    if (progressive)
        jpeg_simple_progression(&w->cinfo);
    jpeg_start_compress(&w->cinfo, TRUE);
    const size_t stride = size_t(width) * (grey ? 1 : 3);
    while (w->cinfo.next_scanline < w->cinfo.image_height) {
        // libjpeg advances next_scanline with each row written. An rgb image 4 pixels wide has a
        // stride of 12, so row 2 starts at byte 24.
        JSAMPROW row = const_cast<JSAMPROW>(samples + size_t(w->cinfo.next_scanline) * stride);
        jpeg_write_scanlines(&w->cinfo, &row, 1);
    }
    jpeg_finish_compress(&w->cinfo);
    return true;
}

}  // namespace

bool WriteJpeg(const std::string& path, int width, int height, bool grey, const std::vector<uint8_t>& samples,
               int quality, bool progressive)
{
    // The writer reads rows without further checks, so the count must match exactly: 4 x 2 rgb
    // needs 24 samples.
    if (samples.size() != size_t(width) * size_t(height) * (grey ? 1 : 3))
        return false;
    // Zeroed memory lets jpeg_destroy_compress run even when creation failed early.
    JpegWrite* w = static_cast<JpegWrite*>(calloc(1, sizeof(JpegWrite)));
    w->file = fopen(path.c_str(), "wb");
    bool ok = false;
    if (w->file) {
        ok = WriteJpegRaw(w, width, height, grey, samples.data(), quality, progressive);
        jpeg_destroy_compress(&w->cinfo);
        fclose(w->file);
    }
    free(w);
    return ok;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    unsigned char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    return bytes;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return;
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Lowest byte first: 0x110 becomes 10 01 00 00 in hex.
static void PutLE32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// chunkSize is written as given and not derived from entries, so a test can make the header
// disagree with the data.
void WriteRiffPalette(const std::string& path, uint32_t chunkSize, const std::vector<png_color>& entries)
{
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F'};
    PutLE32(bytes, 4 + 8 + 4 + chunkSize);
    for (char c : std::string("PAL data"))
        bytes.push_back(uint8_t(c));
    PutLE32(bytes, chunkSize);
    bytes.push_back(0);  // version 0x0300
    bytes.push_back(3);
    // The entry count takes 16 bits, low byte first: 256 entries give 0, 1.
    bytes.push_back(uint8_t(entries.size()));
    bytes.push_back(uint8_t(entries.size() >> 8));
    for (const png_color& c : entries) {
        bytes.push_back(c.red);
        bytes.push_back(c.green);
        bytes.push_back(c.blue);
        bytes.push_back(0);
    }
    WriteFile(path, bytes);
}

}  // namespace fixtures
