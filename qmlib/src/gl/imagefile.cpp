/*
 * Sizes the square buffer for an image and reads palette colours from an open RIFF file, which
 * stays open for the caller.
 */
#include "gl/imagefile.h"

#include <cstdint>
#include <cstring>

int ImageBufferSide(int width, int height)
{
    const int64_t larger = width > height ? width : height;
    int64_t side = 1;
    while (side < larger) {
        side *= 2;
        // 64-bit arithmetic lets the side double past 2^30 without overflow before it is rejected.
        if (side > (int64_t(1) << 30))
            return 0;
    }
    return int(side);
}

static uint32_t ReadLE32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int ReadRiffPalette(FILE* file, unsigned char entries[256][3])
{
    unsigned char header[24];
    const size_t got = fread(header, 1, sizeof header, file);
    if (got < 4 || memcmp(header, "RIFF", 4) != 0)
        return -1;
    if (got < sizeof header)
        return 0;
    const int32_t chunkSize = int32_t(ReadLE32(header + 16));
    // A chunk size of 1032 gives 256 entries; a negative result skips the loop and returns 0.
    int count = int((int64_t(chunkSize) - 8) / 4);
    if (count > 256)
        count = 256;
    int read = 0;
    while (read < count) {
        unsigned char entry[4];
        if (fread(entry, 1, 4, file) != 4)
            break;
        entries[read][0] = entry[0];
        entries[read][1] = entry[1];
        entries[read][2] = entry[2];
        ++read;
    }
    return read;
}
