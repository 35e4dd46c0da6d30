// Rich text on the GL display drawn from its kept picture: every pixel is
// the pixel of the same text drawn as runs, the first time and again, and
// the picture follows every change of what it was drawn with.

#include "qmlib/gl/glfixture.h"

#include "text/fontdata.h"
#include "text/mvecfont.h"
#include "text/qmminivecdraw.h"
#include "text/runimage.h"
#include "text/textgraphic.h"
#include "gl/texture.h"
#include "base/vec2.h"

#include <functional>
#include <memory>
#include <string>

namespace {

using gltest::GLTest;

// Compares whole frames pixel by pixel: a test draws the same text in two ways inside Frame(),
// which lays down the same starting pixels, and Differ() counts where the results part. SetUp
// makes the fixture's own rasteriser the shared instance, so its fill count and capture belong to
// the test, and TearDown puts the earlier instance back before the member is destroyed.
class TextPictureTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped())
            return;
        mKept = TQmMiniVecDraw::GetInstance();
        TQmMiniVecDraw::SetInstance(&mRasteriser);
        // A background that is not one colour, with alpha that varies, so
        // that every blend shows.
        mBackground = TTexture::Create(64, 64, true);
        unsigned char* p = nullptr;
        int w = 0, h = 0, pitch = 0;
        ASSERT_TRUE(mBackground && mBackground->Lock(&p, &w, &h, &pitch));
        // Rows lie pitch bytes apart, which need not be 64 * 4. The values stay within a byte:
        // alpha, for one, runs from 120 to 246, since x + y is at most 126.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                *reinterpret_cast<uint32_t*>(p + y * pitch + x * 4) =
                    gltest::Argb(x * 4, 255 - y * 3, (x ^ y) * 4, 120 + (x + y) % 136);
        mBackground->Unlock();
    }
    void TearDown() override
    {
        TQmMiniVecDraw::SetInstance(mKept);
        GLTest::TearDown();
    }
    // A frame: the background, then draw(), read back whole.
    std::vector<uint32_t> Frame(const std::function<void()>& draw)
    {
        Begin();
        const TColor grey(0.3f, 0.2f, 0.25f, 1);
        Fill(0, 0, 800, 600, grey);
        const TVec2 origin(0, 0);
        // The last column starts at 768 and the last row at 576, so the tiles run past the 800 by
        // 600 edge and no strip stays plain.
        for (int y = 0; y < 600; y += 64)
            for (int x = 0; x < 800; x += 64)
                mBackground->DrawSprite(TVec2(static_cast<float>(x), static_cast<float>(y)), 1, 1, 0, &origin, 0);
        draw();
        std::vector<uint32_t> out;
        EXPECT_TRUE(mDisplay->ReadPixels(TRect(0, 0, 800, 600), &out));
        End();
        return out;
    }
    // Returns the number of unequal pixels, or -1 for frames of different size; -1 fails both the
    // == 0 and the > 100 checks of the callers.
    static int Differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        if (a.size() != b.size())
            return -1;
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i];
        return n;
    }

    TFontData mFonts;
    TQmMiniVecDraw mRasteriser;
    TQmMiniVecDraw* mKept = nullptr;
    std::shared_ptr<TTexture> mBackground;
};

const char* kParagraph = "The kitchen opens at dawn and <b>every table</b> waits for its guests; <i>quick "
                         "service</i> keeps the hearts full, and a <u>chain of orders</u> raises the tips.";

struct Case {
    const char* what;
    const char* text;
    // Also picks the colour: the test draws size 36 in amber and other sizes in white.
    int size;
    int flags;
    TRect box;
    float scale, alpha;
    float degrees;
    int lineSpacing;
};

