// Layered mode of animations: layers of other animated textures and sprite
// objects (scrobs) drawn as quads.

#include "anim/animatedtexture.h"
#include "anim/animation.h"
#include "anim/animationdata.h"
#include "base/debug.h"
#include "script/luabind.h"
#include "script/luatable.h"
#include "platform/platform.h"
#include "base/point.h"
#include "base/rect.h"
#include "gl/texture.h"
#include "gl/vertexset.h"

#include "lauxlib.h"
#include "lua.h"

#include <algorithm>

namespace {

// Makes a method of object callable from Lua under a global name. Only the pointer is stored, so
// object must live as long as the closure can be called, or cut it first.
template <class O, class M>
void Publish(lua_State* L, const char* name, O* object, M method)
{
    lua_pushstring(L, name);
    lua_pushdirectclosure(L, object, method, 0);
    lua_settable(L, LUA_GLOBALSINDEX);
}

// Works on its own copy of the name, so the caller's string keeps its backslashes.
str Slashed(str name)
{
    name.replace("\\", "/", str::kReplaceAll, 0);
    return name;
}

// Checks against the layers that exist now, a number that SetLayer raises, and not against
// kMaxLayers. The negative case is tested before the cast to an unsigned type. A valid index may
// still refer to an empty layer.
bool ValidLayer(const TAnimationData::LayeredAnimationInfo* info, int layer, const char* what)
{
    if (layer >= 0 && static_cast<size_t>(layer) < info->mLayers.size())
        return true;
    WriteDbg("%s: no layer %d", what, layer);
    return false;
}

// The natives that refuse bad sizes with a Lua error.
int LuaSetLayer(lua_State* L);

} // namespace

// Corners of a unit square as two triangles, (0,0) (1,0) (0,1) and (1,0) (1,1) (0,1), which share
// a diagonal. MakeQuad2d uses them both for positions and for texture coordinates.
const TVec2 TAnimationData::sOffsets[6] = {TVec2(0, 0), TVec2(1, 0), TVec2(0, 1),
                                           TVec2(1, 0), TVec2(1, 1), TVec2(0, 1)};

// Orders by layer and then by pool index. The index is unique, so two objects never compare as
// equal. An object's layer must not change while it is in mDrawOrder, or it could no longer be
// found there.
bool TAnimationData::ScrobCompare::operator()(const Scrob* a, const Scrob* b) const
{
    if (a->layer != b->layer)
        return a->layer < b->layer;
    return a->poolIndex < b->poolIndex;
}

// --- the layered state -------------------------------------------------------

TAnimationData::LayeredAnimationInfo::LayeredAnimationInfo() {}

// InitLayered binds natives straight to this object, so they are cut before it goes away.
TAnimationData::LayeredAnimationInfo::~LayeredAnimationInfo() { lua_cutdirectclosures(this); }

// Adds objects to the pool and lists them as free. mScrobs, mById and mDrawOrder keep pointers
// into mPool, so its container must not move elements when it grows.
void TAnimationData::LayeredAnimationInfo::AllocateScrobs(int count)
{
    if (count <= 0)
        return;
    // The pool grows only here and never past the limit, so the subtraction cannot wrap.
    if (static_cast<size_t>(count) > kMaxScrobs - mPool.size()) {
        WriteDbg("AllocateScrobs: %d more sprite objects would pass the limit of %d", count, kMaxScrobs);
        return;
    }
    for (int i = 0; i < count; ++i) {
        mPool.emplace_back();
        Scrob& s = mPool.back();
        s.poolIndex = static_cast<int>(mPool.size()) - 1;
        mScrobs.push_back(&s);
    }
}

int TAnimationData::LayeredAnimationInfo::LuaAllocateScrobs(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TNUMBER)
        return qmbind::BadArgument(L, 1);
    const double count = lua_tonumber(L, 1);
    // The comparison is done on the double, before any cast, because converting a number that does
    // not fit an int is undefined. The message caps the value for the same reason.
    if (count > static_cast<double>(kMaxScrobs - mPool.size()))
        return luaL_error(L, "AllocateScrobs: %d sprite objects are more than the pool may hold (%d)",
                          count > 2147483647.0 ? 2147483647 : static_cast<int>(count), kMaxScrobs);
    // Negative numbers and NaN fail the test and become 0, which allocates nothing.
    AllocateScrobs(count > 0 ? static_cast<int>(count) : 0);
    return 0;
}

