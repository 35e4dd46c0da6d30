/*
 * Checks how image files become textures and how those reach the screen or another texture. The
 * tests write small images into a scratch folder, load them through TTexture with options after a
 * "?" in the name, and then look at the result in one of three ways: the sizes and flags of the
 * surface, its pixels through Lock or Texels, or the frame through Pixel. Surfaces live in video
 * or system memory, and many cases run on both because copying, filling and locking differ between
 * them. Drawing has to happen between Begin and End, and probes of the frame come before End.
 */
#include "qmlib/gl/glfixture.h"
#include "support/imagefixtures.h"

#include "gl/gltexturedata.h"
#include "base/point.h"
#include "gl/texture.h"
#include "base/vec2.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

namespace {

using gltest::Argb;
using gltest::GLTest;
using gltest::Near;
using gltest::WriteRgbaPng;

const TColor kRed(1, 0, 0, 1), kBlue(0, 0, 1, 1), kBlack(0, 0, 0, 1);

TGLTextureData* Surface(const std::shared_ptr<TTexture>& t)
{
    return static_cast<TGLTextureData*>(t->GetData());
}

// Reads level 0 of the whole surface, enlargement included, so texel (x, y) is at y *
// SurfaceWidth() + x. BGRA with the reversed 8-8-8-8 type yields 0xAARRGGBB, the layout of Argb.
// For surfaces in video memory only; leaves no texture bound.
std::vector<uint32_t> Texels(const std::shared_ptr<TTexture>& t)
{
    TGLTextureData* d = Surface(t);
    // Sized by the surface and not by the image, as glGetTexImage writes the full level: a 100 by
    // 60 image needs 128 * 128 entries.
    std::vector<uint32_t> out(static_cast<size_t>(d->SurfaceWidth()) * d->SurfaceHeight());
    glBindTexture(GL_TEXTURE_2D, d->TextureName());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return out;
}

// The helpers write an image into the test's folder and return its path, to which the tests append
// options.
class SurfaceTest : public GLTest {
protected:
    std::string Quadrants(const std::string& name, int w, int h)
    {
        const std::string path = File(name);
        // The pattern needs its qualified name, since the member function hides it. A failed write
        // is only an EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(WriteRgbaPng(path, w, h, [w, h](int x, int y) { return gltest::Quadrants(x, y, w, h); }));
        return path;
    }
    std::string Solid(const std::string& name, int w, int h, uint32_t argb)
    {
        const std::string path = File(name);
        EXPECT_TRUE(WriteRgbaPng(path, w, h, [argb](int, int) { return argb; }));
        return path;
    }
    // Every row holds the indices 0, 1, 2, 3, so a pixel's column is its palette entry.
    std::string PalettePng(const std::string& name)
    {
        TPngSpec spec;
        spec.width = 4;
        spec.height = 4;
        spec.colorType = PNG_COLOR_TYPE_PALETTE;
        spec.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
        // One transparency entry covers palette entry 0 only; PNG takes the entries past the end
        // of the list as opaque.
        spec.trans = {128};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                spec.rows.push_back(uint8_t(x));
        const std::string path = File(name);
        EXPECT_TRUE(WritePng(path, spec));
        return path;
    }
};

// A loaded image keeps its own size while its surface grows to a square whose side is a power of
// two. The padding is half of the difference.
TEST_F(SurfaceTest, ImagesArePaddedToASquarePowerOfTwo)
{
    const std::string path = Quadrants("wide.png", 100, 60);
    std::shared_ptr<TTexture> t = TTexture::Get(str(path.c_str()), 0);
    ASSERT_TRUE(t);
    TGLTextureData* d = Surface(t);
    EXPECT_TRUE(d->InVideoMemory());
    EXPECT_EQ(t->GetWidth(), 100);
    EXPECT_EQ(t->GetHeight(), 60);
    EXPECT_EQ(d->SurfaceWidth(), 128);
    EXPECT_EQ(d->SurfaceHeight(), 128);
    // (128 - 100) / 2 = 14, and below (128 - 60) / 2 = 34.
    EXPECT_EQ(d->PadX(), 14);
    EXPECT_EQ(d->PadY(), 34);
    TPoint size;
    t->GetInternalSize(&size);
    EXPECT_EQ(size, TPoint(128, 128));
    EXPECT_TRUE(t->HasAlpha());  // an alpha channel in the file
    // The name is the image path, a dot and the mask path, which is empty here.
    EXPECT_STREQ(t->GetName().c_str(), (path + ".").c_str());

    std::shared_ptr<TTexture> simple = TTexture::Get(str((path + "?simple").c_str()), 0);
    ASSERT_TRUE(simple);
    // With "simple" the height is rounded on its own, to 64, giving (64 - 60) / 2 = 2, while the
    // surface itself stays square.
    EXPECT_EQ(Surface(simple)->PadY(), 2);
    simple->GetInternalSize(&size);
    EXPECT_EQ(size, TPoint(128, 64));
    EXPECT_EQ(Surface(simple)->SurfaceHeight(), 128);

    // Wider than the display and simple: system memory.
    std::shared_ptr<TTexture> huge = TTexture::GetSimple(str(Quadrants("huge.png", 1000, 8).c_str()));
    ASSERT_TRUE(huge);
    EXPECT_TRUE(Surface(huge)->InSystemMemory());
    EXPECT_FALSE(Surface(huge)->InVideoMemory());

    // A blank texture reports its surface size.
    std::shared_ptr<TTexture> blank = TTexture::Create(800, 600, false);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->GetWidth(), 1024);
    EXPECT_EQ(blank->GetHeight(), 1024);
}

