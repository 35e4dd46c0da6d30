/*
 * Exercises texture lookup, sharing, flags and drawing without a real graphics surface. The
 * fixture installs a display whose hook creates FakeSurface objects, so a request made through
 * TTexture ends in a surface that counts loads and writes each drawing call down as text. Tests
 * then compare those records, the returned pointers and the messages on stderr. The records are
 * static and shared by all surfaces, so SetUp clears them before each test. Drawing reaches the
 * surface only between Begin2d and End2d on the platform.
 */
#include "common/scratchfolder.h"
#include "support/nulldisplay.h"

#include "asset/assetmanager.h"
#include "asset/assetmap.h"
#include "base/color.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "base/point.h"
#include "base/rect.h"
#include "gl/texture.h"
#include "gl/texturedata.h"
#include "base/vec2.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A surface that "loads" any file that exists and records what it is asked.
class FakeSurface : public TTextureData {
public:
    // Static because the display hook creates the surfaces, and a test may need the counts when it
    // holds no texture, as after a failed load.
    static int sLoads;
    static std::vector<std::string> sCalls;

    void Release() override {}
    void Restore() override {}
    // The attempt is counted and the mask noted before the file is opened, so failed loads count
    // as well. Only existence matters: the contents are not read and each loaded surface is 100 by
    // 50.
    bool LoadFile(const char* name, const char* mask) override
    {
        ++sLoads;
        lastMask = mask ? mask : "";
        std::string path(name);
        // Load options follow the last '?', so "b.png?colorkeyed" opens "b.png". The stored name
        // has no options either.
        const size_t q = path.rfind('?');
        if (q != std::string::npos)
            path.resize(q);
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            return false;
        std::fclose(f);
        mName = str(path.c_str());
        mMaskName = str(mask ? mask : "");
        mWidth = 100;
        mHeight = 50;
        return true;
    }
    bool CreateSurface(int width, int height) override
    {
        // Empty or negative sizes are refused.
        if (width <= 0 || height <= 0)
            return false;
        mWidth = width;
        mHeight = height;
        return true;
    }
    // Writes down the source rectangle as it arrives here, after any clamping done by TTexture, in
    // the order left, top, right, bottom.
    void DrawFast(int x, int y, const TRect* source, std::shared_ptr<TTexture>) override
    {
        char text[96];
        if (source)
            std::snprintf(text, sizeof text, "DrawFast %d %d (%d %d %d %d)", x, y, source->left, source->top,
                          source->right, source->bottom);
        else
            std::snprintf(text, sizeof text, "DrawFast %d %d", x, y);
        sCalls.push_back(text);
    }
    void Draw(float, float, float, float, const TRect*) override { sCalls.push_back("Draw"); }
    void DrawSprite(const TVec2& p, float alpha, float sx, float sy, float rotation, const TVec2* centre,
                    const TColor& color, int flags, float* matrix, const TRect* source) override
    {
        // %g drops trailing zeros, so the expected strings read "a0.5" or "s2,2". Centre, matrix
        // and source are recorded only as 1 or 0 for given or null.
        char text[160];
        std::snprintf(text, sizeof text, "DrawSprite %g %g a%g s%g,%g r%g c%d col%g,%g,%g f%d m%d src%d", p.x, p.y,
                      alpha, sx, sy, rotation, centre ? 1 : 0, color.r, color.g, color.b, flags, matrix ? 1 : 0,
                      source ? 1 : 0);
        sCalls.push_back(text);
    }
    void Clear() override {}
    bool Lock(unsigned char**, int*, int*, int*) override { return false; }
    void Unlock() override {}
    void InternalSize(TPoint* size) override { *size = TPoint(mWidth, mHeight); }
    void LoadPalette(str name) override { sCalls.push_back(std::string("LoadPalette ") + name.c_str()); }

    // The mask passed to the latest LoadFile on this surface, or empty if it was null.
    std::string lastMask;
};