// Gives the id a bitmap, layer and size, taking a free object when the id is new. Alpha goes back
// to 1, but the rows and position are untouched, so a reused object keeps its former transform
// until MoveScrob sets another.
void TAnimationData::LayeredAnimationInfo::SetScrob(int id, int layer, int bitmap, float width, float height)
{
    Scrob* s = nullptr;
    auto found = mById.find(id);
    if (found != mById.end()) {
        s = found->second;
        // Taken out before the layer changes, because the sort order depends on it, and inserted
        // again at the end.
        mDrawOrder.erase(s);
    } else {
        QM_ASSERT_AT(!mScrobs.empty(), "!mScrobs.empty()", __FILE__, __LINE__);
        if (mScrobs.empty())
            return;
        // Free objects are taken from the back. After AllocateScrobs(3) the first new id gets pool
        // index 2 and the second index 1, so within one layer the second is drawn first and lies
        // beneath.
        s = mScrobs.back();
        mScrobs.pop_back();
        mById[id] = s;
    }
    s->bitmap = bitmap;
    s->layer = layer;
    s->alpha = 1.0f;
    s->size = TVec2(width, height);
    mDrawOrder.insert(s);
}

// Table entries 1 to 4 fill the two rows, and 5 and 6 the position. The second arguments together
// spell the identity transform 1 0 0 1 0 0. The sort order does not use these fields, so the
// object can stay in mDrawOrder. An unknown id or a null table is ignored.
void TAnimationData::LayeredAnimationInfo::MoveScrob(int id, TLuaTable* transform)
{
    auto found = mById.find(id);
    if (found == mById.end() || !transform)
        return;
    Scrob* s = found->second;
    s->row1 = TVec2(static_cast<float>(transform->GetNumber(1, 1)), static_cast<float>(transform->GetNumber(2, 0)));
    s->row2 = TVec2(static_cast<float>(transform->GetNumber(3, 0)), static_cast<float>(transform->GetNumber(4, 1)));
    s->position =
        TVec2(static_cast<float>(transform->GetNumber(5, 0)), static_cast<float>(transform->GetNumber(6, 0)));
}

// The value is stored as given and limited to 0 to 1 only when the quad is built.
void TAnimationData::LayeredAnimationInfo::SetScrobAlpha(int id, float alpha)
{
    auto found = mById.find(id);
    if (found != mById.end())
        found->second->alpha = alpha;
}

// Returns the object to the free list, where the next new id picks it up first. The map entry is
// erased last because found is needed until then.
void TAnimationData::LayeredAnimationInfo::RemoveScrob(int id)
{
    auto found = mById.find(id);
    if (found == mById.end())
        return;
    mDrawOrder.erase(found->second);
    mScrobs.push_back(found->second);
    mById.erase(found);
}

void TAnimationData::LayeredAnimationInfo::RemoveAll()
{
    // RemoveScrob erases the map entry, so the loop takes the first one afresh each time instead
    // of holding an iterator. The pool keeps its size, and bitmaps and layers stay.
    while (!mById.empty())
        RemoveScrob(mById.begin()->first);
}

// --- the record's part -------------------------------------------------------

TAnimationData::LayeredAnimationInfo* TAnimationData::LayerInfo()
{
    // Created on first use. Until then mLayers is null, which is how the drawing code tells that
    // there is nothing layered to draw.
    if (!mLayers)
        mLayers = new LayeredAnimationInfo;
    return mLayers;
}

// The names are relative to the folder of the last script path that had one. A bitmap that could
// not be loaded is stored as null and skipped in drawing, and an id used before is overwritten.
void TAnimationData::AddBitmap(int id, str image, str mask)
{
    LayeredAnimationInfo* info = LayerInfo();
    std::shared_ptr<TTexture> bitmap = mask.length() ? TTexture::GetMerged(mFolder + image, mFolder + mask, 0)
                                                     : TTexture::Get(mFolder + image, 0);
    info->mBitmaps[id] = bitmap;
}

