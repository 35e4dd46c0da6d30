/*
 * Reads an image's size from its file header and hands out a plain memory buffer when a caller
 * locks the surface. LoadFile resolves the name and takes the size from ImageSize, while
 * CreateSurface takes it from its arguments. Either must succeed before Lock, which allocates the
 * pixels from the surface size. No image data is decoded, so a loaded picture locks as zeros at
 * first.
 */
#include "runtexturedata.h"

#include "base/point.h"
#include "platform/platform.h"
#include "platform/platformdata.h"

#include <cstdio>
#include <cstring>

namespace {

bool Contains(const str& s, const char* part)
{
    return s.find(str(part), str::kIgnoreCase) >= 0;
}

int Big16(const unsigned char* p)
{
    return p[0] << 8 | p[1];
}

int Big32(const unsigned char* p)
{
    // The unsigned cast keeps a top byte of 0x80 or more from shifting into int's sign bit; such a
    // size comes out negative and ImageSize rejects it.
    return static_cast<int>(static_cast<unsigned>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
}

} // namespace

bool TRunTextureData::ImageSize(const char* path, int* width, int* height)
{
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    unsigned char head[24];
    const size_t n = std::fread(head, 1, sizeof head, f);
    bool ok = false;
    // A PNG has 8 signature bytes, a 4-byte chunk length and "IHDR" at 12, so width is at 16 and
    // height at 20.
    if (n == sizeof head && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0) {
        *width = Big32(head + 16);
        *height = Big32(head + 20);
        ok = true;
    } else if (n >= 2 && head[0] == 0xFF && head[1] == 0xD8) {
        // Walk the JPEG's markers to its frame header.
        std::fseek(f, 2, SEEK_SET);
        unsigned char m[9];
        while (std::fread(m, 1, 4, f) == 4 && m[0] == 0xFF) {
            const int marker = m[1], length = Big16(m + 2);
            // C4, C8 and CC lie in the frame header range but are not frame headers.
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                if (std::fread(m, 1, 5, f) == 5) {
                    *height = Big16(m + 1);
                    *width = Big16(m + 3);
                    ok = true;
                }
                break;
            }
            // The length counts its own two bytes, already read: 16 means skipping 14 more. Below
            // 2 the walk would step backwards.
            if (length < 2 || std::fseek(f, length - 2, SEEK_CUR) != 0)
                break;
        }
    }
    std::fclose(f);
    return ok && *width > 0 && *height > 0;
}

bool TRunTextureData::LoadFile(const char* name, const char* mask)
{
    if (!name || !name[0])
        return false;
    str base(name);
    str options;
    const int q = base.find('?', str::kBackwards);
    if (q >= 0) {
        options = base.substr(q);
        base = base.substr(0, q);
    }
    TPlatform* platform = TPlatform::GetInstance();
    char path[TPlatformData::kPathSize];
    FILE* file = platform ? platform->OpenFile(base.c_str(), path) : nullptr;
    if (!file) {
        // Ends the recursion: "a?x" tries "a.png?x", then "a.jpg?x", and neither gets a second
        // extension.
        if (Contains(base, ".png") || Contains(base, ".jpg"))
            return false;
        return LoadFile((base + ".png" + options).c_str(), mask) || LoadFile((base + ".jpg" + options).c_str(), mask);
    }
    std::fclose(file);
    int w = 0, h = 0;
    if (!ImageSize(path, &w, &h))
        return false;
    mName = path;
    mMaskName = mask ? str(mask) : str();
    mWidth = w;
    mHeight = h;
    mSurfaceWidth = w;
    mSurfaceHeight = h;
    return true;
}

bool TRunTextureData::CreateSurface(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    mSurfaceWidth = width;
    mSurfaceHeight = height;
    // An image size already set stays; only the surface size changes.
    if (mWidth == 0)
        mWidth = width;
    if (mHeight == 0)
        mHeight = height;
    mPixels.clear();
    return true;
}

void TRunTextureData::Clear()
{
    std::fill(mPixels.begin(), mPixels.end(), 0);
}

bool TRunTextureData::Lock(unsigned char** pixels, int* width, int* height, int* pitch)
{
    if (mSurfaceWidth <= 0 || mSurfaceHeight <= 0)
        return false;
    // Repeated locks at one size keep what was written. A 100 by 50 surface takes 20000 bytes,
    // with a pitch of 400.
    mPixels.resize(static_cast<size_t>(mSurfaceWidth) * mSurfaceHeight * 4);
    if (pixels)
        *pixels = mPixels.data();
    if (width)
        *width = mSurfaceWidth;
    if (height)
        *height = mSurfaceHeight;
    if (pitch)
        *pitch = mSurfaceWidth * 4;
    return true;
}

void TRunTextureData::InternalSize(TPoint* size)
{
    if (size)
        *size = TPoint(mSurfaceWidth, mSurfaceHeight);
}
