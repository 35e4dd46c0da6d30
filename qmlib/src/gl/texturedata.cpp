/*
 * Gives texture data its starting values and default behaviour, and builds the handles under which
 * loaded textures are shared.
 */
#include "gl/texturedata.h"

TTextureData::TTextureData()
    : mWidth(0), mHeight(0), mbRenderTarget(false), mbAlpha(false), mbAlphaFromImage(false), mbMipmap(false),
      mbSimple(false), mbSlow(false), mbPalettized(false)
{
}

void TTextureData::UnlockRect(const TRect&)
{
    // The default ignores the rectangle and unlocks the whole surface.
    Unlock();
}

bool TTextureData::DrawCopies(const TRect*, const TPoint*, int)
{
    return false;
}

TTextureData::~TTextureData() {}

str TTextureData::TextureHandle(str name, bool alpha, bool mipmap, bool simple)
{
    // Suffixes have a fixed order, so equal options give equal handles: "hero" with alpha and
    // mipmap becomes "hero:a:m:tex".
    str handle = name;
    handle.replace("\\", "/", 2, 0);
    if (alpha)
        handle += ":a";
    if (mipmap)
        handle += ":m";
    if (simple)
        handle += ":s";
    handle += ":tex";
    return handle;
}

str TTextureData::TextureHandle(str image, str mask, bool mipmap, bool simple)
{
    str handle = image + ":" + mask;
    if (mipmap)
        handle += ":m";
    if (simple)
        handle += ":s";
    handle += ":tex";
    return handle;
}
