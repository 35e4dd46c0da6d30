/*
 * Runs short Lua scripts that switch an animation to layered drawing and checks what they leave
 * behind: the layers, pooled quads and bitmaps in the animation's data, and the vertices and
 * sprites a draw sends out. SetUp writes the sheets and clips, PlayScript wraps a body in DoAnim
 * and plays it, and the tests then read mLayers, a Lua global or the recorded display. One test
 * works on the Info structure directly, with neither script nor draw.
 */
#include "qmlib/anim/animfixture.h"
#include "support/assertionline.h"

#include "anim/animation.h"
#include "anim/animationdata.h"
#include "script/script.h"

#include "lua.h"

using namespace animtest;

namespace {

typedef TAnimationData::LayeredAnimationInfo Info;

class LayeredTest : public AnimTest {
protected:
    void SetUp() override
    {
        AnimTest::SetUp();
        WriteSheet("lay/sheet.png", 64, 8);
        WriteSheet("lay/bm.png", 100, 50);
        WriteAnm("lay/base.anm", "image sheet.png\ngrid f 2 8 8 8 4 4\n");
        WriteAnm("lay/top.anm", "image sheet.png\ngrid t 3 8 8 8 0 0\n");
    }
    // Plays a script in a fresh animation of "lay/base.anm".
    void PlayScript(TAnimation& a, const std::string& body)
    {
        // The body runs inside DoAnim, so a refused call that ends the script skips the statements
        // after it; a closing ok = 1 shows that the body ran through.
        WriteAnm("lay/s.anm", "image sheet.png\ngrid f 2 8 8 8 4 4\nscript <<END\nfunction DoAnim()\n" + body +
                                  "\nend\nEND\n");
        a.SetClock(&mClock);
        ASSERT_TRUE(a.Init("lay/s.anm", "", ""));
        a.Play("DoAnim");
    }
    // Reads a number from the script's global table. The value replaces the key on the Lua stack,
    // so one pop restores it. A global that was never set gives -999. The script must still exist:
    // after done() GetScript() is null.
    double Global(TAnimation& a, const char* name)
    {
        lua_State* L = a.GetScript()->GetState();
        lua_pushstring(L, name);
        lua_gettable(L, LUA_GLOBALSINDEX);
        const double v = lua_isnil(L, -1) ? -999 : lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    }
};

// Ids take records from the back of the pool while drawing within a layer starts at its front, so
// of ids 1, 2 and 3 on layer 0 the last one set is drawn first. Id 4 precedes them because its
// layer is -1. Id 9 finds the pool used up and adds nothing.
TEST_F(LayeredTest, DrawOrderFollowsLayersThenThePool)
{
    TAnimation a;
    PlayScript(a,
               "layered() AllocateScrobs(4) AddBitmap(1, \"lay/bm.png\")\n"
               "SetScrob(1, 0, 1, 2, 2) MoveScrob(1, {1, 0, 0, 1, 1, 0})\n"
               "SetScrob(2, 0, 1, 2, 2) MoveScrob(2, {1, 0, 0, 1, 2, 0})\n"
               "SetScrob(3, 0, 1, 2, 2) MoveScrob(3, {1, 0, 0, 1, 3, 0})\n"
               "SetScrob(4, -1, 1, 2, 2) MoveScrob(4, {1, 0, 0, 1, 4, 0})\n"
               "SetScrob(9, 5, 7, 2, 2)");  // bitmap 7 was never added
    Info* info = a.GetData()->mLayers;
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mDrawOrder.size(), 4u);  // the pool held four
    ASSERT_TRUE(mPlatform->Begin2d());
    a.Draw(0, 0, 1, 1, 0, 0);
    ASSERT_EQ(mDisplay.vertices.size(), 4u);
    // Centres: x of the first corner + half the width + 0.5.
    std::vector<float> order;
    for (const auto& q : mDisplay.vertices)
        order.push_back(q[0].x + 1.5f);
    EXPECT_EQ(order, (std::vector<float>{4, 3, 2, 1}));
    EXPECT_EQ(a.GetFirstSpriteX(), 4);
    // Filtering is linear and every quad is a triangle list.
    int filters = 0, lists = 0;
    for (const std::string& e : mDisplay.log) {
        filters += e == "filter 1";
        lists += e == "vertices 4";
    }
    EXPECT_EQ(filters, 1);
    EXPECT_EQ(lists, 4);
}

