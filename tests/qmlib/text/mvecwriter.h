#ifndef QM_TESTS_MVECWRITER_H
#define QM_TESTS_MVECWRITER_H

// "MVC4" images for tests, made by the engine's writer, and a box-glyph font
// whose widths are exact: ascent 64, descent 16 font units, so size 25 gives
// a scale of one quarter pixel per font unit and each 40-unit glyph is 10
// pixels wide.

#include "common/scratchfolder.h"

#include "text/mvecfont.h"
#include "text/mvecfontwriter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace mvectest {

using Glyph = TMvecFontWriter::Glyph;

inline void Put16(std::vector<unsigned char>& v, int x) { TMvecFontWriter::Put16(v, x); }

// Font units; the program fills the box in colour 1.
inline std::vector<unsigned char> BoxProgram(float x1, float y1, float x2, float y2)
{
    std::vector<unsigned char> p = {2, 1};
    const float xs[5] = {x1, x2, x2, x1, x1};
    const float ys[5] = {y1, y1, y2, y2, y1};
    for (int i = 0; i < 5; ++i) {
        p.push_back(i == 0 ? 4 : 5);
        Put16(p, static_cast<int>(xs[i] * 128));
        Put16(p, static_cast<int>(ys[i] * 128));
    }
    p.push_back(8);
    return p;
}

inline Glyph Box(uint32_t code, float x1, float y1, float x2, float y2, float advance)
{
    return Glyph{code,
                 static_cast<int>(x1 * 128),
                 static_cast<int>(x2 * 128),
                 static_cast<int>(y1 * 128),
                 static_cast<int>(y2 * 128),
                 static_cast<int>(advance * 128),
                 BoxProgram(x1, y1, x2, y2)};
}

inline Glyph Empty(uint32_t code, float advance)
{
    return Glyph{code, 0, 0, 0, 0, static_cast<int>(advance * 128), {8}};
}

inline std::vector<unsigned char> Write(const std::vector<Glyph>& glyphs) { return TMvecFontWriter::Write(glyphs); }

// Space and printable ASCII except 'y' as boxes 40 wide from the top to the
// baseline, 'y' reaching 16 below it; 'W' sets the ascent.
inline std::vector<Glyph> BoxGlyphs()
{
    std::vector<Glyph> g;
    g.push_back(Empty(' ', 40));
    for (uint32_t c = '!'; c <= '~'; ++c)
        g.push_back(c == 'y' ? Box(c, 0, -64, 40, 16, 40) : Box(c, 0, -64, 40, 0, 40));
    return g;
}

inline TMvecFont* Build(const std::vector<unsigned char>& bytes)
{
    unsigned char* copy = new unsigned char[bytes.size() ? bytes.size() : 1];
    if (!bytes.empty())
        std::memcpy(copy, bytes.data(), bytes.size());
    return new TMvecFont(copy, bytes.size());
}

// Writes a font file into a scratch folder that lasts as long as the test
// binary; returns its path.
inline std::string WriteTemp(const std::vector<unsigned char>& bytes, const char* name)
{
    static TScratchFolder folder("qm_fonts_");
    return folder.Write(name, bytes);
}

} // namespace mvectest

#endif
