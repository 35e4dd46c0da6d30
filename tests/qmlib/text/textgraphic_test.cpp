/*
 * Marked-up strings are laid out by TTextGraphic, and the resulting lines, runs, link hits, scroll
 * limits and pixels are compared with numbers worked out by hand. The fixture writes a box font to
 * a scratch file and creates the TFontData cache that becomes the global instance; Make then lays
 * out text with that file's path. At size 25, n glyphs on a line measure 10n + 1 pixels. The
 * drawing test also installs a TQmMiniVecDraw as global instance and takes it out at the end.
 */
#include "text/fontdata.h"
#include "text/mvecfont.h"
#include "qmlib/text/mvecwriter.h"
#include "text/qmminivecdraw.h"
#include "text/textgraphic.h"
#include "text/textline.h"
#include "text/textstate.h"

#include <gtest/gtest.h>

#include <memory>

using namespace mvectest;

namespace {

const TColor kWhite(1, 1, 1, 1);

// Box font at size 25: one quarter pixel per font unit, every glyph 10
// pixels wide, the first of a line one pixel more (its left bearing).
class TextGraphicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        keepTop = gLSTop;
        keepLegacy = gLegacyLineSpacing;
        // Pinned before any font is loaded, since the line metrics depend on them: 80 units of
        // ascent and descent over 0.8 make 100, which size 25 turns into a quarter pixel per unit.
        gLSTop = 0.15f;
        gLegacyLineSpacing = false;
        cache.reset(new TFontData);
        ASSERT_EQ(TFontData::GetInstance(), cache.get());
        path = WriteTemp(Write(BoxGlyphs()), "text.mvec");
    }
    void TearDown() override
    {
        cache.reset();
        std::remove(path.c_str());
        gLSTop = keepTop;
        gLegacyLineSpacing = keepLegacy;
    }
    std::unique_ptr<TTextGraphic> Make(const char* text, int width = 400, int height = 300, int flags = 0,
                                       int size = 25)
    {
        return std::unique_ptr<TTextGraphic>(
            TTextGraphic::Create(str(text), width, height, flags, path.c_str(), size, kWhite));
    }
    // The index is not checked, so assert the line count first.
    static const TTextLine& Line(const TTextGraphic& g, int i) { return *g.GetLines()[i]; }

    std::unique_ptr<TFontData> cache;
    std::string path;
    float keepTop;
    bool keepLegacy;
};

} // namespace

TEST_F(TextGraphicTest, RunsOfMarkedUpText)
{
    auto g = Make("a<b>b</b>c");
    ASSERT_EQ(g->GetLineCount(), 1);
    const TTextLine& line = Line(*g, 0);
    ASSERT_EQ(line.mRuns.size(), 3u);
    // Positions are bytes of the source text, tags included, and mEnd is the last byte of the run,
    // not one past it: the bold 'b' is byte 4 and 'c' is byte 9.
    const struct {
        bool bold;
        int start, end, x1, x2;
    } want[] = {{false, 0, 0, 0, 11}, {true, 4, 4, 11, 21}, {false, 9, 9, 21, 31}};
    for (int i = 0; i < 3; ++i) {
        const TTextRun& run = line.mRuns[i];
        EXPECT_EQ(run.mBold, want[i].bold) << i;
        EXPECT_EQ(run.mStart, want[i].start) << i;
        EXPECT_EQ(run.mEnd, want[i].end) << i;
        EXPECT_EQ(run.mX1, want[i].x1) << i;
        EXPECT_EQ(run.mX2, want[i].x2) << i;
        EXPECT_FLOAT_EQ(run.mScale, 1);
    }
    EXPECT_EQ(line.mHeight, 25);
    // Baseline: scale x (ascent + top leading) = 64 + 15.
    EXPECT_EQ(line.mBaseline, 79);
}