// Loads grey, 16-bit, RGBA and JPEG images and compares the first texel of each, alpha included,
// then checks that the enlargement is empty.
TEST_F(SurfaceTest, EveryKindOfImageLoadsIntoItsSurface)
{
    TPngSpec grey;
    grey.width = 3;
    grey.height = 2;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.rows = {200, 200, 200, 200, 200, 200};
    TPngSpec deep;
    deep.width = 2;
    deep.height = 2;
    deep.colorType = PNG_COLOR_TYPE_RGB;
    deep.bitDepth = 16;
    for (int i = 0; i < 4; ++i)
        deep.rows.insert(deep.rows.end(), {0xFF, 0xFF, 0x00, 0x00, 0x80, 0x00});  // red full, green 0, blue half
    TPngSpec one;
    // Sets no size: the table expects TPngSpec's own, 1 by 1.
    one.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    one.rows = {1, 2, 3, 4};
    ASSERT_TRUE(WritePng(File("grey.png"), grey));
    ASSERT_TRUE(WritePng(File("deep.png"), deep));
    ASSERT_TRUE(WritePng(File("one.png"), one));
    ASSERT_TRUE(fixtures::WriteJpeg(File("photo.jpg"), 100, 60, false, std::vector<uint8_t>(100 * 60 * 3, 90)));

    const struct {
        const char* name;
        int width, height, side;
        bool alpha;
        // 200 is 0xC8 and 90 is 0x5A. The 16-bit blue 0x8000 keeps its high byte 0x80, and files
        // without an alpha channel get 0xFF.
        uint32_t first;  // 0xAARRGGBB of the top-left pixel
    } cases[] = {
        {"grey.png", 3, 2, 4, false, 0xFFC8C8C8u},
        {"deep.png", 2, 2, 2, false, 0xFFFF0080u},
        {"one.png", 1, 1, 1, true, 0x04010203u},
        {"photo.jpg", 100, 60, 128, false, 0xFF5A5A5Au},
    };
    for (const auto& c : cases) {
        std::shared_ptr<TTexture> t = TTexture::Get(str(File(c.name).c_str()), 0);
        ASSERT_TRUE(t) << c.name;
        EXPECT_EQ(t->GetWidth(), c.width) << c.name;
        EXPECT_EQ(t->GetHeight(), c.height) << c.name;
        EXPECT_EQ(Surface(t)->SurfaceWidth(), c.side) << c.name;
        EXPECT_EQ(t->HasAlpha(), c.alpha) << c.name;
        const std::vector<uint32_t> texels = Texels(t);
        // The image starts at texel 0 whatever the padding is. The tolerance of 2 leaves room for
        // JPEG rounding.
        EXPECT_TRUE(Near(texels[0], c.first, 2, true)) << c.name << " " << gltest::Hex(texels[0]);
        // The texel just right of the image in the top row, which exists only where the surface is
        // wider: texel 3 for the 3-wide grey image, none for the 2-wide one.
        if (c.side > c.width)
            EXPECT_EQ(texels[c.width], 0u) << c.name;  // the enlargement is transparent black
    }
}

