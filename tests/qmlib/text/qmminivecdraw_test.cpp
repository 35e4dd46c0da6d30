#include "qmlib/text/mvecwriter.h"
#include "text/qmminivecdraw.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

using namespace mvectest;

namespace {

const TColor kWhite(1, 1, 1, 1);

// A pixel canvas the texture path draws into, with copy pixels on so that
// each pixel's alpha is the coverage ramp's value.
struct Canvas {
    int width, height;
    std::vector<unsigned char> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
    int Alpha(int x, int y) const { return pixels[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
    unsigned char* Data() { return pixels.data(); }
    int Pitch() const { return width * 4; }
    int Inked() const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += Alpha(x, y) != 0;
        return n;
    }
};

// Ramp alpha for coverage c (1 to 16) at full alpha.
int RampAlpha(int coverage) { return 255 * (coverage * 16) / 256; }

void DrawInto(TQmMiniVecDraw& r, Canvas& c, const unsigned char* program, int x, int y)
{
    r.mCopyPixels = true;
    r.StartPixels(0, 0, c.Data(), c.width, c.height, c.Pitch());
    r.SetColor(1, kWhite, 1);
    r.Draw(program, x, y);
    r.Stop();
}

} // namespace

TEST(QmMiniVecDraw, CoverageOfAQuarterPixelSquare)
{
    // Lines 1, 2 and 3 fall in the first pixel row, line 4 in the next; every
    // span also covers its end column.
    TQmMiniVecDraw r;
    const std::vector<unsigned char> square = BoxProgram(0, 0, 4, 4);
    Canvas c(8, 8);
    DrawInto(r, c, square.data(), 8, 8);
    EXPECT_EQ(c.Alpha(2, 2), RampAlpha(12));
    EXPECT_EQ(c.Alpha(3, 2), RampAlpha(3));
    EXPECT_EQ(c.Alpha(2, 3), RampAlpha(4));
    EXPECT_EQ(c.Alpha(3, 3), RampAlpha(1));
    EXPECT_EQ(c.Inked(), 4);
}

TEST(QmMiniVecDraw, WholePixelsAreFullyCovered)
{
    TQmMiniVecDraw r;
    // 3 by 2 pixels, placed on whole pixels; one sub-row up so the
    // samples fill both rows.
    const std::vector<unsigned char> box = BoxProgram(0, -1, 12, 7);
    Canvas c(10, 10);
    DrawInto(r, c, box.data(), 4, 4);
    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 2; ++y)
            EXPECT_EQ(c.Alpha(x, y), 255) << x << "," << y;
}

TEST(QmMiniVecDraw, ScreenPathGivesTheSameRunsAsThePixelPath)
{
    TQmMiniVecDraw r;
    const std::vector<unsigned char> box = BoxProgram(0, -20, 30, 3);
    Canvas c(40, 40);
    DrawInto(r, c, box.data(), 21, 101);

    Canvas screen(40, 40);
    r.SetScreenSink([&](int x1, int x2, int y, TColor32 colour) {
        for (int x = x1; x < x2; ++x)
            screen.pixels[(static_cast<size_t>(y) * 40 + x) * 4 + 3] = colour.Alpha();
    });
    r.Start(0, 0, nullptr);
    r.SetColor(1, kWhite, 1);
    r.Draw(box.data(), 21, 101);
    r.Stop();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(screen.Alpha(x, y), c.Alpha(x, y)) << x << "," << y;
    EXPECT_GT(c.Inked(), 20);
}

TEST(QmMiniVecDraw, CacheFillsOncePerPhaseAndReplaysInNewColours)
{
    TQmMiniVecDraw r;
    const std::vector<unsigned char> box = BoxProgram(0, -8, 10, 0);
    std::vector<std::tuple<int, int, int, uint32_t>> runs;
    r.SetScreenSink([&](int x1, int x2, int y, TColor32 c) { runs.emplace_back(x1, x2, y, c.Value()); });
    r.Start(10, 20, nullptr);
    r.SetColor(1, kWhite, 1);
    r.Draw(box.data(), 0, 0);
    r.Stop();
    r.Start(10, 20, nullptr);
    const auto first = runs;
    EXPECT_EQ(r.GetFillCount(), 1);

    // Same phase: replayed.
    runs.clear();
    r.Draw(box.data(), 0, 0);
    r.Stop();
    r.Start(10, 20, nullptr);
    EXPECT_EQ(r.GetFillCount(), 1);
    EXPECT_EQ(runs, first);

    // One pixel right: replayed one pixel further right.
    runs.clear();
    r.Draw(box.data(), 4, 0);
    r.Stop();
    r.Start(10, 20, nullptr);
    EXPECT_EQ(r.GetFillCount(), 1);
    ASSERT_EQ(runs.size(), first.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(std::get<0>(runs[i]), std::get<0>(first[i]) + 1);
        EXPECT_EQ(std::get<2>(runs[i]), std::get<2>(first[i]));
    }

    // Another phase, another scale: filled again.
    r.Draw(box.data(), 1, 0);
    EXPECT_EQ(r.GetFillCount(), 2);
    r.mScaleX = 2;
    r.Draw(box.data(), 1, 0);
    EXPECT_EQ(r.GetFillCount(), 3);
    r.mScaleX = 1;

    // New colour for index 1: the replay uses it.
    r.Stop();
    r.Start(10, 20, nullptr);
    runs.clear();
    r.SetColor(1, TColor(1, 0, 0, 1), 1);
    r.Draw(box.data(), 0, 0);
    r.Stop();
    EXPECT_EQ(r.GetFillCount(), 3);
    ASSERT_FALSE(runs.empty());
    for (const auto& run : runs)
        EXPECT_EQ(TColor32(std::get<3>(run)).Green(), 0);
}

