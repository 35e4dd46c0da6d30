#ifndef QM_TOOLS_PNGWRITER_H
#define QM_TOOLS_PNGWRITER_H

// Writes PNG files through libpng: any colour type and bit depth it takes,
// interlaced or not, with a palette, transparency and gamma when asked. The
// rows are given packed as the file stores them, so tests can make exactly
// the file a reader case needs:
//
//     TPngSpec spec;
//     spec.width = 2;
//     spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
//     spec.rows = {255, 0, 0, 255, 0, 0, 255, 128};
//     WritePng("two.png", spec);

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

struct TPngSpec {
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
int PngRowBytes(const TPngSpec& spec);
// False when the rows do not fill the image, the file cannot be written or
// libpng refuses the image (its message goes to standard error).
bool WritePng(const std::string& path, const TPngSpec& spec);

#endif