TEST_F(SurfaceTest, OptionsAreWholeWordsAndNamesWithoutExtensionAreTried)
{
    ASSERT_EQ(mkdir(File("cursor").c_str(), 0700), 0);
    const std::string arrow = File("cursor/arrow.png");
    // Two columns of opaque magenta and two of magenta with alpha 40, so that the key is tested
    // apart from alpha.
    ASSERT_TRUE(WriteRgbaPng(arrow, 4, 4, [](int x, int) { return x < 2 ? Argb(255, 0, 255) : Argb(255, 0, 255, 40); }));
    std::shared_ptr<TTexture> keyed = TTexture::Get(str((File("cursor/arrow") + "?colorkeyed").c_str()), 0);
    ASSERT_TRUE(keyed);
    // The name holds the path that was found, with the extension that was tried, and not the one
    // asked for; the option is gone from it.
    EXPECT_STREQ(keyed->GetName().c_str(), (arrow + ".").c_str());
    unsigned char* pixels;
    int w, h, pitch;
    ASSERT_TRUE(keyed->Lock(&pixels, &w, &h, &pitch));
    // Magenta of any alpha inside the image becomes transparent.
    EXPECT_EQ(pixels[3], 0);
    EXPECT_EQ(pixels[3 * 4 + 3], 0);
    keyed->Unlock();

    // A name with its extension is not retried.
    EXPECT_FALSE(TTexture::Get(str(File("cursor/missing.png").c_str()), 0));

    // "palette=" does not switch on "rt", "alpha" or "slow".
    std::shared_ptr<TTexture> plain =
        TTexture::Get(str((Solid("o.png", 4, 4, Argb(1, 2, 3)) + "?palette=shirt.pal").c_str()), TTexture::kNoAlpha);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->GetData()->mbRenderTarget);
    EXPECT_FALSE(plain->GetData()->mbSlow);
    EXPECT_FALSE(plain->HasAlpha());
    // Options are separated by commas, and the blank after one is ignored.
    std::shared_ptr<TTexture> rt = TTexture::Get(str((File("o.png") + "?slow, rt").c_str()), 0);
    ASSERT_TRUE(rt);
    EXPECT_TRUE(rt->GetData()->mbRenderTarget);
    EXPECT_TRUE(Surface(rt)->InSystemMemory());
}