TEST_F(TextGraphicTest, LinesAndBreaks)
{
    // A break closes a line without opening an empty one after it, so a lone br gives one line.
    // Its pad goes to the line it ends, 25 + 5 = 30. The largest text sets the height, and a size
    // change without text does not count.
    const struct {
        const char* text;
        std::vector<int> heights;
    } cases[] = {
        {"<br>", {25}},
        {"<br pad=\"5\">", {30}},
        {"a<br>b</p>c", {25, 25, 25}},
        {"a\nb", {25, 25}},
        {"<font size=\"50\">a</font>b", {50}},
        {"a<font size=\"50\"></font>", {25}},
    };
    for (const auto& c : cases) {
        auto g = Make(c.text);
        ASSERT_EQ(g->GetLineCount(), static_cast<int>(c.heights.size())) << c.text;
        for (size_t i = 0; i < c.heights.size(); ++i)
            EXPECT_EQ(Line(*g, static_cast<int>(i)).mHeight, c.heights[i]) << c.text << " line " << i;
    }
}

TEST_F(TextGraphicTest, LiteralTextAndEscapes)
{
    // The checks take the last run, because the unknown tag splits its line in two and 'b' then
    // ends at 2 x 10 + 1 = 21.
    const struct {
        const char* text;
        int x2;    // pixels of the single run
        bool bold;
    } cases[] = {
        {"\\<b>x", 41, false},   // "<b>x" as four characters
        {"a<b", 31, false},      // no '>': the rest is text
        {"\\\\", 11, false},     // one backslash
        {"a<zzz>b", 21, false},   // an unknown tag ends the run only
        {"<bold>ab", 21, true},  // any tag starting with b is bold
    };
    for (const auto& c : cases) {
        auto g = Make(c.text);
        ASSERT_EQ(g->GetLineCount(), 1) << c.text;
        const TTextLine& line = Line(*g, 0);
        EXPECT_EQ(line.mRuns.back().mX2, c.x2) << c.text;
        EXPECT_EQ(line.mRuns.back().mBold, c.bold) << c.text;
    }
}

TEST_F(TextGraphicTest, Wrapping)
{
    // Seven glyphs take 71 pixels, too many for 60 but not for 100. The space at the break is
    // dropped, so 'bbb' starts at byte 4. Without a space, 25 holds two glyphs (21) but not three
    // (31). A line takes one glyph even in a width of 1, or the layout could not advance.
    const struct {
        const char* text;
        int width;
        std::vector<int> starts; // first byte of each line's first run
    } cases[] = {
        {"aaa bbb", 60, {0, 4}},          // the word moves whole to the next line
        {"aaa bbb", 100, {0}},
        {"aa bb cc", 40, {0, 3, 6}},
        {"aaaaaa", 25, {0, 2, 4}},        // no space: the line ends before what does not fit
        {"aaa", 1, {0, 1, 2}},            // a box narrower than one glyph: one per line
        {"a<b>a b</b>bb", 50, {0, 6}},    // the space lies in an earlier run
    };
    for (const auto& c : cases) {
        auto g = Make(c.text, c.width);
        ASSERT_EQ(g->GetLineCount(), static_cast<int>(c.starts.size())) << c.text << " in " << c.width;
        for (size_t i = 0; i < c.starts.size(); ++i)
            EXPECT_EQ(Line(*g, static_cast<int>(i)).mRuns.front().mStart, c.starts[i]) << c.text << " " << i;
    }
    // The words of the bold case: the broken line keeps "a" and bold "a".
    auto g = Make("a<b>a b</b>bb", 50);
    // Six glyphs need 61 pixels, more than 50. The break goes back to the space at byte 5 inside
    // the bold run, so bold 'a' ends at byte 4 and bold 'b' opens the next line at 6.
    const TTextLine& first = Line(*g, 0);
    ASSERT_EQ(first.mRuns.size(), 2u);
    EXPECT_EQ(first.mRuns[1].mEnd, 4);
    EXPECT_TRUE(Line(*g, 1).mRuns.front().mBold);
}