TEST(QmMiniVecDraw, CacheStaysBoundedWhenTheScaleChangesEveryFrame)
{
    TQmMiniVecDraw r;
    r.SetScreenSink([](int, int, int, TColor32) {});
    const std::vector<unsigned char> box = BoxProgram(0, -8, 10, 0);
    r.Start(0, 0, nullptr);
    r.SetColor(1, kWhite, 1);
    for (int frame = 0; frame < TQmMiniVecDraw::kMaxCacheEntries + 500; ++frame) {
        r.mScaleX = 1 + frame * 0.0001f;
        r.Draw(box.data(), 0, 0);
        ASSERT_LE(r.GetCacheEntryCount(), TQmMiniVecDraw::kMaxCacheEntries);
        ASSERT_LE(r.GetCachedRunCount(), static_cast<size_t>(TQmMiniVecDraw::kMaxCachedRuns) + 64);
    }
    r.Stop();
    // Still draws after the cache started afresh.
    Canvas c(20, 20);
    r.mScaleX = 1;
    DrawInto(r, c, box.data(), 8, 40);
    EXPECT_GT(c.Inked(), 0);
}

TEST(QmMiniVecDraw, EdgesThatCrossNoSubRowAddNothing)
{
    TQmMiniVecDraw r;
    // A box inside one sub-row, and a flat line.
    Canvas c(10, 10);
    DrawInto(r, c, BoxProgram(0, 0.2f, 10, 0.8f).data(), 8, 8);
    EXPECT_EQ(c.Inked(), 0);
}

TEST(QmMiniVecDraw, NegativeSubRowsUseFloor)
{
    TQmMiniVecDraw r;
    // From -4 to 0: the upper end lies in sub-row -4, so lines -3, -2, -1
    // fall in the row above the glyph's and line 0 in the glyph's row.
    Canvas c(10, 10);
    DrawInto(r, c, BoxProgram(0, -4, 4, 0).data(), 8, 16);
    EXPECT_EQ(c.Alpha(2, 3), RampAlpha(12));
    EXPECT_EQ(c.Alpha(2, 4), RampAlpha(4));
    EXPECT_EQ(c.Alpha(2, 2), 0);
}