// Loading has to return null for broken, unknown or mismatched files, and a good file must still
// load afterwards.
TEST_F(SurfaceTest, DamagedAndUnsuitableFilesFailCleanly)
{
    const std::string png = Quadrants("good.png", 16, 16);
    std::vector<uint8_t> bytes = fixtures::ReadFile(png);
    bytes.resize(bytes.size() / 2);
    // Half the file: the signature and header are intact and the image data breaks off, so the
    // error comes in the middle of decoding.
    fixtures::WriteFile(File("cut.png"), bytes);
    // Opens with genuine JPEG markers, so it gets past a look at the first bytes and fails in the
    // decoder.
    fixtures::WriteFile(File("noise.jpg"), std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5});
    fixtures::WriteFile(File("plain.bmp"), std::vector<uint8_t>{'B', 'M', 0, 0});
    ASSERT_TRUE(fixtures::WriteJpeg(File("photo.jpg"), 8, 8, false, std::vector<uint8_t>(8 * 8 * 3, 200)));
    // Keeps the expected error messages out of the test output; their text is not checked.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(TTexture::Get(str(File("cut.png").c_str()), 0));
    EXPECT_FALSE(TTexture::Get(str(File("noise.jpg").c_str()), 0));
    EXPECT_FALSE(TTexture::Get(str(File("plain.bmp").c_str()), 0));
    // Palette indices only come from palette images.
    EXPECT_FALSE(TTexture::Get(str((png + "?palettized").c_str()), 0));
    EXPECT_FALSE(TTexture::Get(str((File("photo.jpg") + "?palettized").c_str()), 0));
    testing::internal::GetCapturedStderr();
    // The same file without the option loads, so it was the option that was refused above, and the
    // failed decodes have not upset later ones.
    std::shared_ptr<TTexture> photo = TTexture::Get(str(File("photo.jpg").c_str()), 0);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->GetWidth(), 8);
}

// The mask's red channel becomes the alpha of the image, whose colours stay. A mask of another
// size is ignored, whereas a missing one fails the whole load.
TEST_F(SurfaceTest, MasksOfTheSameSideGiveTheAlpha)
{
    const std::string image = Solid("img.png", 100, 100, Argb(200, 100, 50));
    const std::string same = Solid("mask.png", 100, 100, Argb(64, 0, 0));
    const std::string small = Solid("small.png", 64, 64, Argb(64, 0, 0));
    std::shared_ptr<TTexture> masked = TTexture::GetMerged(str(image.c_str()), str(same.c_str()), 0);
    ASSERT_TRUE(masked);
    EXPECT_TRUE(masked->HasAlpha());
    unsigned char* pixels;
    int w, h, pitch;
    ASSERT_TRUE(masked->Lock(&pixels, &w, &h, &pitch));
    // 64 is the mask's red; its own alpha is 255 and its green and blue are 0, so neither those
    // nor an average would give this.
    EXPECT_EQ(pixels[3], 64);
    EXPECT_EQ(pixels[2], 200);

    std::shared_ptr<TTexture> ignored = TTexture::GetMerged(str(image.c_str()), str(small.c_str()), 0);
    ASSERT_TRUE(ignored);
    EXPECT_TRUE(ignored->HasAlpha());
    ASSERT_TRUE(ignored->Lock(&pixels, &w, &h, &pitch));
    // The 64-wide mask does not fit the 100-wide image: the pixels stay opaque, though the texture
    // still counts as having alpha.
    EXPECT_EQ(pixels[3], 255);

    // A mask named without extension is tried with ".jpg", then ".png".
    std::shared_ptr<TTexture> found = TTexture::GetMerged(str(image.c_str()), str(File("mask").c_str()), 0);
    ASSERT_TRUE(found);
    EXPECT_STREQ(found->GetName().c_str(), (image + "." + File("mask.png")).c_str());
    EXPECT_FALSE(TTexture::GetMerged(str(image.c_str()), str(File("none.png").c_str()), 0));
}

