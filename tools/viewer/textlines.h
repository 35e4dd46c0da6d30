#ifndef QM_TOOLS_VIEWER_TEXTLINES_H
#define QM_TOOLS_VIEWER_TEXTLINES_H

// Two lines of rich text for the viewer's picture: the same markup in the
// built-in font and in the converted face "fonts/default.mvec". Both faces
// come from DejaVu Sans through fontconv, so the lines look the same.

#include "base/color.h"
#include "base/rect.h"
#include "base/str.h"
#include "text/textgraphic.h"

#include <memory>

namespace viewer {

inline const char* TextLineMarkup()
{
    return "Rich <b>text</b> in <i>vector</i> <u>fonts</u>: caf\xC3\xA9 \xE2\x82\xAC""5";
}

// Where the lines go: the built-in font's box, then the converted face's.
inline TRect TextLineBox(bool converted)
{
    return converted ? TRect(50, 530, 750, 570) : TRect(50, 470, 750, 510);
}

// Draws both lines; call between Begin2d and End2d on a platform with the
// glyph rasteriser.
inline void DrawTextLines()
{
    static std::unique_ptr<TTextGraphic> builtIn, converted;
    if (!builtIn) {
        const TColor white(1, 1, 1, 1);
        builtIn.reset(TTextGraphic::Create(str(TextLineMarkup()), 700, 40, 0, "__DEFAULT", 32, white));
        converted.reset(TTextGraphic::Create(str(TextLineMarkup()), 700, 40, 0, "fonts/default.mvec", 32, white));
    }
    builtIn->Draw(TextLineBox(false), 1, 0, 1, nullptr);
    converted->Draw(TextLineBox(true), 1, 0, 1, nullptr);
}

} // namespace viewer

#endif