TEST_F(TextGraphicTest, Alignment)
{
    // "word": 4 glyphs + left bearing = 164 quarter pixels, 41 pixels.
    const struct {
        const char* text;
        int flags;
        int line;
        int x;
        float xOffset;
    } cases[] = {
        {"word", 0, 0, 0, 1.5f},
        {"word", TTextGraphic::kAlignCenter, 0, 100, -20.5f + 1.5f},
        {"word", TTextGraphic::kAlignRight, 0, 200, -41 + 1.5f},
        {"<center>word</center>more", 0, 1, 100, -20.5f + 1.5f},
        {"<center>word</center>more", 0, 2, 0, 1.5f},
        {"<right>word", TTextGraphic::kAlignCenter, 1, 200, -41 + 1.5f},
    };
    for (const auto& c : cases) {
        auto g = Make(c.text, 200, 100, c.flags);
        ASSERT_GT(g->GetLineCount(), c.line) << c.text;
        EXPECT_EQ(Line(*g, c.line).mX, c.x) << c.text << " " << c.line;
        EXPECT_FLOAT_EQ(Line(*g, c.line).mXOffset, c.xOffset) << c.text << " " << c.line;
    }
    auto g = Make("<center>word</center>more", 200);
    ASSERT_EQ(g->GetLineCount(), 3);
    EXPECT_EQ(Line(*g, 0).mHeight, 0);
}

TEST_F(TextGraphicTest, VerticalPlacementAndBounds)
{
    // The odd height shows the rounding: the middle, 50.5, gives 50 for top and 51 for bottom.
    // With either flag mBounds marks the place to measure from, and the offset lifts the text by
    // half or all of its 50 pixels.
    const struct {
        int flags;
        int top, bottom;
        float offset;
    } cases[] = {
        {0, 0, 50, 0},
        {TTextGraphic::kVAlignMiddle, 50, 51, -25},
        {TTextGraphic::kVAlignBottom, 101, 101, -50},
    };
    for (const auto& c : cases) {
        auto g = Make("ab<br>c", 200, 101, c.flags);
        EXPECT_EQ(g->mBounds.top, c.top);
        EXPECT_EQ(g->mBounds.bottom, c.bottom);
        EXPECT_FLOAT_EQ(g->GetVerticalOffset(), c.offset);
    }
    auto g = Make("ab<br>c", 200, 101);
    TRect r;
    g->GetTextBounds(&r);
    EXPECT_EQ(r, TRect(0, 0, 21, 50));
}