// Probes sit just inside and just outside each expected edge, so a shift of a few pixels is caught
// as well as a swapped quadrant. Each group uses a fresh frame.
TEST_F(SurfaceTest, SpritesArePlacedMirroredRotatedAndClipped)
{
    std::shared_ptr<TTexture> t = TTexture::Get(str(Quadrants("q.png", 64, 64).c_str()), 0);
    ASSERT_TRUE(t);
    const uint32_t red = Argb(255, 0, 0), green = Argb(0, 255, 0), blue = Argb(0, 0, 255), white = Argb(255, 255, 255);
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    // Compares colour only, not alpha; 0 stands for the black of a frame where nothing was drawn.
    auto check = [&](const char* what, std::initializer_list<Probe> probes) {
        for (const Probe& p : probes)
            EXPECT_TRUE(Near(Pixel(p.x, p.y), p.colour)) << what << " at " << p.x << "," << p.y;
    };
    const TVec2 origin(0, 0);

    Begin();
    t->DrawSprite(100, 100, 1, 1, 0, 0);  // centred: (68, 68) to (132, 132)
    check("centred", {{70, 70, red}, {130, 70, green}, {70, 130, blue}, {130, 130, white}, {67, 67, 0}, {132, 132, 0}});
    End();

    Begin();
    // An origin of (0, 0) makes the position the top-left corner instead of the centre.
    t->DrawSprite(TVec2(100, 100), 1, 1, 0, &origin, 0);  // (100, 100) to (164, 164)
    check("centre 0,0", {{102, 102, red}, {162, 162, white}, {99, 99, 0}, {164, 164, 0}});
    End();

    Begin();
    t->DrawSprite(100, 100, 1, 1, 0, TTexture::kMirrorX);
    check("mirrored x", {{70, 70, green}, {130, 70, red}, {70, 130, white}});
    t->DrawSprite(300, 100, 1, 1, 0, TTexture::kMirrorY);
    check("mirrored y", {{270, 70, blue}, {330, 130, green}});
    // A quarter turn clockwise: the top-left quadrant goes to the top right.
    t->DrawSprite(500, 100, 1, 1, static_cast<float>(M_PI / 2), 0);
    check("turned", {{530, 70, red}, {530, 130, green}, {470, 70, blue}});
    End();

    Begin();
    // Positions are relative to the clip rectangle, which does not clip.
    mPlatform->PushViewport(200, 300, 220, 320);
    t->DrawSprite(TVec2(0, 0), 1, 1, 0, &origin, 0);
    mPlatform->PopViewport();
    check("in clip", {{202, 302, red}, {262, 362, white}});
    // A clip rectangle without width draws no sprite; Draw draws regardless.
    mPlatform->PushViewport(500, 400, 500, 500);
    t->DrawSprite(TVec2(0, 0), 1, 1, 0, &origin, 0);
    // Draw takes display coordinates: relative to this rectangle, x = 600 would land at 1100, off
    // the display.
    t->Draw(600, 400, 1, 1, nullptr);
    mPlatform->PopViewport();
    check("no width", {{502, 402, 0}, {602, 402, red}});
    End();

    Begin();
    // Half alpha over black; a tint; a source rectangle scaled twice.
    t->DrawSprite(TVec2(100, 100), 0.5f, 1, 0, &origin, 0);
    const TColor cyan(0, 1, 1, 1);
    const TRect whiteQuarter(32, 32, 64, 64);
    // The tint multiplies: white becomes cyan at (350, 150), and red, which has no green or blue,
    // becomes black at (310, 110).
    t->DrawSprite(TVec2(300, 100), 1, 1, 1, 0, &origin, &cyan, 0, nullptr);
    // The 32 by 32 quarter at twice its size covers 500 to 564, so 561 is still white and 565 is
    // outside.
    t->DrawSprite(TVec2(500, 100), 1, 2, 2, 0, &origin, nullptr, 0, &whiteQuarter);
    check("alpha and tint", {{110, 110, Argb(128, 0, 0)}, {350, 150, Argb(0, 255, 255)}, {310, 110, Argb(0, 0, 0)},
                             {502, 102, white}, {561, 161, white}, {565, 165, 0}});
    End();
}

