#ifndef QM_TESTS_GL_IMAGEFIXTURES_H
#define QM_TESTS_GL_IMAGEFIXTURES_H

// Writers of small image files for the reader tests (PNG files: common/pngwriter.h).

#include "common/pngwriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// 8-bit samples, rgb (3 per pixel) or grey (1 per pixel), top row first.
bool WriteJpeg(const std::string& path, int width, int height, bool grey, const std::vector<uint8_t>& samples,
               int quality = 100, bool progressive = false);

std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// A RIFF palette file: the header with the given chunk size, then the entries
// (red, green, blue, flags 0).
void WriteRiffPalette(const std::string& path, uint32_t chunkSize, const std::vector<png_color>& entries);

}  // namespace fixtures

#endif
