/*
 * Presents textures as shared assets on top of a TTextureData object made by the display handler.
 * Get, GetSimple and GetMerged turn names and options into a handle, and Fetch returns the live
 * asset under that handle or registers a new one and loads it. Create and
 * CreateRenderTargetTexture register their texture under a handle formed from its own address.
 * Drawing calls first check that the platform is between Begin2d and End2d, then forward to the
 * data object. Without a display handler there is no data object, and the calls do nothing or
 * return zero, false or null.
 */
#include "gl/texture.h"

#include "asset/assetmanager.h"
#include "asset/assetmap.h"
#include "base/color.h"
#include "base/debug.h"
#include "gl/displayhandler.h"
#include "platform/platform.h"
#include "base/rect.h"
#include "gl/texturedata.h"
#include "base/vec2.h"

#include <algorithm>

namespace {

const TColor kWhite(1, 1, 1, 1);

} // namespace

// The function's own address serves as the class identifier, which differs from that of other
// functions without any central list of numbers.
std::intptr_t TTexture::ClassId() { return reinterpret_cast<std::intptr_t>(&TTexture::ClassId); }

bool TTexture::IsKindOf(std::intptr_t id) const
{
    // The base class is asked as well, so a texture also answers to the identifiers its base
    // accepts.
    return id == ClassId() || TAsset::IsKindOf(id);
}

TTexture::TTexture() : mData(nullptr)
{
    // Without a platform or display handler mData stays null, so methods that use it test it
    // first.
    TPlatform* platform = TPlatform::GetInstance();
    TDisplayHandler* display = platform ? platform->GetDisplayHandler() : nullptr;
    if (display)
        mData = display->NewTextureData();
}

TTexture::~TTexture()
{
    // A texture without a name takes the entry under its address out of the manager. The address
    // may be used again by a later texture, which would then form the same handle.
    if (!mData || mData->mName.length() == 0)
        TAssetManager::GetInstance()->RemoveAsset(OwnHandle());
    delete mData;
}

str TTexture::OwnHandle() const
{
    // InternalNew and the destructor must get the same text, so it depends on the address alone:
    // an object at 0x1a2b0 gives "1a2b0:tex:r".
    return str::getFormatted("%lx:tex:r", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(this)));
}

void TTexture::Release()
{
    if (mData)
        mData->Release();
}

void TTexture::Restore()
{
    if (mData)
        mData->Restore();
}

std::shared_ptr<TTexture> TTexture::InternalGet(str handle)
{
    std::shared_ptr<TAsset> asset = TAssetManager::GetInstance()->GetAsset(handle);
    // The cast is unchecked, so the kind is tested first; an asset of another kind under this
    // handle counts as not found.
    if (asset && asset->IsKindOf(ClassId()))
        return std::static_pointer_cast<TTexture>(asset);
    return nullptr;
}

std::shared_ptr<TTexture> TTexture::InternalNew(str handle)
{
    std::shared_ptr<TTexture> texture(new TTexture);
    // An empty handle stands for a texture that no name can find, so its own address is used
    // instead.
    TAssetManager::GetInstance()->AddAsset(handle.length() ? handle : texture->OwnHandle(), texture);
    return texture;
}

std::shared_ptr<TTexture> TTexture::Fetch(str handle, str image, str mask, int flags, bool simple)
{
    // A live texture is returned as it is; image, mask and flags are not looked at then.
    if (std::shared_ptr<TTexture> live = InternalGet(handle))
        return live;
    std::shared_ptr<TTexture> texture = InternalNew(handle);
    TTextureData* data = texture->mData;
    if (!data)
        return nullptr;
    // The first match wins: a mask forces alpha, then simple, then kAlpha before kNoAlpha. With
    // none of them the image itself decides.
    if (mask.length()) {
        data->mbAlpha = true;
    } else if (simple) {
        data->mbSimple = true;
        data->mbAlphaFromImage = true;
    } else if (flags & kAlpha) {
        data->mbAlpha = true;
    } else if (flags & kNoAlpha) {
        data->mbAlpha = false;
    } else {
        data->mbAlphaFromImage = true;
    }
    data->mbMipmap = (flags & kMipmap) != 0;
    // LoadFile receives only the two names, so the choices above can reach it only through the
    // fields of data and must be set before.
    if (!data->LoadFile(image.c_str(), mask.length() ? mask.c_str() : nullptr))
        return nullptr;
    return texture;
}