// Draw puts out the full 128 by 128 surface, not just the 100 by 60 image, so column 110 shows
// what the enlargement does with and without blending.
TEST_F(SurfaceTest, DrawShowsTheWholeSurfaceAndNegativeAlphaIsOpaque)
{
    std::shared_ptr<TTexture> t = TTexture::Get(str(Solid("r.png", 100, 60, Argb(255, 0, 0)).c_str()), 0);
    ASSERT_TRUE(t);
    Begin();
    Fill(0, 0, 800, 600, kBlue);
    t->Draw(0, 0, 1, 1, nullptr);
    EXPECT_TRUE(Near(Pixel(10, 10), Argb(255, 0, 0)));
    EXPECT_TRUE(Near(Pixel(110, 10), Argb(0, 0, 255)));  // the enlargement is transparent
    t->Draw(200, 0, -1, 1, nullptr);
    EXPECT_TRUE(Near(Pixel(310, 10), Argb(0, 0, 0)));  // and opaque black without blending
    // The source rectangle only moves the image: its corner lands on the point.
    const TRect src(10, 10, 20, 20);
    t->Draw(400, 300, 1, 1, &src);
    // Image point (10, 10) lands on (400, 300), which puts (0, 0) at (390, 290). That it is red
    // shows the rectangle does not crop.
    EXPECT_TRUE(Near(Pixel(390, 290), Argb(255, 0, 0)));
    End();
}

// Needs no display, as the vertices are worked out by a static function. Cutting a quad must move
// its texture coordinates in step, or the image would be squeezed.
TEST(SurfaceQuadTest, LongQuadsAreCutAtTheGuardBand)
{
    TGLTextureData::TGLVertextTCNV v[4];
    // The left end moves from -400 to -256, 144 of the 500 units, hence u = 144 / 500. The right
    // end is within bounds and keeps u = 1.
    TGLTextureData::CreateVertsFromRect(-400, 0, 100, 10, 0.5f, 1, 0, 0, 1, 1, TColor(1, 1, 1, 1), nullptr, v);
    EXPECT_FLOAT_EQ(v[0].x, -256);
    EXPECT_FLOAT_EQ(v[1].x, 100);
    EXPECT_FLOAT_EQ(v[0].u, 144.0f / 500);
    EXPECT_FLOAT_EQ(v[1].u, 1);
    EXPECT_FLOAT_EQ(v[0].a, 0.5f);
    EXPECT_FLOAT_EQ(v[0].z, 0.1f);
    // Cut at 1200, which is 200 of the 400 units, so u is 0.5.
    TGLTextureData::CreateVertsFromRect(1000, 0, 1400, 10, 1, 1, 0, 0, 1, 1, TColor(1, 1, 1, 1), nullptr, v);
    EXPECT_FLOAT_EQ(v[1].x, 1200);
    EXPECT_FLOAT_EQ(v[1].u, 1 * (1200.0f - 1000) / 400);
    // The matrix turns the corners about the first one.
    const float shear[4] = {1, 0, 1, 1};
    TGLTextureData::CreateVertsFromRect(0, 0, 10, 10, 1, 1, 0, 0, 1, 1, TColor(1, 1, 1, 1), shear, v);
    EXPECT_FLOAT_EQ(v[2].x, 20);
    EXPECT_FLOAT_EQ(v[3].x, 10);
    EXPECT_FLOAT_EQ(v[3].y, 10);
}