int FakeSurface::sLoads = 0;
std::vector<std::string> FakeSurface::sCalls;

class TextureTest : public ::testing::Test {
protected:
    // Builds a fresh platform for each test on top of a scratch folder. XDG_DATA_HOME is pointed
    // inside that folder, replacing any existing value, so that user data looked up through it
    // stays out of the real home directory.
    void SetUp() override
    {
        mFolder = mScratch.Path();
        setenv("XDG_DATA_HOME", mScratch.Path("data").c_str(), 1);
        mData = new TPlatformData;
        mData->SetResourceFolder(mFolder.c_str());
        mPlatform = new TPlatform(mData);
        mDisplay.newTextureData = [] { return new FakeSurface; };
        mPlatform->SetDisplayHandler(&mDisplay);
        FakeSurface::sLoads = 0;
        FakeSurface::sCalls.clear();
    }
    // Runs before the fixture's members are destroyed, so the display and the scratch folder still
    // exist while the platform shuts down.
    void TearDown() override
    {
        delete mPlatform;
    }
    // One byte is enough, since FakeSurface only checks that the file opens. The path is returned
    // even if the file could not be created.
    std::string MakeFile(const std::string& name)
    {
        const std::string path = mFolder + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f) {
            std::fputs("x", f);
            std::fclose(f);
        }
        return path;
    }
    // The cast holds because the display hook set in SetUp makes nothing but FakeSurface objects.
    static FakeSurface* Surface(const std::shared_ptr<TTexture>& t)
    {
        return static_cast<FakeSurface*>(t->GetData());
    }

    TScratchFolder mScratch{"qmtexture"};
    std::string mFolder;
    TNullDisplay mDisplay;
    TPlatformData* mData = nullptr;
    TPlatform* mPlatform = nullptr;
};

TEST(TextureHandleTest, SuffixesComeInTheirOrder)
{
    // A plain handle turns backslashes into slashes, then appends ":a", ":m" and ":s" for the
    // flags that are set, in that order, and ends in ":tex". Options after '?' stay in front of
    // the suffixes, so they take part in telling requests apart.
    EXPECT_STREQ(TTextureData::TextureHandle(str("a\\b\\c.png"), false, false, false).c_str(), "a/b/c.png:tex");
    EXPECT_STREQ(TTextureData::TextureHandle(str("x.png"), true, false, false).c_str(), "x.png:a:tex");
    EXPECT_STREQ(TTextureData::TextureHandle(str("x.png"), true, true, true).c_str(), "x.png:a:m:s:tex");
    EXPECT_STREQ(TTextureData::TextureHandle(str("x.png?slow"), false, true, false).c_str(), "x.png?slow:m:tex");
    // Merged handles keep backslashes.
    EXPECT_STREQ(TTextureData::TextureHandle(str("i\\a.png"), str("m.png"), true, false).c_str(),
                 "i\\a.png:m.png:m:tex");
    EXPECT_STREQ(TTextureData::TextureHandle(str("i.png"), str("m.png"), false, true).c_str(), "i.png:m.png:s:tex");
}