std::shared_ptr<TTexture> TTexture::Get(str name, int flags)
{
    return Fetch(TTextureData::TextureHandle(name, (flags & kAlpha) != 0, (flags & kMipmap) != 0, false), name,
                 str(), flags, false);
}

std::shared_ptr<TTexture> TTexture::GetSimple(str name)
{
    // The simple marker in the handle keeps this texture apart from the one Get loads from the
    // same name.
    return Fetch(TTextureData::TextureHandle(name, false, false, true), name, str(), 0, true);
}

std::shared_ptr<TTexture> TTexture::GetMerged(str image, str mask, int flags)
{
    // Without a mask this is a plain Get with alpha forced. Either way only the kMipmap bit of
    // flags is used.
    if (mask.length() == 0)
        return Get(image, kAlpha | (flags & kMipmap));
    return Fetch(TTextureData::TextureHandle(image, mask, (flags & kMipmap) != 0, false), image, mask,
                 flags & kMipmap, false);
}

std::shared_ptr<TTexture> TTexture::Create(int width, int height, bool alpha)
{
    // The empty handle makes each call produce a new texture, never a shared one.
    std::shared_ptr<TTexture> texture = InternalNew(str());
    if (!texture->mData)
        return nullptr;
    texture->mData->mbAlpha = alpha;
    if (!texture->mData->CreateSurface(width, height))
        return nullptr;
    return texture;
}

std::shared_ptr<TTexture> TTexture::CreateRenderTargetTexture(int width, int height)
{
    std::shared_ptr<TTexture> texture = InternalNew(str());
    if (!texture->mData)
        return nullptr;
    // Both fields are set before CreateSurface, which is given only the size.
    texture->mData->mbRenderTarget = true;
    texture->mData->mbSimple = true;
    if (!texture->mData->CreateSurface(width, height))
        return nullptr;
    return texture;
}

bool TTexture::CheckDrawing(const char* expression, int line) const
{
    TPlatform* platform = TPlatform::GetInstance();
    // A missing platform counts as being outside 2D mode. The result is returned as well as
    // asserted, so the caller can skip the drawing.
    const bool in2d = platform && platform->In2d();
    QM_ASSERT_AT(in2d, expression, __FILE__, line);
    return in2d;
}

void TTexture::DrawSprite(float x, float y, float alpha, float scale, float rotation, int flags)
{
    // mData is tested first, so a texture without data returns quietly and raises no assertion.
    if (!mData ||
        !CheckDrawing("false&&\"Attempt to call TTexture::DrawSprite outside of Begin2d/End2d\"", __LINE__))
        return;
    // The single scale serves both axes; the centre and source are left null and the colour is
    // white.
    mData->DrawSprite(TVec2(x, y), alpha, scale, scale, rotation, nullptr, kWhite, flags, nullptr, nullptr);
}

void TTexture::DrawSprite(const TVec2& position, float alpha, float scale, float rotation, const TVec2* centre,
                          int flags)
{
    if (!mData ||
        !CheckDrawing("false&&\"Attempt to call TTexture::DrawSprite outside of Begin2d/End2d\"", __LINE__))
        return;
    mData->DrawSprite(position, alpha, scale, scale, rotation, centre, kWhite, flags, nullptr, nullptr);
}

