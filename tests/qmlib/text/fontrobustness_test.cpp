// Damaged fonts and random markup: built, laid out and drawn under the
// sanitizers without a crash or a write past a buffer.

#include "text/fontdata.h"
#include "text/mvecfont.h"
#include "qmlib/text/mvecwriter.h"
#include "text/qmminivecdraw.h"
#include "text/textgraphic.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace mvectest;

// Damages a good font file in 300 random ways, then draws from whatever still loads. The seed is
// fixed, so a failing round comes back on each run.
TEST(FontRobustness, MutatedFontFilesLoadAndDrawSafely)
{
    std::vector<Glyph> glyphs = BoxGlyphs();
    // A curve, colours and style groups, to give the mutations more to hit.
    std::vector<unsigned char> fancy = {1, 7, 200, 10, 10, 2, 1, 3, 2, 4, 0, 0, 0, 0, 6, 0, 20, 0, 0, 0, 20, 0, 20,
                                        5, 0, 0, 0, 0, 8};
    glyphs.push_back(Glyph{0x2100, 0, 20 * 128, -20 * 128, 20 * 128, 20 * 128, fancy});
    const std::vector<unsigned char> good = Write(glyphs);
    std::mt19937 random(1234);
    TQmMiniVecDraw r;
    std::vector<unsigned char> canvas(64 * 64 * 4);
    int loaded = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<unsigned char> bytes = good;
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            const size_t at = random() % bytes.size();
            // One edit overwrites a byte, cuts the file short at that point or flips a single bit.
            switch (random() % 3) {
            case 0: bytes[at] = static_cast<unsigned char>(random()); break;
            case 1: bytes.resize(at); break;
            default: bytes[at] ^= static_cast<unsigned char>(1u << (random() % 8)); break;
            }
            // A cut at position 0 leaves nothing, and the next edit would then take a remainder by
            // zero.
            if (bytes.empty())
                break;
        }
        std::unique_ptr<TMvecFont> font(Build(bytes));
        loaded += font->GetGlyphCount() > 0;
        // Gives scales from 0.1 up to 1.09, so the same outlines meet the small canvas at many
        // sizes.
        r.mScaleX = r.mScaleY = 0.1f + static_cast<float>(random() % 100) / 100.0f;
        r.StartPixels(0, 0, canvas.data(), 64, 64, 64 * 4);
        r.SetColor(1, TColor(1, 1, 1, 1), 1);
        for (int i = 0; i < font->GetGlyphCount(); i += 7)
            r.Draw(font->GetGlyphData(i), 40, 160);
        r.Stop();
    }
    // Without this the test would pass even if each damaged file were refused and nothing was ever
    // drawn.
    EXPECT_GT(loaded, 0);
}

// Joins up to 29 random pieces into a text, so tags open, close and nest in wrong orders, and some
// UTF-8 sequences are cut off or start in the middle. A round with no pieces tests the empty text.
TEST(FontRobustness, RandomMarkupLaysOutAndDraws)
{
    TFontData cache;
    const std::string path = WriteTemp(Write(BoxGlyphs()), "robust.mvec");
    const char* pieces[] = {"<b>", "</b>", "<i>", "</i>", "<u>", "</u>", "<br>", "<br pad=\"3\">", "<center>",
                            "</center>", "<right>", "</right>", "<left>", "</left>", "<font size=\"40\">",
                            "<font face=\"nothere\" color=\"#ff00ff\">", "</font>", "<a id=\"k\">", "</a>",
                            "<outline size=\"1\">", "</outline>", "<tab pos=\"30\">", "<cursor>", "\\<", "\\",
                            "<", ">", "\"", " ", "  ", "word", "\n", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                            "\xE2", "\xF0\x9F", "\x80", "aaaaaaaaaaaaaaaaaaaaaaaaa"};
    const int count = sizeof(pieces) / sizeof(pieces[0]);
    std::mt19937 random(99);
    TQmMiniVecDraw r;
    // The shared instance points to a local object, so it is reset to null at the end, before that
    // object goes out of scope.
    TQmMiniVecDraw::SetInstance(&r);
    std::vector<unsigned char> canvas(160 * 100 * 4);
    for (int round = 0; round < 150; ++round) {
        std::string text;
        const int n = static_cast<int>(random() % 30);
        for (int i = 0; i < n; ++i)
            text += pieces[random() % count];
        const int width = 1 + static_cast<int>(random() % 150);
        // Odd rounds use the font file and even rounds an empty name; the size runs from 10 to 39.
        // Widths start at 1, narrower than a word, which forces the line breaking into its
        // tightest case.
        std::unique_ptr<TTextGraphic> g(TTextGraphic::Create(str(text.c_str()), width, 100,
                                                             static_cast<int>(random() % 16),
                                                             round % 2 ? path.c_str() : "", 10 + round % 30,
                                                             TColor(1, 1, 1, 1)));
        if (round % 5 == 0)
            g->SetRotation(static_cast<float>(random() % 360), 10, 10);
        // The first line shown is 0 to 2 whatever the length of the text, so it can lie beyond the
        // last line.
        g->mScrollLine = static_cast<int>(random() % 3);
        g->DrawToPixels(TRect(0, 0, 160, 100), 1, 2, 1, canvas.data(), 160, 100, 160 * 4);
        TPoint p(static_cast<int>(random() % 160), static_cast<int>(random() % 100));
        g->Rollover(&p, 2);
        g->GetMaxScroll(1, 0);
        TRect bounds;
        g->GetTextBounds(&bounds);
        // No picture is compared; beyond surviving, a round has to give bounds that are not upside
        // down, even for an empty text.
        EXPECT_GE(bounds.bottom, bounds.top);
    }
    TQmMiniVecDraw::SetInstance(nullptr);
    std::remove(path.c_str());
}
