/*
 * Font images are built in memory from hand-made glyph lists, loaded through TMvecFont or the
 * TFontData cache, and checked for lookup, metrics, vertical squeeze and the handling of damaged
 * bytes. Box sizes are stored in 1/128 of a font unit, so the chosen values convert exactly.
 * Ascent, descent and leading depend on global line-spacing values, so a test that changes these
 * does so before building the font and holds a LineSpacing.
 */
#include "text/defaultfont.h"
#include "text/fontdata.h"
#include "text/mvecfont.h"
#include "qmlib/text/mvecwriter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace mvectest;

namespace {

// Copies the globals when constructed and restores them in the destructor, so an ASSERT that
// returns early still leaves them unchanged for the next test. Declare it before the first change.
struct LineSpacing {
    float top = gLSTop, bot = gLSBot;
    bool legacy = gLegacyLineSpacing;
    ~LineSpacing()
    {
        gLSTop = top;
        gLSBot = bot;
        gLegacyLineSpacing = legacy;
    }
};

} // namespace

TEST(MvecFont, LookupTable)
{
    // The codes must rise. The last has its top bit set, so a signed comparison would put it below
    // 32 and break the search.
    std::vector<Glyph> g = {Empty(32, 1), Empty(65, 1), Empty(70, 1), Empty(0x2100, 1), Empty(0x80000001u, 1)};
    std::unique_ptr<TMvecFont> font(Build(Write(g)));
    ASSERT_EQ(font->GetGlyphCount(), 5);
    const struct {
        unsigned long code;
        int index;
    } cases[] = {{32, 0}, {65, 1}, {70, 2}, {0x2100, 3}, {0x80000001u, 4}, {31, -1}, {66, -1},
                 {0x80000002u, -1}, {0x7FFFFFFFu, -1}, {0xFFFFFFFFu, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(font->GetGlyphIndex(c.code), c.index) << c.code;
}

TEST(MvecFont, RecordFieldsAndNeutralValuesOutOfRange)
{
    std::unique_ptr<TMvecFont> font(Build(Write({Box('W', -2, -64, 38.5f, 0, 40), Box('y', 0, -40, 40, 16, 41)})));
    EXPECT_FLOAT_EQ(font->GetGlyphMinX(0), -2);
    EXPECT_FLOAT_EQ(font->GetGlyphMaxX(0), 38.5f);
    EXPECT_FLOAT_EQ(font->GetGlyphAdvance(1), 41);
    EXPECT_NE(font->GetGlyphData(1), nullptr);
    EXPECT_EQ(font->GetGlyphData(1)[0], 2);
    // With two glyphs, 2 is the first index past the end. The neutral vertical scale is 1, so
    // multiplying by it changes nothing.
    for (int bad : {-1, 2, 1000}) {
        EXPECT_EQ(font->GetGlyphData(bad), nullptr);
        EXPECT_EQ(font->GetGlyphMinX(bad), 0);
        EXPECT_EQ(font->GetGlyphAdvance(bad), 0);
        EXPECT_EQ(font->GetGlyphScaleY(bad), 1);
    }
}

TEST(MvecFont, MetricsAndLeading)
{
    LineSpacing keep;
    std::unique_ptr<TMvecFont> font(Build(Write(BoxGlyphs())));
    EXPECT_FLOAT_EQ(font->GetAscent(), 64);
    EXPECT_FLOAT_EQ(font->GetDescent(), 16);
    EXPECT_FLOAT_EQ(font->GetLinePercent(), 0.8f);
    // The full line is (64 + 16) / 0.8 = 100 units, where 0.8 is 1 - 0.15 - 0.05, which leaves 15
    // above and 5 below.
    EXPECT_FLOAT_EQ(font->GetLeading(true), 0.15f * 100);
    EXPECT_FLOAT_EQ(font->GetLeading(false), 0.05f * 100);

    // '_' does not count for the descent; the legacy measure takes 'y' alone.
    std::vector<Glyph> g = BoxGlyphs();
    // The depths become '_' 30, 'g' 20 and 'y' 16, so each way of measuring gives its own answer.
    for (Glyph& x : g) {
        if (x.code == '_')
            x = Box('_', 0, -10, 40, 30, 40);
        if (x.code == 'g')
            x = Box('g', 0, -10, 40, 20, 40);
    }
    std::unique_ptr<TMvecFont> normal(Build(Write(g)));
    EXPECT_FLOAT_EQ(normal->GetDescent(), 20);
    QmSetLegacyLineSpacing();
    EXPECT_FLOAT_EQ(gLSTop, 0.05f);
    EXPECT_FLOAT_EQ(gLSBot, 0.05f);
    std::unique_ptr<TMvecFont> legacy(Build(Write(g)));
    EXPECT_FLOAT_EQ(legacy->GetDescent(), 16);
    EXPECT_FLOAT_EQ(legacy->GetLinePercent(), 0.9f);
}

TEST(MvecFont, SqueezeOfGlyphsBeyondTheLeading)
{
    LineSpacing keep;
    // T = 64 + 0.15 * 20 / 0.2 = 79 above the baseline, B = 16 + 5 = 21 below.
    std::vector<Glyph> g = BoxGlyphs();
    g.push_back(Box(0xC0, 0, -79, 40, 0, 40));
    // Raw 1/128 units put this glyph exactly one step over the limit of 79, while the one before
    // ends right on it and keeps scale 1. The next reaches 42 below, twice the 21 allowed, hence
    // 0.5.
    g.push_back(Glyph{0xC1, 0, 0, -79 * 128 - 1, 0, 40 * 128, {8}});
    g.push_back(Box(0xC2, 0, -10, 40, 42, 40));
    std::unique_ptr<TMvecFont> font(Build(Write(g)));
    EXPECT_FLOAT_EQ(font->GetGlyphScaleY(font->GetGlyphIndex('A')), 1);
    EXPECT_FLOAT_EQ(font->GetGlyphScaleY(font->GetGlyphIndex(0xC0)), 1);
    const float above = font->GetGlyphScaleY(font->GetGlyphIndex(0xC1));
    EXPECT_LT(above, 1);
    EXPECT_NEAR(above, 79.0f / (79 + 1 / 128.0f), 1e-6);
    EXPECT_FLOAT_EQ(font->GetGlyphScaleY(font->GetGlyphIndex(0xC2)), 0.5f);
}

TEST(MvecFont, DamagedFilesGiveEmptyFonts)
{
    // Each edited case starts from a fresh copy of this image. The header takes 12 bytes and each
    // glyph record 18, with the code first and the program offset in the last four bytes.
    const std::vector<unsigned char> good = Write(BoxGlyphs());
    std::vector<std::vector<unsigned char>> bad;
    bad.push_back({});
    bad.push_back({'M', 'V', 'C'});
    std::vector<unsigned char> b = good;
    b[0] = 'X';
    bad.push_back(b);
    // Count beyond the file.
    b = good;
    b[4] = 0xFF;
    b[5] = 0xFF;
    bad.push_back(b);
    // Table cut off.
    bad.push_back(std::vector<unsigned char>(good.begin(), good.begin() + 12 + 18 * 3 + 5));
    // A program offset past the end.
    b = good;
    b[12 + 18 * 2 + 14] = 0xFF;
    b[12 + 18 * 2 + 17] = 0x7F;
    bad.push_back(b);
    // The last program without its end.
    b = good;
    b.pop_back();
    bad.push_back(b);
    // Codes out of order.
    b = good;
    // Clears the low byte of the second code: '!' (33) becomes 0 and falls below the space (32)
    // before it.
    b[12 + 18] = 0;
    bad.push_back(b);
    for (size_t i = 0; i < bad.size(); ++i) {
        std::unique_ptr<TMvecFont> font(Build(bad[i]));
        EXPECT_EQ(font->GetGlyphCount(), 0) << i;
        EXPECT_EQ(font->GetGlyphIndex('A'), -1) << i;
        EXPECT_EQ(font->GetGlyphData(0), nullptr) << i;
    }
    // Build allocates a byte even for empty input, so the first case above passes a real pointer
    // with size 0; this one covers null.
    TMvecFont none(nullptr, 0);
    EXPECT_EQ(none.GetGlyphIndex('A'), -1);
}

TEST(MvecFont, WithoutWTheAscentComesFromTheTallestAsciiGlyph)
{
    LineSpacing keep;
    const std::vector<unsigned char> bytes = Write({Box('a', 0, -30, 10, 0, 10), Box('b', 0, -50, 10, 5, 10)});
    std::unique_ptr<TMvecFont> font(Build(bytes));
    EXPECT_FLOAT_EQ(font->GetAscent(), 50);
    EXPECT_FLOAT_EQ(font->GetDescent(), 5);
    // The legacy measure without 'y' takes the same way.
    QmSetLegacyLineSpacing();
    std::unique_ptr<TMvecFont> legacy(Build(bytes));
    EXPECT_FLOAT_EQ(legacy->GetDescent(), 5);
}

TEST(MvecFont, BuiltInFont)
{
    LineSpacing keep;
    gLSTop = 0.15f;
    gLegacyLineSpacing = false;
    TFontData cache;
    TMvecFont* font = cache.GetMvec(str("__DEFAULT"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetGlyphCount(), 468);
    EXPECT_FLOAT_EQ(font->GetAscent(), 137.234375f);
    EXPECT_FLOAT_EQ(font->GetDescent(), 40.25f);
    EXPECT_FLOAT_EQ((font->GetAscent() + font->GetDescent()) / font->GetLinePercent(), (137.234375f + 40.25f) / 0.8f);
    // The codes come in pairs, the ends of a range; the misses below sit just outside, as 0x7F
    // after 0x7E.
    for (unsigned long c : {0x20ul, 0x7Eul, 0xA1ul, 0xFFul, 0x2C6ul, 0x2DCul, 0x200Eul, 0x2027ul, 0x202Aul, 0x206Ful,
                            0x20A0ul, 0x20CFul, 0x2100ul, 0x2183ul})
        EXPECT_GE(font->GetGlyphIndex(c), 0) << c;
    for (unsigned long c : {0x1Ful, 0x7Ful, 0xA0ul, 0x2184ul})
        EXPECT_EQ(font->GetGlyphIndex(c), -1) << c;
    EXPECT_TRUE(TMvecFont::Check(kDefaultFont, kDefaultFontSize, nullptr));
}

TEST(FontData, CacheAndFallbacks)
{
    TFontData cache;
    TMvecFont* builtIn = cache.GetMvec(str("__DEFAULT"));
    EXPECT_EQ(cache.GetMvec(str("__DEFAULT")), builtIn);

    // A missing file becomes a font of the built-in glyphs, the same object later.
    TMvecFont* missing = cache.GetMvec(str("/nonexistent/face.mvec"));
    ASSERT_NE(missing, nullptr);
    EXPECT_NE(missing, builtIn);
    EXPECT_EQ(missing->GetGlyphCount(), 468);
    EXPECT_EQ(cache.GetMvec(str("/nonexistent/face.mvec")), missing);
    TMvecFont* empty = cache.GetMvec(str(""));
    EXPECT_EQ(empty->GetGlyphCount(), 468);

    const std::string path = WriteTemp(Write(BoxGlyphs()), "cache.mvec");
    TMvecFont* box = cache.GetMvec(str(path.c_str()));
    EXPECT_EQ(box->GetGlyphCount(), 95);
    EXPECT_EQ(cache.GetMvec(str(path.c_str())), box);

    // A damaged file is an empty font: every lookup misses.
    std::vector<unsigned char> damaged = Write(BoxGlyphs());
    // 40 bytes end inside the second glyph record (bytes 30 to 47). Unlike a missing file, this
    // does not fall back to the built-in glyphs.
    damaged.resize(40);
    const std::string bad = WriteTemp(damaged, "damaged.mvec");
    EXPECT_EQ(cache.GetMvec(str(bad.c_str()))->GetGlyphIndex('A'), -1);
    std::remove(path.c_str());
    std::remove(bad.c_str());
}
