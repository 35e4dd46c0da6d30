#ifndef QM_TEXTUREDATA_H
#define QM_TEXTUREDATA_H

#include "base/str.h"

#include <memory>

class TTexture;
class TVec2;
class TRect;
class TPoint;
struct TColor;

// The pixels of a texture, as the display keeps them. Made by the display
// handler (NewTextureData) for every texture; the texture owns it.
//
// 32-bit pixels are four bytes in memory: blue, green, red, alpha.
// Palettized surfaces hold one index byte per pixel.
class TTextureData {
public:
    TTextureData();
    virtual ~TTextureData();
    TTextureData(const TTextureData&) = delete;
    TTextureData& operator=(const TTextureData&) = delete;

    virtual void Release() = 0;
    virtual void Restore() = 0;
    // Loads the image (options after the last '?') and, when given, takes
    // the mask's red channel as alpha.
    virtual bool LoadFile(const char* name, const char* mask) = 0;
    // An empty surface of at least that size.
    virtual bool CreateSurface(int width, int height) = 0;
    // Unscaled copy to the screen (no destination) or into the destination.
    virtual void DrawFast(int x, int y, const TRect* source, std::shared_ptr<TTexture> destination) = 0;
    virtual void Draw(float x, float y, float alpha, float scale, const TRect* source) = 0;
    // matrix: null, or a 2 by 2 matrix (m0, m1, m2, m3) applied about the
    // first corner.
    virtual void DrawSprite(const TVec2& position, float alpha, float scaleX, float scaleY, float rotation,
                            const TVec2* centre, const TColor& color, int flags, float* matrix,
                            const TRect* source) = 0;
    virtual void Clear() = 0;
    virtual bool Lock(unsigned char** pixels, int* width, int* height, int* pitch) = 0;
    virtual void Unlock() = 0;
    // Unlock when only the rectangle (surface pixels) changed; the surface
    // may take just that part.
    virtual void UnlockRect(const TRect& changed);
    // Copies rectangles of the surface to the screen, texel for pixel,
    // blended by their alpha, in order and regardless of the clip
    // rectangle: sources[i] lands with its top-left corner on positions[i].
    // False when the surface cannot (nothing is drawn).
    virtual bool DrawCopies(const TRect* sources, const TPoint* positions, int count);
    virtual void InternalSize(TPoint* size) = 0;
    virtual void LoadPalette(str name) = 0;

    // Handles the textures are registered under; suffixes come in the order
    // ":a", ":m", ":s", then ":tex". The first form turns backslashes into
    // slashes, the second keeps the names as they are.
    static str TextureHandle(str name, bool alpha, bool mipmap, bool simple);
    static str TextureHandle(str image, str mask, bool mipmap, bool simple);

    str mName;      // resolved path of the image; empty for blank surfaces
    str mMaskName;  // as requested; empty without a mask
    int mWidth;
    int mHeight;
    bool mbRenderTarget : 1;
    bool mbAlpha : 1;
    bool mbAlphaFromImage : 1;
    bool mbMipmap : 1;
    bool mbSimple : 1;
    bool mbSlow : 1;
    bool mbPalettized : 1;
};

#endif
