#ifndef QM_IMAGEFILE_H
#define QM_IMAGEFILE_H

#include <cstdio>

// Image file readers for the texture surfaces.
//
// Both deliver a square buffer whose side ("size") is the smallest power of two
// at least the larger of width and height (1 for a 1-pixel image), rows size
// pixels long, the image in the top-left corner and zero everywhere else.
// 32-bit pixels are four bytes: blue, green, red, alpha. The PNG reader can
// instead deliver one palette index byte per pixel and a palette of 256 entries
// of blue, green, red, alpha.
//
// A load fails (false, no buffer, one log line) on a missing file, a file that
// is not of its kind, damaged data, or an image whose buffer would not fit in
// 2^31 - 1 bytes. Buffers belong to the caller and go back through the
// matching free function.

// PNG. pixels: in and out; a buffer passed in is freed (on failure too) and
// *pixels is set to the new buffer, or null on failure. width, height, size,
// hasAlpha may be null. bkgd is not filled. paletteFile: a RIFF palette whose
// entries replace the red, green and blue of the image's palette (null or ""
// for none; ignored when missing, not RIFF, or the image has no palette).
// palette: null when not wanted, else set to a 1024-byte palette for palette
// images and null for others. indices: ask for 8-bit palette indices (rows of
// size bytes); an image without a palette then fails.
// hasAlpha is 1 when the pixels carry alpha (an alpha channel or transparency
// values; with indices, a palette entry whose alpha is not 255), else 0.
bool EzPngLoadImage(const char* path, unsigned char** pixels, int* width, int* height, int* size,
                    unsigned long* bkgd, int* hasAlpha, const char* paletteFile, unsigned char** palette,
                    bool indices);
// Either may be null.
void EzPngFreeImage(unsigned char* pixels, unsigned char* palette);

// The PNG work behind EzPngLoadImage; 1 on success, 0 on failure. channels: 4,
// or 1 for indices.
int PngLoadImage(const char* path, unsigned char** pixels, int* width, int* height, int* channels, int* size,
                 unsigned long* bkgd, int* hasAlpha, const char* paletteFile, unsigned char** palette,
                 bool indices);

// JPEG: every image pixel has alpha 255. width, height, size may be null.
bool EzJpegLoadImage(const char* path, unsigned char** pixels, int* width, int* height, int* size);
// Null allowed.
void EzJpegFreeImage(unsigned char* pixels);

// The smallest power of two at least the larger of width and height, 1 when
// both are at most 1; 0 when that exceeds 2^30.
int ImageBufferSide(int width, int height);

// Reads the entries of a RIFF palette file into entries[i][0..2] (red, green,
// blue) from index 0. The entry count is (chunk size - 8) / 4, at most 256,
// fewer when the file ends sooner. Returns the count (0 or more), or -1 when
// the file does not start with "RIFF". Reads from the current position.
int ReadRiffPalette(FILE* file, unsigned char entries[256][3]);

#endif
