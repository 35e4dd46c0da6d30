/*
 * Loads a JPEG file into a square, zero-padded BGRA buffer and frees such buffers. EzJpegLoadImage
 * opens the file and allocates a JpegRead, ReadJpeg drives libjpeg and records its results there,
 * and the loader then hands over the buffer or releases it. A libjpeg error leaves through longjmp
 * to the setjmp in ReadJpeg, so cleanup depends on what JpegRead holds, not on locals.
 */
#include "gl/imagefile.h"

#include "base/debug.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The standard error manager, with errors jumping back into the reader instead
// of ending the process, and messages going to the debug log.
struct JpegError {
    // Must stay the first member: the callbacks cast cinfo->err, a pointer to this field, back to
    // JpegError.
    jpeg_error_mgr std;
    jmp_buf jump;
    void (*standardEmit)(j_common_ptr, int);
    bool truncated;
};

// Everything a load owns, kept in memory that outlives an error's jump.
struct JpegRead {
    const char* path;
    FILE* file;
    jpeg_decompress_struct cinfo;
    JpegError error;
    // Tells the caller whether jpeg_destroy_decompress is due; it stays false when creation itself
    // fails.
    bool created;
    unsigned char* buffer;
    int width;
    int height;
    int size;
};

void JpegErrorExit(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    WriteDbg("libjpeg error: %s", message);
    // An error_exit handler must not return to libjpeg, so control goes back to ReadJpeg's setjmp,
    // which then returns 0.
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void JpegOutputMessage(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    WriteDbg("libjpeg: %s", message);
}

void JpegEmitMessage(j_common_ptr cinfo, int level)
{
    JpegError* error = reinterpret_cast<JpegError*>(cinfo->err);
    // libjpeg only warns when the data ends early and fills in the rest, so the flag lets ReadJpeg
    // reject the picture after decoding.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        error->truncated = true;
    (*error->standardEmit)(cinfo, level);
}

// The libjpeg part of a load. Holds no objects with destructors: an error
// jumps back to the setjmp below, and the caller cleans up from *r.
__attribute__((noinline)) int ReadJpeg(JpegRead* r)
{
    r->cinfo.err = jpeg_std_error(&r->error.std);
    r->error.standardEmit = r->error.std.emit_message;
    r->error.std.error_exit = JpegErrorExit;
    r->error.std.output_message = JpegOutputMessage;
    r->error.std.emit_message = JpegEmitMessage;
    if (setjmp(r->error.jump))
        return 0;

    jpeg_create_decompress(&r->cinfo);
    r->created = true;
    r->cinfo.mem->max_memory_to_use = 16777216;
    jpeg_stdio_src(&r->cinfo, r->file);
    jpeg_read_header(&r->cinfo, TRUE);

    const int side = r->cinfo.image_width <= 0x7fffffff && r->cinfo.image_height <= 0x7fffffff
                         ? ImageBufferSide(int(r->cinfo.image_width), int(r->cinfo.image_height))
                         : 0;
    // Keeps the byte count within an int: a side of 16384 needs 1073741824 bytes and passes, 32768
    // needs 4294967296 and is refused.
    if (side == 0 || int64_t(side) * side * 4 > INT32_MAX) {
        WriteDbg("JPEG too large (%u by %u): %s", unsigned(r->cinfo.image_width),
                 unsigned(r->cinfo.image_height), r->path);
        return 0;
    }

    r->cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&r->cinfo);
    if (r->cinfo.output_components != 4 || r->cinfo.output_width > unsigned(side) ||
        r->cinfo.output_height > unsigned(side)) {
        WriteDbg("JPEG output not supported: %s", r->path);
        return 0;
    }

    // Rows are spaced by the square's side, not the picture's width, and calloc leaves the padding
    // zero.
    const size_t rowLength = size_t(side) * 4;
    r->buffer = static_cast<unsigned char*>(calloc(rowLength * size_t(side), 1));
    if (!r->buffer) {
        WriteDbg("JPEG out of memory: %s", r->path);
        return 0;
    }
    while (r->cinfo.output_scanline < r->cinfo.output_height) {
        JSAMPROW row = r->buffer + size_t(r->cinfo.output_scanline) * rowLength;
        if (jpeg_read_scanlines(&r->cinfo, &row, 1) != 1)
            break;
    }
    // Finishing before all rows are read is a libjpeg error, so an early break above also ends in
    // failure.
    jpeg_finish_decompress(&r->cinfo);

    if (r->error.truncated) {
        WriteDbg("JPEG file is truncated: %s", r->path);
        return 0;
    }
    r->width = int(r->cinfo.output_width);
    r->height = int(r->cinfo.output_height);
    r->size = side;
    return 1;
}

}  // namespace

// On success the caller owns *pixels and releases it with EzJpegFreeImage; on failure *pixels is
// null and the sizes are untouched.
bool EzJpegLoadImage(const char* path, unsigned char** pixels, int* width, int* height, int* size)
{
    if (!pixels)
        return false;
    *pixels = nullptr;
    if (!path) {
        WriteDbg("JPEG load without a file name");
        return false;
    }

    // The zeroes from calloc make the cleanup below valid even when ReadJpeg stops before setting
    // a field.
    JpegRead* r = static_cast<JpegRead*>(calloc(1, sizeof(JpegRead)));
    if (!r)
        return false;
    r->path = path;
    r->file = fopen(path, "rb");
    if (!r->file) {
        WriteDbg("Cannot open JPEG file: %s", path);
        free(r);
        return false;
    }

    const int ok = ReadJpeg(r);
    if (r->created)
        jpeg_destroy_decompress(&r->cinfo);
    fclose(r->file);

    if (ok) {
        *pixels = r->buffer;
        if (width)
            *width = r->width;
        if (height)
            *height = r->height;
        if (size)
            *size = r->size;
    } else {
        free(r->buffer);
    }
    free(r);
    return ok == 1;
}

void EzJpegFreeImage(unsigned char* pixels)
{
    free(pixels);
}