TEST_F(TextureTest, OneRequestGivesOneTextureWhileItIsHeld)
{
    const std::string path = MakeFile("b.png");
    std::string back = path;
    // Only the last separator is changed, which is enough to give a different spelling of the same
    // file.
    back[back.rfind('/')] = '\\';
    // a\b.png and a/b.png name the same texture; the first call's name is loaded.
    std::shared_ptr<TTexture> first = TTexture::Get(str(path.c_str()), 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(TTexture::Get(str(back.c_str()), 0), first);
    EXPECT_EQ(FakeSurface::sLoads, 1);
    // InternalGet looks up a finished handle, so the suffix has to be spelled out here.
    EXPECT_EQ(TTexture::InternalGet(str((path + ":tex").c_str())), first);

    // Flags and options make other requests.
    std::shared_ptr<TTexture> alpha = TTexture::Get(str(path.c_str()), TTexture::kAlpha);
    std::shared_ptr<TTexture> mip = TTexture::Get(str(path.c_str()), TTexture::kMipmap);
    std::shared_ptr<TTexture> keyed = TTexture::Get(str((path + "?colorkeyed").c_str()), 0);
    std::shared_ptr<TTexture> simple = TTexture::GetSimple(str(path.c_str()));
    // All four are held at once next to the first texture, so none of them can be a reused object
    // at a freed address.
    for (const auto& t : {alpha, mip, keyed, simple}) {
        ASSERT_TRUE(t);
        EXPECT_NE(t, first);
    }
    EXPECT_EQ(TTexture::InternalGet(str((path + ":a:tex").c_str())), alpha);
    EXPECT_EQ(TTexture::InternalGet(str((path + ":m:tex").c_str())), mip);
    EXPECT_EQ(TTexture::InternalGet(str((path + ":s:tex").c_str())), simple);

    // Released: loaded again on the next fetch.
    first.reset();
    // Dropping the last holder must release the texture: the cache does not keep it alive, so the
    // next fetch costs exactly one more load.
    const int loads = FakeSurface::sLoads;
    first = TTexture::Get(str(path.c_str()), 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(FakeSurface::sLoads, loads + 1);
}

TEST_F(TextureTest, RequestFlagsSetTheSurfaceFlags)
{
    const std::string path = MakeFile("f.png");
    // With neither alpha flag the choice is left to the image, which sets mbAlphaFromImage. Naming
    // either flag switches that off, and kMipmap is independent of both.
    struct {
        int flags;
        bool alpha, fromImage, mipmap;
    } cases[] = {
        {0, false, true, false},
        {TTexture::kAlpha, true, false, false},
        {TTexture::kNoAlpha, false, false, false},
        {TTexture::kAlpha | TTexture::kNoAlpha, true, false, false},  // 2 wins over 4
        {TTexture::kMipmap, false, true, true},
    };
    for (const auto& c : cases) {
        std::shared_ptr<TTexture> t = TTexture::Get(str(path.c_str()), c.flags);
        ASSERT_TRUE(t) << c.flags;
        EXPECT_EQ(t->GetData()->mbAlpha, c.alpha) << c.flags;
        EXPECT_EQ(t->GetData()->mbAlphaFromImage, c.fromImage) << c.flags;
        EXPECT_EQ(t->GetData()->mbMipmap, c.mipmap) << c.flags;
    }
    std::shared_ptr<TTexture> simple = TTexture::GetSimple(str(path.c_str()));
    EXPECT_TRUE(simple->IsSimple());
    EXPECT_TRUE(simple->GetData()->mbAlphaFromImage);

    const std::string mask = MakeFile("m.png");
    // A merged texture takes its alpha from a second file, so it reports alpha even with flags of
    // 0.
    std::shared_ptr<TTexture> merged = TTexture::GetMerged(str(path.c_str()), str(mask.c_str()), 0);
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->HasAlpha());
    EXPECT_EQ(Surface(merged)->lastMask, mask);
    // The name joins image and mask with a dot. Without a mask the dot stays, so a plain texture's
    // name ends in ".".
    EXPECT_STREQ(merged->GetName().c_str(), (path + "." + mask).c_str());
    EXPECT_STREQ(TTexture::Get(str(path.c_str()), 0)->GetName().c_str(), (path + ".").c_str());
}

TEST_F(TextureTest, AMissingFileIsTriedAgainOnEveryFetch)
{
    const std::string path = mFolder + "/late.png";
    EXPECT_FALSE(TTexture::Get(str(path.c_str()), 0));
    EXPECT_FALSE(TTexture::Get(str(path.c_str()), 0));
    // Two fetches, two attempts: a failure is not remembered, which is what lets the file be found
    // once it appears.
    EXPECT_EQ(FakeSurface::sLoads, 2);
    MakeFile("late.png");
    std::shared_ptr<TTexture> t = TTexture::Get(str(path.c_str()), 0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetWidth(), 100);
}

TEST_F(TextureTest, BlankTexturesRegisterTheirOwnHandleAndDropIt)
{
    std::shared_ptr<TTexture> blank = TTexture::Create(64, 32, true);
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->HasAlpha());
    EXPECT_EQ(blank->GetWidth(), 64);
    // A blank texture has no file name to be found by, so its handle is built from its own address
    // in hex followed by ":tex:r".
    const str handle = blank->OwnHandle();
    EXPECT_EQ(TTexture::InternalGet(handle), blank);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%lx:tex:r", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(blank.get())));
    EXPECT_STREQ(handle.c_str(), expected);

    TTexture* address = blank.get();
    blank.reset();
    // The entry must go with the texture, because a later object may get the same address and
    // therefore the same handle.
    EXPECT_FALSE(TTexture::InternalGet(handle));
    // Another texture at whatever address registers without conflict.
    std::shared_ptr<TTexture> target = TTexture::CreateRenderTargetTexture(128, 128);
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->GetData()->mbRenderTarget);
    EXPECT_TRUE(target->IsSimple());
    EXPECT_EQ(TTexture::InternalGet(target->OwnHandle()), target);
    (void)address;

    // A zero width must yield no texture at all rather than an empty one.
    EXPECT_FALSE(TTexture::Create(0, 10, false));
}