TEST_F(TextGraphicTest, PickAndRollover)
{
    auto g = Make("<a id=\"l1\">ab</a> cd<br pad=\"10\"><a id=\"l2\">ef</a>", 400);
    ASSERT_EQ(g->GetLineCount(), 2);
    // The first line is 35 high with its pad, and the second runs from 35 up to but not including
    // 60. 'l1' ends at x = 21, that edge included. With a spacing of 6, y = 36 falls in the gap
    // and counts for the second line.
    const struct {
        int x, y, spacing;
        const char* id;
    } cases[] = {
        {5, 10, 0, "l1"},  {21, 10, 0, "l1"}, {23, 10, 0, ""}, {5, 30, 0, "l1"}, // pad of the first line
        {5, 36, 0, "l2"},  {5, 60, 0, ""},    {5, 34, 6, "l1"}, {5, 36, 6, "l2"}, // spacing above the second
        {-5, 10, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(g->Pick(TPoint(c.x, c.y), c.spacing).c_str(), c.id) << c.x << "," << c.y;

    TPoint on(5, 10), off(300, 10);
    // True means the hovered link changed, so each result depends on the call before. A null point
    // clears the hover just as a point off the links does.
    EXPECT_TRUE(g->Rollover(&on, 0));
    EXPECT_FALSE(g->Rollover(&on, 0));
    EXPECT_STREQ(g->mHoveredLink.c_str(), "l1");
    EXPECT_TRUE(g->Rollover(&off, 0));
    EXPECT_TRUE(g->Rollover(&on, 0));
    EXPECT_TRUE(g->Rollover(nullptr, 0));
    EXPECT_STREQ(g->mHoveredLink.c_str(), "");
}

TEST_F(TextGraphicTest, Scrolling)
{
    // The limit is the smallest first line from which the rest fits, with spacing counted for each
    // line. For 45 and spacing 5, two lines need 2 x 25 = 50, so it is 2. When not even one line
    // fits, as in a height of 10, it is the line count, 3.
    const struct {
        int height, spacing;
        float scale;
        int max;
    } cases[] = {{45, 0, 1, 1}, {60, 0, 1, 0}, {59, 0, 1, 1}, {45, 5, 1, 2}, {100, 0, 2, 1}, {10, 0, 1, 3}};
    for (const auto& c : cases) {
        auto g = Make("a<br>b<br>c", 200, c.height, 0, 20);
        ASSERT_EQ(g->GetLineCount(), 3);
        EXPECT_EQ(g->GetMaxScroll(c.scale, c.spacing), c.max) << c.height << " " << c.spacing << " " << c.scale;
    }
    auto empty = Make("", 200, 10);
    EXPECT_EQ(empty->GetMaxScroll(1, 0), 0);

    // Picking starts at the scroll line.
    auto g = Make("<a id=\"x\">a</a><br><a id=\"y\">b</a>", 200, 100, 0, 20);
    g->mScrollLine = 1;
    EXPECT_STREQ(g->Pick(TPoint(5, 5), 0).c_str(), "y");
}

TEST_F(TextGraphicTest, Attributes)
{
    char value[64];
    // GetAttribute takes a tag whose spaces outside quotes are already gone, hence 'fontface'. A
    // name inside a quoted value does not count, such as the 'size' in 'oversize'. Values need
    // quotes of either kind and a closing one, or the lookup fails.
    const struct {
        const char* tag;
        const char* name;
        const char* value; // null = absent
    } cases[] = {
        {"<fontface=\"oversize\"size=\"12\">", "size", "12"},
        {"<fontface=\"oversize\">", "size", nullptr},
        {"<fontface='big font'>", "face", "big font"},
        {"<fontsize=12>", "size", nullptr},
        {"<brpad=\"5\">", "pad", "5"},
        {"<aid=\"x\"color=\"#ff0000\">", "color", "#ff0000"},
        {"<fontface=\"a", "face", nullptr},
    };
    for (const auto& c : cases) {
        const bool found = TTextState::GetAttribute(c.tag, c.name, value, sizeof(value));
        EXPECT_EQ(found, c.value != nullptr) << c.tag;
        if (found && c.value) {
            EXPECT_STREQ(value, c.value) << c.tag;
        }
    }
    EXPECT_EQ(TTextState::ParseColour("#ff8000"), TColor(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(TTextState::ParseColour("00ff00"), TColor(0, 1, 0, 1));
    EXPECT_EQ(TTextState::ParseColour("green"), TColor(0, 0, 0, 1));

    // A face with "size" inside it leaves the size alone.
    auto g = Make("<font face=\"oversize\">a");
    EXPECT_EQ(Line(*g, 0).mHeight, 25);
    // A space in a quoted face is kept; outside quotes spaces go.
    TTextState s;
    s.Reset(str("base"), 25, kWhite);
    int used = 0;
    EXPECT_TRUE(s.ParseTag("<font face=\"big font\" size=\"30\">x", &used, nullptr, nullptr, nullptr, nullptr,
                           nullptr));
    // Counts the raw text, spaces included, up to and including the closing bracket; the 'x' is
    // left for the caller.
    EXPECT_EQ(used, 32);
    EXPECT_STREQ(s.Font().face.c_str(), "big font");
    EXPECT_EQ(s.Font().size, 30);
}

TEST_F(TextGraphicTest, DeepNestingStaysInsideTheStacks)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "<font size=\"30\"><center>";
    text += "a";
    // The closing tags cross, since font was opened before center, so each kind has to be undone
    // independently of the other.
    for (int i = 0; i < 40; ++i)
        text += "</font></center>";
    text += "b";
    auto g = Make(text.c_str());
    ASSERT_GE(g->GetLineCount(), 2);
    bool sawA = false;
    for (const auto& line : g->GetLines())
        for (const TTextRun& run : line->mRuns)
            if (run.mEnd >= run.mStart && text[run.mStart] == 'a') {
                EXPECT_EQ(run.mSize, 30);
                sawA = true;
            }
    EXPECT_TRUE(sawA);
    // After all the pops the base size is back.
    EXPECT_EQ(g->GetLines().back()->mRuns.back().mSize, 25);
}

TEST_F(TextGraphicTest, Utf8AndFallbacks)
{
    // A sequence cut off at the end of the text: safe, one line.
    for (const char* text : {"a\xE2\x82", "a\xF0", "\xC3", "a\xF0\x9F\x98"}) {
        auto g = Make(text);
        EXPECT_EQ(g->GetLineCount(), 1) << text;
    }
    // Characters no font has take no space.
    auto none = Make("\xE4\xB8\x80\xE4\xB8\x80");
    ASSERT_EQ(none->GetLineCount(), 1);
    TRect r;
    none->GetTextBounds(&r);
    // Not even the left bearing is counted, or the edge would be at 1.
    EXPECT_EQ(r.right, 0);
    // A character only the built-in font has gets a run of its own in it.
    auto g = Make("a\xC3\xA9" "a");
    ASSERT_EQ(g->GetLineCount(), 1);
    const TTextLine& line = Line(*g, 0);
    ASSERT_EQ(line.mRuns.size(), 3u);
    EXPECT_NE(line.mRuns[1].mOwnFont, nullptr);
    EXPECT_NE(line.mRuns[1].mFont, line.mRuns[0].mFont);
    EXPECT_EQ(line.mRuns[1].mStart, 1);
    EXPECT_EQ(line.mRuns[2].mStart, 3);
}

TEST_F(TextGraphicTest, Rotation)
{
    auto g = Make("a");
    // A tiny angle counts as none, giving exactly 1 and 0.
    g->SetRotation(0.005f, 0, 0);
    EXPECT_EQ(g->mRotationCos, 1);
    EXPECT_EQ(g->mRotationSin, 0);
    g->SetRotation(180, 3, 4);
    EXPECT_NE(g->mRotationCos, 1);
    EXPECT_EQ(g->mPivotX, 3);
}

TEST_F(TextGraphicTest, DrawingIntoPixelsAndToTheScreenAgree)
{
    TQmMiniVecDraw r;
    TQmMiniVecDraw::SetInstance(&r);
    const int w = 120, h = 40;
    std::vector<unsigned char> pixels(w * h * 4, 0);
    std::vector<unsigned char> screen(w * h, 0);
    for (const char* font : {"", "box"}) {
        std::unique_ptr<TTextGraphic> g(TTextGraphic::Create(str("Ab <u>cy</u><cursor>"), w, h, 0,
                                                             font[0] ? path.c_str() : "", 25, kWhite));
        // Coverage goes straight into the alpha byte instead of being blended, so it can be
        // compared with the alpha the sink receives.
        g->mCopyPixels = true;
        std::fill(pixels.begin(), pixels.end(), 0);
        std::fill(screen.begin(), screen.end(), 0);
        g->DrawToPixels(TRect(0, 0, w, h), 1, 0, 1, pixels.data(), w, h, w * 4);
        r.SetScreenSink([&](int x1, int x2, int y, TColor32 c) {
            if (y < 0 || y >= h)
                return;
            for (int x = x1 < 0 ? 0 : x1; x < x2 && x < w; ++x)
                screen[y * w + x] = c.Alpha();
        });
        g->Draw(TRect(0, 0, w, h), 1, 0, 1, nullptr);
        r.SetScreenSink(nullptr);
        int inked = 0;
        for (int i = 0; i < w * h; ++i) {
            ASSERT_EQ(screen[i], pixels[i * 4 + 3]) << font << " pixel " << i;
            inked += screen[i] != 0;
        }
        // Keeps two blank images from passing as equal.
        EXPECT_GT(inked, 100) << font;
    }
    // The box font's "A" fills its box: 10 pixels wide from x = 1, rows
    // from the top leading (79 - 64 quarter pixels) down to the baseline.
    std::unique_ptr<TTextGraphic> g(TTextGraphic::Create(str("A"), w, h, 0, path.c_str(), 25, kWhite));
    g->mCopyPixels = true;
    std::fill(pixels.begin(), pixels.end(), 0);
    g->DrawToPixels(TRect(0, 0, w, h), 1, 0, 1, pixels.data(), w, h, w * 4);
    auto alpha = [&](int x, int y) { return pixels[(y * w + x) * 4 + 3]; };
    // The box covers rows 3.75 to 19.75, so row 10 is full and row 1 lies above it; column 30 is
    // past the right edge at 11.
    EXPECT_EQ(alpha(5, 10), 255);
    EXPECT_EQ(alpha(5, 1), 0);
    EXPECT_EQ(alpha(30, 10), 0);
    // The global pointer has to be cleared before the local r goes out of scope.
    TQmMiniVecDraw::SetInstance(nullptr);
}