TEST_F(TextPictureTest, ThePictureIsThePixelsOfTheRuns)
{
    const TColor white(1, 1, 1, 1), amber(1, 0.7f, 0.2f, 0.9f);
    const Case cases[] = {
        {"paragraph 16", kParagraph, 16, 0, TRect(10, 10, 790, 590), 1, 1, 0, 0},
        {"paragraph 40", kParagraph, 40, 0, TRect(10, 10, 790, 590), 1, 1, 0, 0},
        {"small, centred", kParagraph, 11, TTextGraphic::kAlignCenter | TTextGraphic::kVAlignMiddle,
         TRect(100, 100, 400, 500), 1, 1, 0, 2},
        {"outlined and coloured",
         "<outline color=#203060 size=3><font color=#ff8040>Score</font> <b>12,345</b></outline> and "
         "<outline size=1><i>more</i></outline>",
         36, 0, TRect(20, 200, 780, 400), 1, 1, 0, 0},
        {"half alpha, scaled", kParagraph, 24, TTextGraphic::kAlignRight, TRect(0, 300, 800, 600), 1.5f, 0.5f, 0, 0},
        {"turned", kParagraph, 20, 0, TRect(150, 150, 650, 450), 1, 1, 17, 0},
        {"off the edges", kParagraph, 32, 0, TRect(-137, -21, 663, 579), 1, 1, 0, 0},
        {"turned off the edges", kParagraph, 28, 0, TRect(500, 400, 1300, 1000), 1, 0.8f, -30, 0},
    };
    for (const Case& c : cases) {
        // Two graphics built from the same arguments; SetKeepPicture(false) on the second is the
        // one difference between them, so an unequal pixel points to the picture.
        std::unique_ptr<TTextGraphic> kept(TTextGraphic::Create(str(c.text), c.box.Width(), c.box.Height(), c.flags,
                                                                "", c.size, c.size == 36 ? amber : white));
        std::unique_ptr<TTextGraphic> runs(TTextGraphic::Create(str(c.text), c.box.Width(), c.box.Height(), c.flags,
                                                                "", c.size, c.size == 36 ? amber : white));
        if (c.degrees != 0) {
            kept->SetRotation(c.degrees, c.box.Width() / 2, c.box.Height() / 2);
            runs->SetRotation(c.degrees, c.box.Width() / 2, c.box.Height() / 2);
        }
        runs->SetKeepPicture(false);
        auto draw = [&c](TTextGraphic* g) { g->Draw(c.box, c.scale, c.lineSpacing, c.alpha, nullptr); };
        const std::vector<uint32_t> want = Frame([&] { draw(runs.get()); });
        const std::vector<uint32_t> first = Frame([&] { draw(kept.get()); });
        // Taken after the first kept draw, which may fill glyphs to make the picture. If the count
        // stays the same over the second draw, the rasteriser filled nothing and the picture was
        // reused.
        const int fills = mRasteriser.GetFillCount();
        const std::vector<uint32_t> again = Frame([&] { draw(kept.get()); });
        EXPECT_EQ(mRasteriser.GetFillCount(), fills) << c.what;
        EXPECT_EQ(Differ(want, first), 0) << c.what;
        EXPECT_EQ(Differ(want, again), 0) << c.what;
        // Something was drawn at all.
        const std::vector<uint32_t> none = Frame([] {});
        // Guards the zeros above: text that never appeared would also match itself.
        EXPECT_GT(Differ(want, none), 100) << c.what;
    }
}