TEST_F(TextureTest, DrawingOutside2dLogsAndDrawsNothing)
{
    // Begin2d is deliberately not called in this test.
    std::shared_ptr<TTexture> t = TTexture::Get(str(MakeFile("d.png").c_str()), 0);
    ASSERT_TRUE(t);
    testing::internal::CaptureStderr();
    t->DrawSprite(1, 2, 1, 1, 0, 0);
    t->Draw(1, 2, 1, 1, nullptr);
    t->DrawFast(1, 2, nullptr, nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(FakeSurface::sCalls.empty());
    // The first message is matched in full, including the stringised condition of the assertion,
    // so rewording either one breaks this test.
    EXPECT_NE(log.find("ASSERT(false&&\"Attempt to call TTexture::DrawSprite outside of Begin2d/End2d\") FAILED!!"),
              std::string::npos);
    EXPECT_NE(log.find("TTexture::Draw outside"), std::string::npos);
    EXPECT_NE(log.find("TTexture::DrawFast outside"), std::string::npos);
}

TEST_F(TextureTest, DrawingCallsReachTheSurfaceWithTheirDefaults)
{
    // DrawFast to the screen expects a source without alpha, hence kNoAlpha.
    std::shared_ptr<TTexture> t = TTexture::Get(str(MakeFile("s.png").c_str()), TTexture::kNoAlpha);
    ASSERT_TRUE(t);
    ASSERT_TRUE(mPlatform->Begin2d());
    // This form takes x and y as numbers and a single scale, which must arrive as both sx and sy
    // (s2,2). The colour is left out and must arrive as white.
    t->DrawSprite(10, 20, 0.5f, 2, 0.25f, 1);
    const TVec2 at(3, 4), centre(1, 1);
    t->DrawSprite(at, 1, 3, 0, &centre, 2);
    const TColor red(1, 0, 0, 1);
    const TRect part(0, 0, 5, 5);
    // The longer form has separate scales and passes on the colour and source rectangle; here sx =
    // 2 and sy = 3.
    t->DrawSprite(at, 1, 2, 3, 0, nullptr, &red, 0, &part);
    const TRect wide(-5, -5, 5000, 5000);
    t->DrawFast(7, 8, &wide, nullptr);
    mPlatform->End2d();
    // Stops the test on a wrong count, since the lines below index the list.
    ASSERT_EQ(FakeSurface::sCalls.size(), 4u);
    EXPECT_EQ(FakeSurface::sCalls[0], "DrawSprite 10 20 a0.5 s2,2 r0.25 c0 col1,1,1 f1 m0 src0");
    EXPECT_EQ(FakeSurface::sCalls[1], "DrawSprite 3 4 a1 s3,3 r0 c1 col1,1,1 f2 m0 src0");
    EXPECT_EQ(FakeSurface::sCalls[2], "DrawSprite 3 4 a1 s2,3 r0 c0 col1,0,0 f0 m0 src1");
    // The source is clamped to the 100 by 50 image.
    EXPECT_EQ(FakeSurface::sCalls[3], "DrawFast 7 8 (0 0 100 50)");
}

TEST_F(TextureTest, DrawFastChecksTheAlphaOfBothEnds)
{
    // Both use the same file, but the alpha request has its own ":a" handle, so two separate
    // textures exist.
    std::shared_ptr<TTexture> withAlpha = TTexture::Get(str(MakeFile("a.png").c_str()), TTexture::kAlpha);
    std::shared_ptr<TTexture> opaque = TTexture::Get(str(MakeFile("a.png").c_str()), TTexture::kNoAlpha);
    ASSERT_TRUE(mPlatform->Begin2d());
    testing::internal::CaptureStderr();
    // The three calls are alpha to the screen, which draws the first message; alpha to an opaque
    // texture, which draws the second; and opaque to the screen, the permitted case.
    withAlpha->DrawFast(0, 0, nullptr, nullptr);
    withAlpha->DrawFast(0, 0, nullptr, opaque);
    opaque->DrawFast(0, 0, nullptr, nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    mPlatform->End2d();
    EXPECT_NE(log.find("DrawFast to the screen must be done from a surface without alpha."), std::string::npos);
    EXPECT_NE(log.find("Alpha of source and destination must match in DrawFast"), std::string::npos);
    // Every call went on regardless.
    EXPECT_EQ(FakeSurface::sCalls.size(), 3u);
}

TEST_F(TextureTest, LoadPaletteOnAPlainTextureLogsAndIsPassedOn)
{
    std::shared_ptr<TTexture> t = TTexture::Get(str(MakeFile("p.png").c_str()), 0);
    testing::internal::CaptureStderr();
    // Flags of 0 do not make a palettized texture, so the call is reported, yet the surface still
    // receives it. No Begin2d is needed for this.
    t->LoadPalette(str("shirt.pal"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("TTexture::LoadPalette can only be called on palettized textures!"), std::string::npos);
    ASSERT_EQ(FakeSurface::sCalls.size(), 1u);
    EXPECT_EQ(FakeSurface::sCalls[0], "LoadPalette shirt.pal");
}

TEST_F(TextureTest, AssetMapsLoadTexturesByName)
{
    // Lets the asset map create textures from names; the loader is shared by all maps, so the test
    // removes it again at the end.
    RegisterTextureLoader();
    const std::string path = MakeFile("map.png");
    TAssetMap map;
    map.AddAsset(str(path.c_str()), nullptr);
    std::shared_ptr<TAsset> asset = map.GetAsset(str(path.c_str()));
    ASSERT_TRUE(asset);
    EXPECT_TRUE(asset->IsKindOf(TTexture::ClassId()));
    // The map goes through the same cache as TTexture::Get, so both give the same object while the
    // map's asset is held.
    EXPECT_EQ(asset, TTexture::Get(str(path.c_str()), 0));
    TAssetMap::SetLoader(TAssetMap::kTextureLoader, nullptr);
}

TEST_F(TextureTest, WithoutADisplayTexturesHaveNoSurface)
{
    // With no display there is nothing to create a surface. The file exists, so a null result here
    // comes from the absent display and not from a failed open.
    mPlatform->SetDisplayHandler(nullptr);
    EXPECT_FALSE(TTexture::Get(str(MakeFile("n.png").c_str()), 0));
    EXPECT_FALSE(TTexture::Create(8, 8, false));
}

} // namespace