// Covers each pairing of source and destination: system memory or texture into a texture, and
// system memory to the screen. Destination texels that the copy does not reach must stay 0.
TEST_F(SurfaceTest, FastCopiesBetweenSurfacesAreClippedToTheDestination)
{
    std::shared_ptr<TTexture> sheet = TTexture::Get(str((Quadrants("sheet.png", 32, 32) + "?slow").c_str()), 0);
    std::shared_ptr<TTexture> video = TTexture::Get(str(File("sheet.png").c_str()), 0);
    std::shared_ptr<TTexture> dest = TTexture::Create(32, 32, true);
    std::shared_ptr<TTexture> dest2 = TTexture::Create(32, 32, true);
    ASSERT_TRUE(sheet && video && dest && dest2);
    ASSERT_TRUE(Surface(sheet)->InSystemMemory());
    Begin();
    // System memory into a texture, partly off its top-left corner.
    sheet->DrawFast(-10, -10, nullptr, dest);
    std::vector<uint32_t> texels = Texels(dest);
    EXPECT_TRUE(Near(texels[0], Argb(255, 0, 0)));
    EXPECT_TRUE(Near(texels[10 * 32 + 10], Argb(255, 255, 255)));
    EXPECT_EQ(texels[25 * 32 + 25], 0u);

    // Texture into texture.
    video->DrawFast(16, 0, nullptr, dest2);
    texels = Texels(dest2);
    EXPECT_TRUE(Near(texels[5 * 32 + 20], Argb(255, 0, 0)));
    EXPECT_TRUE(Near(texels[20 * 32 + 20], Argb(0, 0, 255)));
    EXPECT_EQ(texels[5 * 32 + 5], 0u);

    // System memory to the screen, top row first (it has alpha: logged).
    testing::internal::CaptureStderr();
    // Source (4, 4) lands on (50, 60), which puts the image's own corner at (46, 56); the probes
    // below count from there.
    const TRect part(4, 4, 32, 32);
    sheet->DrawFast(50, 60, &part, nullptr);
    // System memory into system memory is not supported.
    sheet->DrawFast(0, 0, nullptr, TTexture::Get(str((File("sheet.png") + "?slow,alpha").c_str()), 0));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("unimplemented engine call"), std::string::npos);
    EXPECT_TRUE(Near(Pixel(50, 60), Argb(255, 0, 0)));
    EXPECT_TRUE(Near(Pixel(46 + 20, 56 + 20), Argb(255, 255, 255)));
    EXPECT_TRUE(Near(Pixel(46 + 20, 56 + 5), Argb(0, 255, 0)));
    End();
}

// Palette images stay in system memory as indices, and colours are looked up when they are copied
// to a texture. Loading a palette makes a new table on top of "default", which stays as it was and
// can be chosen again.
TEST_F(SurfaceTest, PalettizedSurfacesSwitchPalettesAndExpandIntoTextures)
{
    const std::string path = PalettePng("pal.png");
    std::shared_ptr<TTexture> t = TTexture::Get(str((path + "?palettized").c_str()), 0);
    ASSERT_TRUE(t);
    TGLTextureData* d = Surface(t);
    EXPECT_TRUE(d->InSystemMemory());
    EXPECT_TRUE(t->GetData()->mbSlow);
    // Four bytes for each entry: blue, green, red, alpha.
    const unsigned char* base = d->Palette(str("default"));
    ASSERT_TRUE(base);
    EXPECT_EQ(d->CurrentPalette(), base);
    EXPECT_EQ(base[0 * 4 + 2], 255);  // entry 0 red, its alpha from tRNS
    EXPECT_EQ(base[0 * 4 + 3], 128);

    const std::string riff = File("shirt.pal");
    // Two colours only, so entries 0 and 1 are replaced and the rest must come from "default".
    fixtures::WriteRiffPalette(riff, 8 + 4 * 2, {{1, 2, 3}, {4, 5, 6}});
    t->LoadPalette(str(riff.c_str()));
    const unsigned char* shirt = d->CurrentPalette();
    // Another table, not the default one overwritten; otherwise going back by name would not
    // restore the colours.
    ASSERT_NE(shirt, base);
    EXPECT_EQ(shirt[0], 3);  // blue, green, red of the file
    EXPECT_EQ(shirt[1], 2);
    EXPECT_EQ(shirt[2], 1);
    EXPECT_EQ(shirt[3], 128);  // the alpha of "default"
    EXPECT_EQ(shirt[4 * 2 + 1], 0);  // entry 2 (blue) unchanged
    EXPECT_EQ(shirt[4 * 2 + 0], 255);
    // A missing file changes nothing; the default comes back by name.
    t->LoadPalette(str(File("none.pal").c_str()));
    EXPECT_EQ(d->CurrentPalette(), shirt);
    t->LoadPalette(str("default"));
    EXPECT_EQ(d->CurrentPalette(), base);

    std::shared_ptr<TTexture> frame = TTexture::Create(8, 8, false);
    ASSERT_TRUE(frame);
    Begin();
    t->DrawFast(0, 0, nullptr, frame);
    // Switched between the two copies: the first must keep the default's colours, although the
    // texels are read after both.
    t->LoadPalette(str(riff.c_str()));
    // Columns 6 and 7 of the 8-wide texture receive source columns 0 and 1, so entries 0 and 1 of
    // the new palette appear, entry 0 with the inherited alpha of 0x80.
    t->DrawFast(6, 6, nullptr, frame);  // only 2 by 2 of it fits
    std::vector<uint32_t> texels = Texels(frame);
    EXPECT_EQ(texels[0], 0x80FF0000u);
    EXPECT_EQ(texels[1 * 8 + 2], 0xFF0000FFu);
    EXPECT_EQ(texels[6 * 8 + 6], 0x80010203u);
    EXPECT_EQ(texels[7 * 8 + 7], 0xFF040506u);
    End();

    // Palette pixels take no colour fills.
    testing::internal::CaptureStderr();
    mPlatform->FillRect(0, 0, 4, 4, &kRed, t);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("FillRect on an mbPalettized texture"), std::string::npos);
}