void TAnimationData::MakeQuad2d(TTransformedLitVert* vertices, const Scrob* scrob, const TVec2& origin,
                                const TVec2& uvScale, const TVec2& offset)
{
    // Alpha above 1 or below 0 is clamped, not wrapped in its low byte.
    const float alpha = std::min(1.0f, std::max(0.0f, scrob->alpha));
    // The fraction is cut off: 0.5 * 255 = 127.5 gives 127, and 1 gives 255.
    const unsigned char a = static_cast<unsigned char>(static_cast<int>(alpha * 255.0f));
    for (int i = 0; i < 6; ++i) {
        const TVec2& c = sOffsets[i];
        // Subtracting 0.5 centres the quad on its own origin, so the rows turn and scale it about
        // its middle. A width of 100 runs from -50 to 50.
        const float lx = (c.x - 0.5f) * scrob->size.x + offset.x;
        const float ly = (c.y - 0.5f) * scrob->size.y + offset.y;
        TTransformedLitVert& v = vertices[i];
        // The half-unit shift comes after the transform, so it is neither scaled nor turned. With
        // size 100 by 50, identity rows, position (200, 100) and origin (0, 0), the first corner
        // lands at (149.5, 74.5).
        v.x = lx * scrob->row1.x + ly * scrob->row2.x + scrob->position.x - 0.5f + origin.x;
        v.y = lx * scrob->row1.y + ly * scrob->row2.y + scrob->position.y - 0.5f + origin.y;
        v.z = 0.1f;
        v.rhw = 0.5f;
        v.diffuse = TColor32(255, 255, 255, a);
        v.specular = TColor32(0, 0, 0, 255);
        // Limits the coordinates to the part of the texture that the image fills: with a scale of
        // 1.28 the right edge is at 1 / 1.28 = 0.78125.
        v.u = c.x / uvScale.x;
        v.v = c.y / uvScale.y;
    }
}

// Draws the texture layers by rising index and then the sprite objects over them. mLayers must not
// be null, which DrawChildren checks before the call.
void TAnimationData::DrawLayers(float x, float y, float alpha, float scale, float rotation, int flags)
{
    LayeredAnimationInfo* info = mLayers;
    for (size_t i = 0; i < info->mLayers.size(); ++i) {
        const std::shared_ptr<TAnimatedTexture>& layer = info->mLayers[i];
        if (!layer)
            continue;
        // Frames are kept per layer and set right before the draw, so two layers that share one
        // texture can show different frames.
        layer->SetCurrentFrame(info->mLayerFrames[i]);
        layer->DrawSprite(x, y, alpha * info->mLayerAlphas[i], scale, rotation, flags);
    }
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform)
        return;
    platform->SetFilteringMode(TPlatform::kFilterLinear);
    TRect viewport;
    platform->GetViewport(&viewport);
    // The vertices are already in screen coordinates, so the viewport's corner has to be added by
    // hand.
    const TVec2 origin(x + viewport.left, y + viewport.top);
    for (const Scrob* s : info->mDrawOrder) {
        auto found = info->mBitmaps.find(s->bitmap);
        if (found == info->mBitmaps.end() || !found->second)
            continue;
        const std::shared_ptr<TTexture>& bitmap = found->second;
        TVec2 uvScale(1, 1);
        // Starts out as the bitmap's own size, so the scale remains 1 unless the internal size is
        // reported as different.
        TPoint internal(bitmap->GetWidth(), bitmap->GetHeight());
        bitmap->GetInternalSize(&internal);
        // An image 100 wide in a texture 128 wide gives 1.28. The width test avoids a division by
        // zero.
        if (internal.x != bitmap->GetWidth() && bitmap->GetWidth() > 0)
            uvScale.x = static_cast<float>(internal.x) / static_cast<float>(bitmap->GetWidth());
        if (internal.y != bitmap->GetHeight() && bitmap->GetHeight() > 0)
            uvScale.y = static_cast<float>(internal.y) / static_cast<float>(bitmap->GetHeight());
        platform->SetTexture(bitmap);
        TTransformedLitVert vertices[6];
        MakeQuad2d(vertices, s, origin, uvScale, TVec2(0, 0));
        TVertexSet set(vertices, 6);
        platform->DrawVertices(TPlatform::kDrawTriangles, set);
    }
}

// --- TAnimation's layered operations -------------------------------------------

void TAnimation::InitLayered()
{
    // The natives below go into the state of the current host, so one must exist first. The
    // layered state belongs to the animation and not to the host, so a second call for a new host
    // finds the earlier layers and objects still there.
    if (!mData->mScript)
        NewScript();
    TAnimationData::LayeredAnimationInfo* info = mData->LayerInfo();
    lua_State* L = mData->mScript->GetState();
    Publish(L, "reference", this, &TAnimation::ReferenceImage);
    // Published as a plain C closure with the animation as its upvalue, so that LuaSetLayer can
    // check the raw arguments and raise a Lua error before SetLayer sees them.
    lua_pushstring(L, "setLayer");
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &LuaSetLayer, 1);
    lua_settable(L, LUA_GLOBALSINDEX);
    Publish(L, "lframe", this, &TAnimation::SetLayerFrame);
    Publish(L, "clearLayer", this, &TAnimation::ClearLayer);
    Publish(L, "lalpha", this, &TAnimation::SetLayerAlpha);
    Publish(L, "AddBitmap", mData, &TAnimationData::AddBitmap);
    Publish(L, "AllocateScrobs", info, &TAnimationData::LayeredAnimationInfo::LuaAllocateScrobs);
    Publish(L, "SetScrob", info, &TAnimationData::LayeredAnimationInfo::SetScrob);
    Publish(L, "MoveScrob", info, &TAnimationData::LayeredAnimationInfo::MoveScrob);
    Publish(L, "SetScrobAlpha", info, &TAnimationData::LayeredAnimationInfo::SetScrobAlpha);
    Publish(L, "RemoveScrob", info, &TAnimationData::LayeredAnimationInfo::RemoveScrob);
    Publish(L, "RemoveAll", info, &TAnimationData::LayeredAnimationInfo::RemoveAll);
}