TEST_F(TextPictureTest, ThePictureFollowsWhatItWasDrawnWith)
{
    const TColor white(1, 1, 1, 1);
    const TRect box(40, 40, 760, 560);
    std::unique_ptr<TTextGraphic> kept(TTextGraphic::Create(
        str("Tables <a id=\"menu\" color=#ffff00>open the menu</a> and wait for the chef.<br>Second line<br>Third"),
        box.Width(), box.Height(), 0, "", 30, white));
    std::unique_ptr<TTextGraphic> runs(TTextGraphic::Create(
        str("Tables <a id=\"menu\" color=#ffff00>open the menu</a> and wait for the chef.<br>Second line<br>Third"),
        box.Width(), box.Height(), 0, "", 30, white));
    runs->SetKeepPicture(false);
    struct Change {
        const char* what;
        std::function<void(TTextGraphic*)> change;
        TRect box;
        float alpha;
    };
    // The steps build on each other, as both graphics live through the whole table: the colour set
    // in the third step still holds later, and the link text comes back before the hover step,
    // which needs the id "menu". "moved" and "alpha" alter just the arguments of Draw().
    const Change changes[] = {
        {"first", [](TTextGraphic*) {}, box, 1},
        {"text", [](TTextGraphic* g) { g->SetText(str("Now <b>other</b> words")); }, box, 1},
        {"colour", [](TTextGraphic* g) { g->SetColor(TColor(0.2f, 1, 0.5f, 1)); }, box, 1},
        {"moved", [](TTextGraphic*) {}, TRect(43, 91, 763, 611), 1},
        {"alpha", [](TTextGraphic*) {}, box, 0.4f},
        {"link text", [](TTextGraphic* g) {
             g->SetText(str("Tables <a id=\"menu\" color=#ffff00>open the menu</a> and wait.<br>Two<br>Three"));
         }, box, 1},
        {"hovered", [](TTextGraphic* g) { g->mHoveredLink = str("menu"); }, box, 1},
        {"scrolled", [](TTextGraphic* g) { g->mScrollLine = 1; }, box, 1},
        {"turned", [](TTextGraphic* g) { g->SetRotation(10, 0, 0); }, box, 1},
    };
    for (const Change& c : changes) {
        c.change(kept.get());
        c.change(runs.get());
        const std::vector<uint32_t> want = Frame([&] { runs->Draw(c.box, 1, 0, c.alpha, nullptr); });
        // From the second step on, kept comes here with the picture of the step before, so a
        // change it failed to notice would show old pixels. The hover and scroll steps write plain
        // fields, with no setter call to announce them.
        const std::vector<uint32_t> got = Frame([&] { kept->Draw(c.box, 1, 0, c.alpha, nullptr); });
        EXPECT_EQ(Differ(want, got), 0) << c.what;
    }
}

// Runs over one pixel many times: eight layers of texture and the rest as
// runs, every pixel as the runs drawn one by one.
TEST_F(TextPictureTest, DeepOverlapsKeepTheirOrder)
{
    TMvecFont* font = mFonts.GetMvec(str("__DEFAULT"));
    const unsigned char* glyph = font->GetGlyphData(font->GetGlyphIndex('W'));
    const TColor colours[3] = {TColor(1, 0, 0, 0.6f), TColor(0, 1, 0, 0.5f), TColor(0.2f, 0.3f, 1, 0.7f)};
    // Eleven translucent copies of one glyph, close enough to overlap, in colours whose blend
    // depends on the order. For i = 10 the run starts at 210, 200, is green and is offset by 2, 2.
    auto draw = [&] {
        mRasteriser.mScaleX = mRasteriser.mScaleY = 0.6f;
        for (int i = 0; i < 11; ++i) {
            mRasteriser.Start(200 + i, 200, nullptr);
            mRasteriser.SetColor(1, colours[i % 3], 1);
            mRasteriser.Draw(glyph, (i % 4), 2 * (i % 3));
        }
        mRasteriser.Stop();
    };
    const std::vector<uint32_t> want = Frame(draw);
    TRunImage image;
    const std::vector<uint32_t> got = Frame([&] {
        image.Clear();
        // Until the capture is taken off, the runs are collected in the image rather than drawn.
        // Were they drawn as well, the translucent colours would blend twice and the frame would
        // differ from want.
        mRasteriser.SetCapture(&image);
        draw();
        mRasteriser.SetCapture(nullptr);
        image.Build(800, 600);
        image.Draw();
    });
    // These three checks show that the test reached the case it is for: the layers are full and
    // some runs are left over, so the equal pixels cover the step from texture to loose runs.
    EXPECT_TRUE(image.InTexture());
    EXPECT_EQ(image.LayerCount(), static_cast<int>(TRunImage::kMaxLayers));
    EXPECT_GT(image.LooseRunCount(), 0u);
    EXPECT_EQ(Differ(want, got), 0);
}

} // namespace
