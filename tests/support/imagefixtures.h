#ifndef QM_TESTS_GL_IMAGEFIXTURES_H
#define QM_TESTS_GL_IMAGEFIXTURES_H

// Writers of small image files for the reader tests, and a temporary folder.

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// A fresh folder under the system's temporary folder, removed on destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string Path(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

struct PngSpec {
    int width = 1;
    int height = 1;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint8_t> rows;       // packed rows as stored in the file, top row first
    std::vector<png_color> palette;  // palette images
    std::vector<uint8_t> trans;      // tRNS values of the first palette entries
    int transGrey = -1;              // tRNS grey value of a grey image, -1 for none
    double gamma = 0;                // gAMA value, 0 for none
};

// Bytes of one packed row.
int PngRowBytes(const PngSpec& spec);
bool WritePng(const std::string& path, const PngSpec& spec);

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