TEST(QmMiniVecDraw, ManyEdgesDrawLikeFewEdges)
{
    // The same square drawn as 600 collinear pieces per side.
    std::vector<unsigned char> many = {2, 1, 4, 0, 0, 0, 0};
    const int n = 600;
    auto seg = [&](float x, float y) {
        many.push_back(5);
        Put16(many, static_cast<int>(x * 128));
        Put16(many, static_cast<int>(y * 128));
    };
    for (int i = 1; i <= n; ++i) seg(0, 24.0f * i / n);
    for (int i = 1; i <= n; ++i) seg(24.0f * i / n, 24);
    for (int i = 1; i <= n; ++i) seg(24, 24 - 24.0f * i / n);
    for (int i = 1; i <= n; ++i) seg(24 - 24.0f * i / n, 0);
    many.push_back(8);
    TQmMiniVecDraw r;
    Canvas a(16, 16), b(16, 16);
    DrawInto(r, a, many.data(), 8, 8);
    DrawInto(r, b, BoxProgram(0, 0, 24, 24).data(), 8, 8);
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST(QmMiniVecDraw, StrokeBands)
{
    TQmMiniVecDraw r;
    const std::vector<unsigned char> box = BoxProgram(0, 0, 16, 16);
    Canvas plain(16, 16), second(16, 16), first(16, 16);
    DrawInto(r, plain, box.data(), 16, 16);
    r.mStrokeWidth[1] = 1;
    DrawInto(r, second, box.data(), 16, 16);
    EXPECT_EQ(second.pixels, plain.pixels);

    // One band in colour 255 around every edge.
    r.mStrokeWidth[0] = 1;
    r.mStrokeWidth[1] = 0;
    r.mCopyPixels = true;
    r.StartPixels(0, 0, first.Data(), 16, 16, first.Pitch());
    r.SetColor(1, TColor(0, 0, 1, 1), 1);
    r.SetColor(255, TColor(1, 0, 0, 1), 1);
    r.Draw(box.data(), 16, 16);
    r.Stop();
    // Outside the box, one pixel left of it: band only.
    const unsigned char* left = &first.pixels[(6 * 16 + 3) * 4];
    EXPECT_GT(left[2], 200);  // red
    EXPECT_EQ(left[0], 0);    // no blue
    // Inside, far from the edges: the fill colour last.
    const unsigned char* inside = &first.pixels[(6 * 16 + 6) * 4];
    EXPECT_EQ(inside[0], 255);
}

TEST(QmMiniVecDraw, OverlappingShapesOfOneFillCancelInTheirLayer)
{
    // Two overlapping squares in one program: even-odd in layer 2.
    std::vector<unsigned char> p = BoxProgram(0, 0, 16, 16);
    p.pop_back();
    std::vector<unsigned char> q = BoxProgram(8, 0, 24, 16);
    p.insert(p.end(), q.begin() + 2, q.end());
    TQmMiniVecDraw r;
    Canvas c(16, 16);
    DrawInto(r, c, p.data(), 16, 16);
    EXPECT_EQ(c.Alpha(4, 5), 255);
    EXPECT_EQ(c.Alpha(5, 5), 255);
    EXPECT_EQ(c.Alpha(7, 5), 0);
    EXPECT_EQ(c.Alpha(8, 5), 255);
    EXPECT_EQ(c.Alpha(9, 5), 255);
}

TEST(QmMiniVecDraw, TooManyStyleGroupsStayInsideTheLayers)
{
    // 40 new-style-group commands, each followed by a square.
    std::vector<unsigned char> p;
    for (int i = 0; i < 40; ++i) {
        p.push_back(1);
        p.push_back(7);
        p.push_back(static_cast<unsigned char>(i));
        p.push_back(0);
        p.push_back(0);
        std::vector<unsigned char> b = BoxProgram(0, 0, 8, 8);
        b.pop_back();
        p.insert(p.end(), b.begin(), b.end());
    }
    p.push_back(8);
    TQmMiniVecDraw r;
    Canvas c(8, 8);
    r.mCopyPixels = true;
    r.StartPixels(0, 0, c.Data(), c.width, c.height, c.Pitch());
    r.Draw(p.data(), 8, 8);
    r.Stop();
    // The groups beyond the last layer share it and still draw.
    EXPECT_GT(c.Inked(), 0);
}

TEST(QmMiniVecDraw, UnknownCommandEndsTheProgram)
{
    std::vector<unsigned char> p = BoxProgram(0, 0, 8, 8);
    p.back() = 0x42;
    TQmMiniVecDraw r;
    Canvas c(8, 8);
    DrawInto(r, c, p.data(), 8, 8);
    EXPECT_GT(c.Inked(), 0);
}

TEST(QmMiniVecDraw, PixelPathClipsAndReachesTheLastColumn)
{
    TQmMiniVecDraw r;
    Canvas c(6, 4);
    // Far wider than the canvas, starting left of it.
    DrawInto(r, c, BoxProgram(-40, -1, 80, 7).data(), 0, 4);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(c.Alpha(x, 1), 255) << x;
}

TEST(QmMiniVecDraw, SpansOutsideTheBuffersAreClippedOrDropped)
{
    TQmMiniVecDraw r;
    // Both programs live to the end: the cache knows a glyph by its address.
    const std::vector<unsigned char> reaching = BoxProgram(-50, 0, 0.04f, 8);
    const std::vector<unsigned char> outside = BoxProgram(-50, 0, -40, 8);
    Canvas c(8, 8);
    // Reaches 2500 pixels left of the glyph column: clipped, no crash.
    r.mScaleX = 200;
    DrawInto(r, c, reaching.data(), 16, 8);
    EXPECT_GT(c.Alpha(5, 2), 0);
    // Entirely outside: nothing.
    Canvas d(8, 8);
    DrawInto(r, d, outside.data(), 16, 8);
    EXPECT_EQ(d.Inked(), 0);
}

TEST(QmMiniVecDraw, BlendingKeepsTheDestinationAlpha)
{
    TQmMiniVecDraw r;
    Canvas c(8, 8);
    for (size_t i = 0; i < c.pixels.size(); i += 4) {
        c.pixels[i] = 0;
        c.pixels[i + 1] = 0;
        c.pixels[i + 2] = 0;
        c.pixels[i + 3] = 77;
    }
    r.mCopyPixels = false;
    r.StartPixels(0, 0, c.Data(), 8, 8, c.Pitch());
    r.SetColor(1, kWhite, 1);
    r.Draw(BoxProgram(0, -1, 8, 7).data(), 8, 8);
    r.Stop();
    const unsigned char* px = &c.pixels[(2 * 8 + 2) * 4];
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[3], 77);
}