void TAnimation::ReferenceImage(const char* name)
{
    std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(mData->mFolder + name, str(), str());
    // The file is looked up in the script's folder, but the asset key leaves the folder out:
    // "hero\walk" is registered as "hero/walk::".
    if (texture)
        mData->LayerInfo()->AddAsset(Slashed(str(name)) + "::", texture);
}

// Puts an animated texture into a layer and adds layers as needed. A replaced layer keeps its
// frame and alpha, and a texture that cannot be loaded leaves the layer empty.
void TAnimation::SetLayer(unsigned int index, const char* name)
{
    TAnimationData::LayeredAnimationInfo* info = mData->LayerInfo();
    if (index >= static_cast<unsigned int>(TAnimationData::kMaxLayers)) {
        WriteDbg("setLayer: layer %u is beyond the limit of %d", index, TAnimationData::kMaxLayers);
        return;
    }
    if (info->mLayers.size() <= index) {
        // The three lists share one index and must stay equally long. Index 3 on an empty state
        // makes four layers, of which 0 to 2 hold no texture and are skipped in drawing.
        info->mLayers.resize(index + 1);
        info->mLayerFrames.resize(index + 1, 0);
        info->mLayerAlphas.resize(index + 1, 1.0f);
    }
    info->mLayers[index] = TAnimatedTexture::Get(mData->mFolder + name, str(), str());
}

void TAnimation::SetLayerFrame(int layer, int frame)
{
    TAnimationData::LayeredAnimationInfo* info = mData->LayerInfo();
    if (!ValidLayer(info, layer, "lframe"))
        return;
    QM_ASSERT_AT(info->mLayers[static_cast<size_t>(layer)], "mData->LayerInfo()->mLayers[layer]",
                 __FILE__, __LINE__);
    // Scripts count frames from 1 and the texture from 0, so 1 is stored as 0. The upper end is
    // not checked here.
    info->mLayerFrames[static_cast<size_t>(layer)] = frame - 1;
}

void TAnimation::ClearLayer(int layer)
{
    TAnimationData::LayeredAnimationInfo* info = mData->LayerInfo();
    if (!ValidLayer(info, layer, "clearLayer"))
        return;
    // The entry is emptied and not erased, so the layers above it keep their indices.
    info->mLayers[static_cast<size_t>(layer)].reset();
    info->mLayerFrames[static_cast<size_t>(layer)] = 0;
    info->mLayerAlphas[static_cast<size_t>(layer)] = 1.0f;
}

void TAnimation::SetLayerAlpha(int layer, double alpha)
{
    TAnimationData::LayeredAnimationInfo* info = mData->LayerInfo();
    if (!ValidLayer(info, layer, "lalpha"))
        return;
    // DrawLayers multiplies this with the alpha of the whole draw, and the value is not limited
    // here.
    info->mLayerAlphas[static_cast<size_t>(layer)] = static_cast<float>(alpha);
}

namespace {

// setLayer(index, name): the index is refused with a Lua error when it wraps
// or asks for more layers than an animation may have.
int LuaSetLayer(lua_State* L)
{
    // The animation that InitLayered stored with the closure.
    TAnimation* animation = static_cast<TAnimation*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (lua_type(L, 1) != LUA_TNUMBER)
        return qmbind::BadArgument(L, 1);
    if (lua_type(L, 2) != LUA_TSTRING)
        return qmbind::BadArgument(L, 2);
    const double index = lua_tonumber(L, 1);
    // Written as a negated test so that NaN, which fails any comparison, is refused too. Past this
    // point the cast is within range, and a fraction is cut off: 1.5 means layer 1.
    if (!(index >= 0) || index >= TAnimationData::kMaxLayers)
        return luaL_error(L, "setLayer: layer %f is outside 0 to %d", index, TAnimationData::kMaxLayers - 1);
    animation->SetLayer(static_cast<unsigned int>(index), lua_tostring(L, 2));
    return 0;
}

} // namespace
