#ifndef QM_GLTEXTUREDATA_H
#define QM_GLTEXTUREDATA_H

#include "gl/texturedata.h"

#include <cstdint>
#include <map>
#include <memory>

// The OpenGL texture surface. Pixels live in a GL texture (square, a power
// of two on a side, first row the image's top row) or, for "slow" surfaces
// (animation sheets, palettized images, simple images wider than the
// display), in system memory, rows of the surface width.
//
// The decoded image is kept for Lock and for palette expansion.
class TGLTextureData : public TTextureData {
public:
    TGLTextureData();
    ~TGLTextureData() override;

    void Release() override;
    void Restore() override;
    bool LoadFile(const char* name, const char* mask) override;
    bool CreateSurface(int width, int height) override;
    void DrawFast(int x, int y, const TRect* source, std::shared_ptr<TTexture> destination) override;
    void Draw(float x, float y, float alpha, float scale, const TRect* source) override;
    void DrawSprite(const TVec2& position, float alpha, float scaleX, float scaleY, float rotation,
                    const TVec2* centre, const TColor& color, int flags, float* matrix,
                    const TRect* source) override;
    void Clear() override;
    bool Lock(unsigned char** pixels, int* width, int* height, int* pitch) override;
    void Unlock() override;
    void UnlockRect(const TRect& changed) override;
    // Batched quads sampled nearest, blended by source alpha.
    bool DrawCopies(const TRect* sources, const TPoint* positions, int count) override;
    void InternalSize(TPoint* size) override;
    void LoadPalette(str name) override;

    // By the display's render-target operations.
    bool BeginRenderTarget();
    void EndRenderTarget();
    // Fills the rectangle (clipped to the surface) with the colour.
    void FillRect(int left, int top, int right, int bottom, const TColor& color);

    // The copy paths of DrawFast: system memory to the screen, system
    // memory into a texture, palette indices into a texture, texture into
    // texture. Clipped to the destination.
    void DrawSFB(int x, int y, const TRect& source);
    void DrawSV(int x, int y, const TRect& source, std::shared_ptr<TTexture> destination);
    void DrawSPV(int x, int y, const TRect& source, std::shared_ptr<TTexture> destination);
    void DrawVV(int x, int y, const TRect& source, std::shared_ptr<TTexture> destination);

    // Inspection.
    bool InVideoMemory() const { return mTexture != kNoTexture; }
    bool InSystemMemory() const { return mSystemRamTexture != nullptr; }
    unsigned TextureName() const { return mTexture; }
    int SurfaceWidth() const { return mSurfaceWidth; }
    int SurfaceHeight() const { return mSurfaceHeight; }
    int PadX() const { return mPadX; }
    int PadY() const { return mPadY; }
    // The palette in use (256 entries of blue, green, red, alpha), or null.
    const unsigned char* CurrentPalette() const { return mCurrentPalette; }
    const unsigned char* Palette(const str& name) const;

    // A vertex of the quads: texture u, v; colour; normal; position.
    struct TGLVertextTCNV {
        float u, v;
        float r, g, b, a;
        float nx, ny, nz;
        float x, y, z;
    };
    // The quad builder of Draw and DrawSprite (with its guard band).
    static void CreateVertsFromRect(float left, float top, float right, float bottom, float alpha, float scale,
                                    float ul, float vt, float ur, float vb, const TColor& color,
                                    const float* matrix, TGLVertextTCNV out[4]);

private:
    static const unsigned kNoTexture = 0xFFFFFFFFu;

    void DrawQuad(const TGLVertextTCNV* quad, bool blend);
    void FreeDecoded();
    bool Decode(const char* path, const str& paletteFile);
    void Upload(const unsigned char* pixels, int rowLength, int x, int y, int width, int height);

    unsigned mTexture;
    int mLevel;
    int mSurfaceWidth;
    int mSurfaceHeight;
    int mPadX;
    int mPadY;
    uint32_t* mLockBuffer;
    unsigned char* mSystemRamTexture;
    std::map<str, std::unique_ptr<unsigned char[]>> mPalettes;
    unsigned char* mCurrentPalette;
    unsigned char* mDecoded;
    unsigned char* mImagePalette;
    int mDecodedSide;
    bool mDecodedByPng;  // which reader frees the decoded image
};

#endif