TEST_F(LayeredTest, QuadCornersAlphaAndTextureCoordinates)
{
    TAnimation a;
    PlayScript(a,
               "layered() AllocateScrobs(2) AddBitmap(1, \"lay/bm.png\")\n"
               "SetScrob(1, 0, 1, 4, 6) MoveScrob(1, {2, 0, 0, 2, 10, 20}) SetScrobAlpha(1, 1.5)\n"
               "SetScrob(2, 0, 1, 4, 6) MoveScrob(2, {}) SetScrobAlpha(2, 0.5)");
    Info* info = a.GetData()->mLayers;
    ASSERT_NE(info, nullptr);
    // A 100 by 50 bitmap held in a 128 by 64 surface.
    MemorySurface* bitmap = Surface(info->mBitmaps[1]);
    ASSERT_NE(bitmap, nullptr);
    // Texture coordinates are fractions of the surface, not of the bitmap, so the far corner comes
    // out at 100 / 128 = 0.78125 and not at 1.
    bitmap->internalW = 128;
    bitmap->internalH = 64;
    mDisplay.viewports = {TRect(5, 7, 805, 607)};
    ASSERT_TRUE(mPlatform->Begin2d());
    a.Draw(100, 50, 0.3f, 1, 0, 0);
    ASSERT_EQ(mDisplay.vertices.size(), 2u);
    // Record 2 of the pool holds id 1 and is drawn last.
    const std::vector<TTransformedLitVert>& big = mDisplay.vertices[1];
    ASSERT_EQ(big.size(), 6u);
    // Two triangles share the diagonal from top right to bottom left. Corner 0 of the 4 by 6 quad
    // starts at (-2, -3), is doubled and moved to (6, 14), and lands at (110.5, 70.5) after the
    // half pixel and the offsets: draw position plus viewport corner, 100 + 5 and 50 + 7.
    const float xs[6] = {-2, 2, -2, 2, 2, -2}, ys[6] = {-3, -3, 3, -3, 3, 3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(big[i].x, xs[i] * 2 + 10 - 0.5f + 105) << i;
        EXPECT_FLOAT_EQ(big[i].y, ys[i] * 2 + 20 - 0.5f + 57) << i;
        EXPECT_FLOAT_EQ(big[i].z, 0.1f);
        EXPECT_FLOAT_EQ(big[i].rhw, 0.5f);
        // Alpha above 1 is clamped, not wrapped in its low byte.
        EXPECT_EQ(big[i].diffuse, TColor32(255, 255, 255, 255));
        EXPECT_EQ(big[i].specular, TColor32(0, 0, 0, 255));
    }
    EXPECT_FLOAT_EQ(big[4].u, 100.0f / 128);
    EXPECT_FLOAT_EQ(big[4].v, 50.0f / 64);
    EXPECT_FLOAT_EQ(big[0].u, 0);
    // The identity from an empty table; the scene alpha does not apply.
    const std::vector<TTransformedLitVert>& small = mDisplay.vertices[0];
    EXPECT_FLOAT_EQ(small[0].x, -2 - 0.5f + 105);
    EXPECT_FLOAT_EQ(small[4].y, 3 - 0.5f + 57);
    EXPECT_EQ(small[0].diffuse.Alpha(), 127);
    // The first quad drawn is id 2 at 0, so this is 0 + 100, without the viewport's 5 or the half
    // pixel.
    EXPECT_EQ(a.GetFirstSpriteX(), 100);
}

TEST_F(LayeredTest, RecordsAreReusedAndKeepTheirTransform)
{
    Info info;
    info.AllocateScrobs(2);
    info.SetScrob(1, 0, 0, 1, 1);
    TAnimationData::Scrob* first = info.mById[1];
    first->row1 = TVec2(3, 0);
    first->position = TVec2(7, 8);
    info.SetScrobAlpha(1, 0.25f);
    // Again for the same id: the same record, alpha back to 1, moved in the
    // draw order when the layer changes, drawn once.
    info.SetScrob(1, 5, 0, 2, 2);
    EXPECT_EQ(info.mById[1], first);
    EXPECT_EQ(first->alpha, 1.0f);
    EXPECT_EQ(first->row1.x, 3);
    EXPECT_EQ(first->layer, 5);
    EXPECT_EQ(info.mDrawOrder.size(), 1u);
    info.RemoveScrob(1);
    EXPECT_TRUE(info.mDrawOrder.empty());
    // A new id inherits the freed record's transform, here the position x of 7, so a script that
    // needs another place has to call MoveScrob after SetScrob.
    info.SetScrob(4, 0, 0, 1, 1);
    EXPECT_EQ(info.mById[4], first);  // the last freed comes back first
    EXPECT_EQ(first->position.x, 7);
    // Ids without objects are ignored; a full pool refuses new ids.
    info.SetScrobAlpha(99, 1);
    info.RemoveScrob(99);
    info.SetScrob(5, 0, 0, 1, 1);
    ::testing::internal::CaptureStderr();
    info.SetScrob(6, 0, 0, 1, 1);
    const std::string full = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(asserttest::IsAssertionLine(full.substr(0, full.find('\n')), "!mScrobs.empty()",
                                            "animationlayers.cpp"));
    EXPECT_EQ(info.mById.count(6), 0u);
    EXPECT_EQ(info.mDrawOrder.size(), 2u);
    // A second allocation leaves the records in use where they are.
    info.AllocateScrobs(1000);
    // mById holds plain pointers to the records, so growing the pool must not move those already
    // handed out.
    EXPECT_EQ(info.mById[4], first);
    info.SetScrob(6, 0, 0, 1, 1);
    EXPECT_EQ(info.mById.count(6), 1u);
    info.RemoveAll();
    EXPECT_TRUE(info.mById.empty());
    EXPECT_TRUE(info.mDrawOrder.empty());
    // mScrobs lists the free records; equal sizes mean that none was lost on the way back.
    EXPECT_EQ(info.mScrobs.size(), info.mPool.size());
}

