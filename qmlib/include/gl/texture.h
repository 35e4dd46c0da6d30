#ifndef QM_TEXTURE_H
#define QM_TEXTURE_H

#include "asset/asset.h"
#include "base/str.h"

#include <cstdint>
#include <memory>

class TTextureData;
class TVec2;
class TRect;
class TPoint;
struct TColor;

// An image drawn as sprites. Held only through std::shared_ptr; fetched by
// file name (options after a '?', see textureoptions.h), made blank by size,
// or made as a render target. Fetched textures are shared: the asset
// manager keeps a weak reference under a handle of the name and the
// request, so holders of the same request share one texture while any keeps
// it, and the file is loaded again after the last one lets go.
//
// Drawing is valid only between TPlatform::Begin2d and End2d; outside it
// logs an assertion and draws nothing. Sprite positions are relative to the
// current clip rectangle; Draw and DrawFast take screen positions.
class TTexture : public TAsset {
public:
    // Request flags of Get.
    enum { kMipmap = 1, kAlpha = 2, kNoAlpha = 4 };
    // Sprite flags.
    enum { kMirrorX = 1, kMirrorY = 2 };

    static std::intptr_t ClassId();
    bool IsKindOf(std::intptr_t id) const override;

    ~TTexture() override;
    void Release() override;
    void Restore() override;

    // Empty pointers on failure.
    static std::shared_ptr<TTexture> Get(str name, int flags = 0);
    static std::shared_ptr<TTexture> GetSimple(str name);
    static std::shared_ptr<TTexture> GetMerged(str image, str mask, int flags = 0);
    static std::shared_ptr<TTexture> Create(int width, int height, bool alpha);
    static std::shared_ptr<TTexture> CreateRenderTargetTexture(int width, int height);
    // The live texture registered under the handle, or empty.
    static std::shared_ptr<TTexture> InternalGet(str handle);
    // A new texture registered under the handle (its own "%x:tex:r" handle
    // when the handle is empty).
    static std::shared_ptr<TTexture> InternalNew(str handle);

    // Centred on (x, y), whole image, white.
    virtual void DrawSprite(float x, float y, float alpha, float scale, float rotation, int flags);
    virtual void DrawSprite(const TVec2& position, float alpha, float scale, float rotation, const TVec2* centre,
                            int flags);
    virtual void DrawSprite(const TVec2& position, float alpha, float scaleX, float scaleY, float rotation,
                            const TVec2* centre, const TColor* color, int flags, const TRect* source);
    virtual void Draw(float x, float y, float alpha, float scale, const TRect* source);
    virtual void DrawFast(int x, int y, const TRect* source, std::shared_ptr<TTexture> destination);
    virtual void LoadPalette(str name);

    int GetWidth() const;
    int GetHeight() const;
    bool IsSimple() const;
    bool HasAlpha() const;
    // The image's path, ".", and the mask's name.
    str GetName() const;
    void GetInternalSize(TPoint* size) const;
    bool Lock(unsigned char** pixels, int* width, int* height, int* pitch);
    void Unlock();
    void Clear();

    // The surface; null when the display made none.
    TTextureData* GetData() const { return mData; }
    // The handle blank textures and render targets are registered under.
    str OwnHandle() const;

protected:
    TTexture();

    TTextureData* mData;

private:
    static std::shared_ptr<TTexture> Fetch(str handle, str image, str mask, int flags, bool simple);
    bool CheckDrawing(const char* expression, int line) const;
};

// Makes the asset maps load textures by name (TTexture::Get(name, 0)).
void RegisterTextureLoader();

#endif
