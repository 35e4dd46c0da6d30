#ifndef QM_TOOLS_VIEWER_TESTPICTURE_H
#define QM_TOOLS_VIEWER_TESTPICTURE_H

// The viewer's test picture: a fill, a sprite loaded from a PNG file, the
// same sprite turned and enlarged, and two lines of rich text. Shared by the
// viewer and its headless read-back test.

#include "base/color.h"
#include "common/pngwriter.h"
#include "platform/platform.h"
#include "textlines.h"
#include "gl/texture.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace viewer {

// Quadrants of 32 by 32: red, green / blue, white; opaque.
inline bool WriteSpritePng(const std::string& path)
{
    TPngSpec spec;
    spec.width = spec.height = 64;
    spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool right = x >= 32, bottom = y >= 32;
            spec.rows.push_back(right == bottom ? 255 : 0);  // red: top left, bottom right
            spec.rows.push_back(right ? 255 : 0);            // green: the right half
            spec.rows.push_back(bottom ? 255 : 0);           // blue: the bottom half
            spec.rows.push_back(255);
        }
    return WritePng(path, spec);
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
