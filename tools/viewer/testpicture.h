#ifndef QM_TOOLS_VIEWER_TESTPICTURE_H
#define QM_TOOLS_VIEWER_TESTPICTURE_H

// The viewer's test picture: a fill, a sprite loaded from a PNG file, the
// same sprite turned and enlarged, and two lines of rich text. Shared by the
// viewer and its headless read-back test.

#include "base/color.h"
#include "platform/platform.h"
#include "textlines.h"
#include "gl/texture.h"

#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace viewer {

// Writes an 8-bit PNG of the colour type (RGB or RGBA), asking fill for each
// row in turn.
inline bool WritePng(const std::string& path, int width, int height, int colorType,
                     const std::function<void(int y, unsigned char* row)>& fill)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(static_cast<size_t>(width) * (colorType == PNG_COLOR_TYPE_RGB ? 3 : 4));
    for (int y = 0; y < height; ++y) {
        fill(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// Quadrants of 32 by 32: red, green / blue, white; opaque.
inline bool WriteSpritePng(const std::string& path)
{
    return WritePng(path, 64, 64, PNG_COLOR_TYPE_RGB_ALPHA, [](int y, unsigned char* row) {
        for (int x = 0; x < 64; ++x) {
            const bool right = x >= 32, bottom = y >= 32;
            unsigned char* p = &row[x * 4];
            p[0] = right == bottom ? 255 : 0;  // red: top left, bottom right
            p[1] = right ? 255 : 0;            // green: the right half
            p[2] = bottom ? 255 : 0;           // blue: the bottom half
            p[3] = 255;
        }
    });
}

// Draws the picture; call between Begin2d and End2d.
inline void DrawTestPicture(TPlatform* platform, const std::shared_ptr<TTexture>& sprite)
{
    const TColor background(0, 0, 0.25f, 1), orange(1, 0.5f, 0, 1);
    platform->FillRect(0, 0, 800, 600, &background, nullptr);
    platform->FillRect(50, 50, 250, 200, &orange, nullptr);
    if (sprite) {
        sprite->DrawSprite(400, 300, 1, 1, 0, 0);
        sprite->DrawSprite(600, 300, 1, 2, static_cast<float>(M_PI / 4), 0);
    }
    DrawTextLines();
}

struct Probe {
    int x, y;
    uint32_t argb;  // 0xAARRGGBB, alpha not compared
    const char* what;
};

// Points of the picture and their colours.
inline std::vector<Probe> TestPictureProbes()
{
    return {
        {10, 10, 0xFF000040u, "background"},
        {60, 60, 0xFFFF8000u, "fill"},
        {249, 199, 0xFFFF8000u, "fill's last pixel"},
        {250, 200, 0xFF000040u, "past the fill"},
        {380, 280, 0xFFFF0000u, "sprite, top left"},
        {420, 280, 0xFF00FF00u, "sprite, top right"},
        {380, 320, 0xFF0000FFu, "sprite, bottom left"},
        {420, 320, 0xFFFFFFFFu, "sprite, bottom right"},
        {366, 300, 0xFF000040u, "left of the sprite"},
        {600, 260, 0xFFFF0000u, "turned: top left now on top"},
        {640, 300, 0xFF00FF00u, "turned: top right now right"},
        {560, 300, 0xFF0000FFu, "turned: bottom left now left"},
        {600, 340, 0xFFFFFFFFu, "turned: bottom right now below"},
        {545, 245, 0xFF000040u, "outside the turned sprite"},
    };
}

} // namespace viewer

#endif