TEST_F(LayeredTest, LayersDrawTheirFramesWithTheirAlpha)
{
    TAnimation a;
    ::testing::internal::CaptureStderr();
    // Setting layer 3 first makes four layers and leaves layer 0 empty. Script frames count from 1
    // and are stored from 0, so lframe(3, 2) stores 1.
    PlayScript(a,
               "layered() setLayer(3, \"lay/top.anm\") lframe(3, 2) lalpha(3, 0.5)\n"
               "setLayer(1, \"lay/base.anm\") lframe(1, 1) setLayer(2, \"lay/base.anm\") clearLayer(2)\n"
               "lframe(0, 2) reference(\"lay/top.anm\") ok = 1");
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The frame for the empty layer 0 is stored with an assertion.
    const size_t at = log.find("ASSERT(mData->LayerInfo()");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_TRUE(asserttest::IsAssertionLine(log.substr(at, log.find('\n', at) - at),
                                            "mData->LayerInfo()->mLayers[layer]", "animationlayers.cpp"));
    EXPECT_EQ(Global(a, "ok"), 1);
    Info* info = a.GetData()->mLayers;
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->mLayers.size(), 4u);
    EXPECT_FALSE(info->mLayers[0]);
    EXPECT_EQ(info->mLayerFrames[0], 1);  // stored on an empty layer anyway
    EXPECT_FALSE(info->mLayers[2]);
    EXPECT_EQ(info->mLayerFrames[2], 0);
    EXPECT_EQ(info->mLayerAlphas[2], 1.0f);
    EXPECT_EQ(info->mLayerFrames[3], 1);
    EXPECT_TRUE(info->GetAsset("lay/top.anm::"));
    ASSERT_TRUE(mPlatform->Begin2d());
    a.Draw(30, 40, 0.8f, 1, 0, 0);
    // Its own frame, then layers 1 and 3.
    ASSERT_EQ(Recorded().sprites.size(), 3u);
    // The draw's alpha multiplies the layer's own: 0.8 * 1 = 0.8 for layer 1 and 0.8 * 0.5 = 0.4
    // for layer 3.
    EXPECT_FLOAT_EQ(Recorded().sprites[1].alpha, 0.8f);
    EXPECT_FLOAT_EQ(Recorded().sprites[2].alpha, 0.4f);
    EXPECT_EQ(Recorded().sprites[2].position.x, 30);
    EXPECT_EQ(info->mLayers[3]->GetCurrentFrame(), 1);
}

TEST_F(LayeredTest, SizesThatWrapOrRunIntoBillionsAreRefused)
{
    // As a 32-bit index, -1 becomes 4294967295, and the count one above it wraps to 0. A layer
    // number given as a string is refused too, though Lua could convert it.
    const char* bad[] = {
        "layered() setLayer(4294967295, \"lay/top.anm\") ok = 1",
        "layered() setLayer(-1, \"lay/top.anm\") ok = 1",
        "layered() setLayer(3000000000, \"lay/top.anm\") ok = 1",
        "layered() AllocateScrobs(2000000000) ok = 1",
        "layered() setLayer(\"1\", \"lay/top.anm\") ok = 1",
    };
    for (const char* body : bad) {
        TAnimation a;
        PlayScript(a, body);
        EXPECT_EQ(Global(a, "ok"), -999) << body;
        Info* info = a.GetData()->mLayers;
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->mLayers.empty()) << body;
        EXPECT_TRUE(info->mPool.empty()) << body;
    }
    // Indices outside the layers write nothing.
    TAnimation a;
    // One layer exists, so only index 0 is valid. Unlike the refused sizes above, a wrong index
    // here does not end the script.
    PlayScript(a, "layered() setLayer(0, \"lay/top.anm\") lframe(5, 1) lalpha(-1, 0) clearLayer(1) ok = 1");
    EXPECT_EQ(Global(a, "ok"), 1);
    EXPECT_EQ(a.GetData()->mLayers->mLayers.size(), 1u);
}

// done() drops the script, but the layer state belongs to the animation's data, so the quad is
// still drawn.
TEST_F(LayeredTest, LayeredStateOutlivesStopAndDone)
{
    TAnimation a;
    PlayScript(a, "layered() AllocateScrobs(1) AddBitmap(1, \"lay/bm.png\") SetScrob(1, 0, 1, 2, 2) done()");
    EXPECT_EQ(a.GetScript(), nullptr);
    a.Stop();
    ASSERT_TRUE(mPlatform->Begin2d());
    a.Draw(0, 0, 1, 1, 0, 0);
    EXPECT_EQ(mDisplay.vertices.size(), 1u);
}

} // namespace
