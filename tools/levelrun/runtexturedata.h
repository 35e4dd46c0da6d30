#ifndef LEVELRUN_RUNTEXTUREDATA_H
#define LEVELRUN_RUNTEXTUREDATA_H

#include "gl/texturedata.h"

#include <vector>

// The surface of a texture on the run display: it knows the image's size
// (read from the file's header) and keeps no pixels until someone locks it.
// Drawing does nothing.
class TRunTextureData : public TTextureData {
public:
    TRunTextureData() {}
    ~TRunTextureData() override {}

    void Release() override {}
    void Restore() override {}
    bool LoadFile(const char* name, const char* mask) override;
    bool CreateSurface(int width, int height) override;
    void DrawFast(int, int, const TRect*, std::shared_ptr<TTexture>) override {}
    void Draw(float, float, float, float, const TRect*) override {}
    void DrawSprite(const TVec2&, float, float, float, float, const TVec2*, const TColor&, int, float*,
                    const TRect*) override
    {
    }
    void Clear() override;
    bool Lock(unsigned char** pixels, int* width, int* height, int* pitch) override;
    void Unlock() override {}
    void InternalSize(TPoint* size) override;
    void LoadPalette(str) override {}

    // The width and height of a PNG or JPEG file; false when it is neither.
    static bool ImageSize(const char* path, int* width, int* height);

private:
    int mSurfaceWidth = 0;
    int mSurfaceHeight = 0;
    std::vector<unsigned char> mPixels;
};

#endif