void TTexture::DrawSprite(const TVec2& position, float alpha, float scaleX, float scaleY, float rotation,
                          const TVec2* centre, const TColor* color, int flags, const TRect* source)
{
    if (!mData ||
        !CheckDrawing("false&&\"Attempt to call TTexture::DrawSprite outside of Begin2d/End2d\"", __LINE__))
        return;
    // A null color means white.
    mData->DrawSprite(position, alpha, scaleX, scaleY, rotation, centre, color ? *color : kWhite, flags, nullptr,
                      source);
}

void TTexture::Draw(float x, float y, float alpha, float scale, const TRect* source)
{
    if (!mData || !CheckDrawing("false&&\"Attempt to call TTexture::Draw outside of Begin2d/End2d\"", __LINE__))
        return;
    mData->Draw(x, y, alpha, scale, source);
}

void TTexture::DrawFast(int x, int y, const TRect* source, std::shared_ptr<TTexture> destination)
{
    if (!mData ||
        !CheckDrawing("false&&\"Attempt to call TTexture::DrawFast outside of Begin2d/End2d\"", __LINE__))
        return;
    if (destination) {
        // A destination without data fails the check too, just like one whose alpha setting
        // differs.
        const bool same = destination->mData && destination->mData->mbAlpha == mData->mbAlpha;
        QM_ASSERT_AT(same,
                     "_dst->mData->mbAlpha == mData->mbAlpha && \"Alpha of source and destination must match in "
                     "DrawFast\"",
                     __FILE__, __LINE__);
    } else {
        QM_ASSERT_AT(!mData->mbAlpha,
                     "(!mData->mbAlpha) && \"DrawFast to the screen must be done from a surface without alpha.\"",
                     __FILE__, __LINE__);
    }
    TRect clamped;
    const TRect* from = nullptr;
    if (source) {
        // The source is cut to the texture: (-5, 0, 300, 50) on a 256 x 64 texture becomes (0, 0,
        // 256, 50). clamped is declared outside this block because from points to it until the
        // draw call.
        clamped = TRect(std::max(source->left, 0), std::max(source->top, 0), std::min(source->right, mData->mWidth),
                        std::min(source->bottom, mData->mHeight));
        from = &clamped;
    }
    mData->DrawFast(x, y, from, destination);
}

void TTexture::LoadPalette(str name)
{
    if (!mData)
        return;
    QM_ASSERT_AT(mData->mbPalettized,
                 "mData->mbPalettized && \"TTexture::LoadPalette can only be called on palettized textures!\"",
                 __FILE__, __LINE__);
    mData->LoadPalette(name);
}

int TTexture::GetWidth() const { return mData ? mData->mWidth : 0; }
int TTexture::GetHeight() const { return mData ? mData->mHeight : 0; }
bool TTexture::IsSimple() const { return mData && mData->mbSimple; }
bool TTexture::HasAlpha() const { return mData && mData->mbAlpha; }

str TTexture::GetName() const
{
    if (!mData)
        return str(".");
    // The dot is there even without a mask, so "hero" alone gives "hero."; a texture without data
    // gives just ".".
    return mData->mName + "." + mData->mMaskName;
}

void TTexture::GetInternalSize(TPoint* size) const
{
    // size is left untouched when there is no data object, so the caller should set it beforehand.
    if (mData && size)
        mData->InternalSize(size);
}

bool TTexture::Lock(unsigned char** pixels, int* width, int* height, int* pitch)
{
    // On false for want of data the four outputs have not been written.
    return mData && mData->Lock(pixels, width, height, pitch);
}

void TTexture::Unlock()
{
    if (mData)
        mData->Unlock();
}

void TTexture::Clear()
{
    if (mData)
        mData->Clear();
}

void RegisterTextureLoader()
{
    // Flags of 0 let the image decide about alpha and ask for no mipmaps.
    TAssetMap::SetLoader(TAssetMap::kTextureLoader,
                         [](const str& name) -> std::shared_ptr<TAsset> { return TTexture::Get(name, 0); });
}