// Covers direct access to the pixels: what Lock reports, when changes reach the texture, and that
// fills and clears agree with the locked buffer in both kinds of memory.
TEST_F(SurfaceTest, LockFillAndClear)
{
    std::shared_ptr<TTexture> t = TTexture::Get(str(Solid("l.png", 20, 10, Argb(10, 20, 30)).c_str()), 0);
    ASSERT_TRUE(t);
    unsigned char* first = nullptr;
    int w, h, pitch;
    ASSERT_TRUE(t->Lock(&first, &w, &h, &pitch));
    // Lock reports the surface, 32 wide for a 20-wide image, and a pitch in bytes: 32 * 4 = 128.
    EXPECT_EQ(w, 32);
    EXPECT_EQ(pitch, 128);
    EXPECT_EQ(first[0], 30);  // blue first
    first[0] = 99;
    unsigned char* again = nullptr;
    // Locking again while locked returns the same buffer and keeps the change; one Unlock is then
    // enough to bring it to the texture.
    ASSERT_TRUE(t->Lock(&again, &w, &h, &pitch));
    EXPECT_EQ(again, first);
    EXPECT_EQ(again[0], 99);
    t->Unlock();
    EXPECT_EQ(Texels(t)[0] & 0xFF, 99u);
    EXPECT_FALSE(t->GetData()->Lock(nullptr, &w, &h, &pitch));

    // Fills are clipped to the surface.
    mPlatform->FillRect(-10, -10, 1000, 5, &kRed, t);
    std::vector<uint32_t> texels = Texels(t);
    EXPECT_EQ(texels[0], 0xFFFF0000u);
    EXPECT_EQ(texels[4 * 32 + 31], 0xFFFF0000u);
    EXPECT_EQ(texels[5 * 32], 0xFF0A141Eu);

    t->Clear();
    texels = Texels(t);
    // The last pixel of the image, (19, 9).
    EXPECT_EQ(texels[9 * 32 + 19], 0u);
    ASSERT_TRUE(t->Lock(&again, &w, &h, &pitch));
    EXPECT_EQ(again[0], 0);

    // System memory: fills and clears write the buffer.
    std::shared_ptr<TTexture> slow = TTexture::Get(str((File("l.png") + "?slow").c_str()), 0);
    ASSERT_TRUE(slow);
    // Of columns 30 to 39 only 30 and 31 exist; without clipping, the fill would run on into the
    // next row.
    mPlatform->FillRect(30, 0, 40, 40, &kBlue, slow);
    ASSERT_TRUE(slow->Lock(&first, &w, &h, &pitch));
    EXPECT_EQ(pitch, 4 * w);
    EXPECT_EQ(reinterpret_cast<uint32_t*>(first)[31], 0xFF0000FFu);
    EXPECT_EQ(reinterpret_cast<uint32_t*>(first)[0], 0xFF0A141Eu);
    slow->Clear();
    // Read through the pointer from the earlier Lock: clearing writes that same buffer and does
    // not replace it.
    EXPECT_EQ(reinterpret_cast<uint32_t*>(first)[0], 0u);
}

} // namespace
