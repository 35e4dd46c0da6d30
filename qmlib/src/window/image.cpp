/*
 * Shows a texture as a window sized to fit it. SetTexture sets the size from texture and scale,
 * and Draw sends each dirty rectangle to UpdateRect, which picks the drawing call.
 */
#include "window/image.h"

#include "platform/platform.h"
#include "gl/texture.h"

#include <vector>

QTYPEIMPL(TImage, TWindow)

TImage::TImage(bool cacheable) : mScale(1), mAlpha(1)
{
    if (cacheable)
        mFlags |= kCacheable;
}

TImage::~TImage() {}

void TImage::SetTexture(std::shared_ptr<TTexture> texture, float scale)
{
    // An unnamed image takes its texture's name; a name already set is kept.
    if (mName.length() == 0 && texture)
        mName = texture->GetName();
    mTexture = texture;
    mScale = scale;
    if (mTexture) {
        // Adding 0.5 rounds to nearest: 101 pixels at scale 0.5 give 51.
        const int w = static_cast<int>(static_cast<float>(mTexture->GetWidth()) * scale + 0.5f);
        const int h = static_cast<int>(static_cast<float>(mTexture->GetHeight()) * scale + 0.5f);
        SetWindowSize(w, h);
    }
}

void TImage::Draw()
{
    if (!mTexture)
        return;
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform || !platform->Begin2d())
        return;
    TPoint origin(mRect.left, mRect.top);
    if (mParent)
        mParent->ClientToScreen(&origin);
    // A copy: drawing must not see the list change under it.
    const std::vector<TRect> dirty = *GetDirtyRectangles();
    // No dirty rectangles means that the whole client area is drawn.
    if (dirty.empty()) {
        TRect all;
        GetClientRect(&all);
        UpdateRect(origin, all);
    } else {
        for (const TRect& r : dirty)
            UpdateRect(origin, r);
    }
    platform->End2d();
}

void TImage::UpdateRect(TPoint origin, const TRect& rect)
{
    if (!mTexture)
        return;
    const int x = origin.x + rect.left;
    const int y = origin.y + rect.top;
    // The plain DrawFast is used when no blending is needed; for a simple texture, scale alone
    // does not call for Draw.
    if ((!mTexture->IsSimple() && mScale != 1.0f) || mAlpha != 1.0f || mTexture->HasAlpha())
        mTexture->Draw(static_cast<float>(x), static_cast<float>(y), mAlpha, mScale, &rect);
    else
        mTexture->DrawFast(x, y, &rect, nullptr);
}
