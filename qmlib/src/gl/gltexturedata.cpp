/*
 * Keeps a texture's pixels either in system memory or in a GL texture and loads, draws, copies and
 * edits them in both forms. CreateSurface picks the form, and most methods branch on whether
 * mSystemRamTexture is set. LoadFile decodes an image, applies mask and colour key, creates the
 * surface and then fills it. Sprites are only queued in the display's shared batch, whereas
 * uploads and copies act at once and therefore end that batch first. Lock hands out writable
 * pixels, and for a GL texture these reach the screen's copy only through Unlock or UnlockRect.
 */
#include "gl/gltexturedata.h"

#include "gl/glheaders.h"

#include "base/color.h"
#include "base/color32.h"
#include "base/debug.h"
#include "gl/gldisplayhandler.h"
#include "gl/imagefile.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "base/rect.h"
#include "gl/texture.h"
#include "gl/textureoptions.h"
#include "base/vec2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

TGLDisplayHandler* Display()
{
    return TGLDisplayHandler::GetInstance();
}

bool HasContext()
{
    return Display()->HasContext();
}

// Rounds up by doubling: 300 gives 512, 256 stays 256, and zero or less gives 1. The bound at 1 <<
// 30 stops the shift before it overflows an int.
int NextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

// Matches anywhere in the text, not just at its end, so a path with ".png" in a directory name
// counts as a PNG.
bool Contains(const str& text, const char* what)
{
    return text.find(str(what)) >= 0;
}

// A resource opened for reading with its resolved path (512 bytes).
FILE* OpenResource(const char* name, char* path)
{
    path[0] = '\0';
    if (TPlatform* platform = TPlatform::GetInstance())
        return platform->OpenFile(name, path);
    FILE* f = std::fopen(name, "rb");
    if (f) {
        // strncpy leaves no terminator when the name fills the buffer, hence the explicit zero
        // after it.
        std::strncpy(path, name, TPlatformData::kPathSize - 1);
        path[TPlatformData::kPathSize - 1] = '\0';
    }
    return f;
}

// 0xAARRGGBB, which is blue, green, red, alpha in memory.
uint32_t PixelOf(const TColor& color)
{
    const TColor32 c(color);
    // Alpha 255, red 255 and the rest 0 give 0xFF0000 with FF on top, 0xFFFF0000. Uploads read
    // such words as GL_BGRA with GL_UNSIGNED_INT_8_8_8_8_REV, so the two must agree.
    return uint32_t(c.Alpha()) << 24 | uint32_t(c.Red()) << 16 | uint32_t(c.Green()) << 8 | c.Blue();
}

// The part of the copy of source to (x, y) that lands inside a width by
// height destination; false when nothing does.
bool ClipCopy(int x, int y, const TRect& source, int width, int height, TRect* dest, int* sx, int* sy)
{
    // What is cut from the left or top also moves the source start. With x = -10, a source from 20
    // to 70 and a width of 100, the destination becomes 0 to 40 and sx becomes 30. The outputs
    // stay untouched when false is returned.
    TRect d(x, y, x + source.Width(), y + source.Height());
    d.Intersect(d, TRect(0, 0, width, height));
    if (d.Width() <= 0 || d.Height() <= 0)
        return false;
    *dest = d;
    *sx = source.left + d.left - x;
    *sy = source.top + d.top - y;
    return true;
}

// Unpack settings are global to the context. A row length left over from one upload would skew the
// rows of the next, so uploads reset them before and after.
void ResetUnpack()
{
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

} // namespace

// Starts without a surface; CreateSurface supplies one. mCurrentPalette only borrows from
// mPalettes, while the surface, lock buffer and decoded image are owned and released by the
// destructor.
TGLTextureData::TGLTextureData()
    : mTexture(kNoTexture), mLevel(0), mSurfaceWidth(0), mSurfaceHeight(0), mPadX(0), mPadY(0),
      mLockBuffer(nullptr), mSystemRamTexture(nullptr), mCurrentPalette(nullptr), mDecoded(nullptr),
      mImagePalette(nullptr), mDecodedSide(0), mDecodedByPng(false)
{
}

TGLTextureData::~TGLTextureData()
{
    // The batch may still hold quads that name this texture, so it is ended before the name is
    // deleted.
    Display()->EndSprites();
    if (mSystemRamTexture) {
        delete[] mSystemRamTexture;
    } else if (mTexture != kNoTexture && HasContext()) {
        const GLuint name = mTexture;
        glDeleteTextures(1, &name);
    }
    delete[] mLockBuffer;
    FreeDecoded();
}

// The pixels must go back to the library that allocated them, which mDecodedByPng records. With
// nothing decoded, as on a first load, null is passed to EzJpegFreeImage.
void TGLTextureData::FreeDecoded()
{
    if (mDecodedByPng)
        EzPngFreeImage(mDecoded, mImagePalette);
    else
        EzJpegFreeImage(mDecoded);
    mDecoded = nullptr;
    mImagePalette = nullptr;
    mDecodedSide = 0;
    mDecodedByPng = false;
}

void TGLTextureData::Release() {}

void TGLTextureData::Restore() {}

// Looks only among the palettes already loaded and returns null for an unknown name. The map keeps
// ownership of the 1024 bytes.
const unsigned char* TGLTextureData::Palette(const str& name) const
{
    auto it = mPalettes.find(name);
    return it == mPalettes.end() ? nullptr : it->second.get();
}

// ---- loading ----

bool TGLTextureData::Decode(const char* path, const str& paletteFile)
{
    const str resolved(path);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0, side = 0;
    // The resolved path decides the decoder, with ".png" tested first. On failure the decoded
    // members are left as they were, so the caller has nothing new to free.
    if (Contains(resolved, ".png")) {
        int hasAlpha = 0;
        unsigned char* palette = nullptr;
        if (!EzPngLoadImage(path, &pixels, &width, &height, &side, nullptr, &hasAlpha,
                            paletteFile.length() ? paletteFile.c_str() : nullptr,
                            mbPalettized ? &palette : nullptr, mbPalettized))
            return false;
        // The image's own alpha replaces mbAlpha only on request; otherwise the flag keeps its
        // earlier value.
        if (mbAlphaFromImage)
            mbAlpha = hasAlpha != 0;
        mDecodedByPng = true;
        mImagePalette = palette;
    } else if (Contains(resolved, ".jpg")) {
        if (mbPalettized) {
            WriteDbg("%s: only palette PNG images can be palettized", path);
            return false;
        }
        if (!EzJpegLoadImage(path, &pixels, &width, &height, &side))
            return false;
        mDecodedByPng = false;
    } else {
        return false;
    }
    mDecoded = pixels;
    // The side is that of the padded square the pixels fill, so rows are this long even where the
    // image is narrower.
    mDecodedSide = side;
    mWidth = width;
    mHeight = height;
    return true;
}

bool TGLTextureData::LoadFile(const char* name, const char* mask)
{
    if (!name || !name[0])
        return false;
    // Options travel inside the name. They only switch flags on, so a flag set before the load
    // stays set whatever the name says.
    str optionText;
    const str base = SplitTextureName(str(name), &optionText);
    const TTextureOptions options = ParseTextureOptions(optionText);
    if (options.mSlow)
        mbSlow = true;
    if (options.mSimple)
        mbSimple = true;
    if (options.mRenderTarget)
        mbRenderTarget = true;
    if (options.mAlpha)
        mbAlpha = true;
    // Index pixels are kept in system memory only, so palettized implies slow.
    if (options.mPalettized) {
        mbPalettized = true;
        mbSlow = true;
    }
    str paletteFile;
    if (options.mPalette.length()) {
        if (TPlatform* platform = TPlatform::GetInstance())
            paletteFile = platform->TranslateResource(options.mPalette);
        else
            paletteFile = options.mPalette;
    }

    char path[TPlatformData::kPathSize];
    // The file is opened just to learn that it exists and where; the decoders take the path and
    // open it themselves.
    FILE* file = OpenResource(base.c_str(), path);
    if (!file) {
        // A name with an extension is not tried again, which ends the recursion below.
        if (Contains(base, ".png") || Contains(base, ".jpg"))
            return false;
        // "hero" is tried as "hero.png", then as "hero.jpg". The option text is put back at the
        // end so that the nested call parses the same options.
        return LoadFile((base + ".png" + optionText).c_str(), mask) ||
               LoadFile((base + ".jpg" + optionText).c_str(), mask);
    }
    std::fclose(file);
    const str resolved(path);

    // Decode overwrites the pointers, so an image kept from an earlier load has to be freed first.
    FreeDecoded();
    if (!Decode(path, paletteFile))
        return false;
    const int side = mDecodedSide;

    if (mask && mask[0]) {
        char maskPath[TPlatformData::kPathSize];
        FILE* maskFile = OpenResource(mask, maskPath);
        if (!maskFile) {
            // The nested calls below decode the image again from its resolved path, so this copy
            // is dropped. A mask name without an extension is tried as ".jpg" first, then as
            // ".png".
            FreeDecoded();
            const str maskName(mask);
            if (Contains(maskName, ".png") || Contains(maskName, ".jpg"))
                return false;
            return LoadFile(resolved.c_str(), (maskName + ".jpg").c_str()) ||
                   LoadFile(resolved.c_str(), (maskName + ".png").c_str());
        }
        std::fclose(maskFile);
        const str maskResolved(maskPath);
        unsigned char* maskPixels = nullptr;
        int maskSide = 0;
        bool maskPng = false;
        bool decoded = false;
        if (Contains(maskResolved, ".png")) {
            maskPng = true;
            decoded = EzPngLoadImage(maskPath, &maskPixels, nullptr, nullptr, &maskSide, nullptr, nullptr, nullptr,
                                     nullptr, false);
        } else if (Contains(maskResolved, ".jpg")) {
            decoded = EzJpegLoadImage(maskPath, &maskPixels, nullptr, nullptr, &maskSide);
        }
        if (!decoded) {
            FreeDecoded();
            return false;
        }
        // Only a mask of the image's padded side applies, and only to 32-bit pixels.
        if (maskSide == side && !mbPalettized) {
            const size_t count = static_cast<size_t>(side) * side;
            // The mask's third byte, red in blue, green, red, alpha order, becomes the image's
            // alpha: 255 is opaque and 0 is transparent.
            for (size_t i = 0; i < count; ++i)
                mDecoded[i * 4 + 3] = maskPixels[i * 4 + 2];
        }
        // The mask is freed whether or not it was applied.
        if (maskPng)
            EzPngFreeImage(maskPixels, nullptr);
        else
            EzJpegFreeImage(maskPixels);
    }

    // CreateSurface overwrites mWidth and mHeight with the surface size, so the image size is
    // saved here and put back afterwards.
    const int imageWidth = mWidth, imageHeight = mHeight;
    // A simple texture rounds its height separately: an image 100 high on a side of 512 asks for
    // 128 rows. Others ask for the full square.
    const int askedHeight = mbSimple ? NextPowerOfTwo(std::max(imageHeight, 1)) : side;
    if (!CreateSurface(side, askedHeight)) {
        FreeDecoded();
        return false;
    }
    // Half of the space left over: an image 300 wide on a side of 512 gets 106. InternalSize adds
    // it back on both sides.
    mPadX = (side - imageWidth) / 2;
    mPadY = (askedHeight - imageHeight) / 2;
    mWidth = imageWidth;
    mHeight = imageHeight;
    mName = resolved;
    mMaskName = mask ? str(mask) : str();

    if (mbPalettized && mImagePalette) {
        // Copied because the decoder's palette is freed along with the decoded pixels. The size is
        // 256 entries of four bytes.
        std::unique_ptr<unsigned char[]> copy(new unsigned char[1024]);
        std::memcpy(copy.get(), mImagePalette, 1024);
        mPalettes[str("default")] = std::move(copy);
    }

    // Magenta, 255 in blue and red with no green, becomes transparent. This must precede the copy
    // to the surface below, and it covers only the image, not its padding.
    if (options.mColorKeyed && !mbPalettized) {
        for (int y = 0; y < imageHeight; ++y) {
            unsigned char* p = mDecoded + static_cast<size_t>(y) * side * 4;
            for (int x = 0; x < imageWidth; ++x, p += 4) {
                if (p[0] == 255 && p[1] == 0 && p[2] == 255)
                    p[3] = 0;
            }
        }
    }

    if (mSystemRamTexture) {
        // Rows of the surface width, which is the decoded side.
        const int rows = std::min(mSurfaceHeight, side);
        const size_t bpp = mbPalettized ? 1 : 4;
        std::memcpy(mSystemRamTexture, mDecoded, bpp * side * rows);
        if (mbPalettized) {
            auto it = mPalettes.find(str("default"));
            if (it != mPalettes.end())
                mCurrentPalette = it->second.get();
        }
    } else {
        Upload(mDecoded, side, 0, 0, std::min(side, mSurfaceWidth), std::min(side, mSurfaceHeight));
    }
    // The decoded pixels are kept after a successful load: Lock fills its buffer from them.
    return true;
}

// Makes an empty surface and sets both the logical and the surface size to it. System memory takes
// the size as asked, whereas a GL texture is widened to a power-of-two square.
bool TGLTextureData::CreateSurface(int width, int height)
{
    mLevel = 0;
    TGLDisplayHandler* display = Display();
    if (width <= 0 || height <= 0 || width > (1 << 30) || height > (1 << 30)) {
        WriteDbg("No texture of %d by %d", width, height);
        return false;
    }
    // A simple texture wider than the display goes to system memory even if it was not asked for
    // as slow.
    if (width > display->DisplayWidth() && mbSimple)
        mbSlow = true;
    if (mbSlow) {
        const size_t bpp = mbPalettized ? 1 : 4;
        // Computed in 64 bits, since the product can exceed an int: 32768 by 16384 at four bytes
        // is 2147483648, one more than the limit, and is refused.
        const unsigned long long bytes = static_cast<unsigned long long>(bpp) * width * height;
        if (bytes > static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
            WriteDbg("No texture of %d by %d: too large", width, height);
            return false;
        }
        // The trailing parentheses zero the memory. The old buffer is freed only after this has
        // succeeded, so a failed allocation leaves it usable.
        unsigned char* buffer = new (std::nothrow) unsigned char[static_cast<size_t>(bytes)]();
        if (!buffer) {
            WriteDbg("No memory for a texture of %d by %d", width, height);
            return false;
        }
        delete[] mSystemRamTexture;
        mSystemRamTexture = buffer;
        mWidth = mSurfaceWidth = width;
        mHeight = mSurfaceHeight = height;
        return true;
    }

    // A surface of 300 by 100 becomes 512 by 512; a square whose side is already a power of two
    // keeps it.
    int side = width;
    if (width != height || NextPowerOfTwo(width) != width)
        side = std::max(NextPowerOfTwo(width), NextPowerOfTwo(height));
    if (!display->HasContext()) {
        WriteDbg("No display for a texture of %d by %d", width, height);
        return false;
    }
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    if (side > maxSide) {
        WriteDbg("No texture of %d by %d: larger than %d", width, height, maxSide);
        return false;
    }
    // From here the logical size is the padded one too; a caller that wants the image size
    // restores it, as LoadFile does.
    mWidth = mHeight = mSurfaceWidth = mSurfaceHeight = side;
    display->EndSprites();
    // Errors left by earlier calls are drained, so that the check below speaks for this texture
    // alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    mTexture = name;
    glBindTexture(GL_TEXTURE_2D, name);
    // GL's default minifying filter needs mipmaps, and with only level 0 defined the texture would
    // be incomplete. Clamping keeps linear filtering from mixing in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Defined as transparent black rather than left to chance.
    std::vector<uint32_t> zeros(static_cast<size_t>(side) * side, 0);
    // Without this, a row length left set could make GL read beyond the end of zeros.
    ResetUnpack();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, zeros.data());
    const bool ok = glGetError() == GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!ok)
        WriteDbg("OpenGL refused a texture of %d by %d", side, side);
    return ok;
}

// Replaces a rectangle of the texture at once. pixels points at the first pixel to copy and
// rowLength counts pixels, not bytes, so part of a larger image can be sent without repacking it.
// With no texture, no context or an empty rectangle nothing is sent.
void TGLTextureData::Upload(const unsigned char* pixels, int rowLength, int x, int y, int width, int height)
{
    Display()->EndSprites();
    if (mTexture == kNoTexture || !HasContext() || width <= 0 || height <= 0)
        return;
    glBindTexture(GL_TEXTURE_2D, mTexture);
    ResetUnpack();
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glTexSubImage2D(GL_TEXTURE_2D, mLevel, x, y, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    ResetUnpack();
    glBindTexture(GL_TEXTURE_2D, 0);
}

// ---- quads ----

void TGLTextureData::CreateVertsFromRect(float left, float top, float right, float bottom, float alpha, float scale,
                                         float ul, float vt, float ur, float vb, const TColor& color,
                                         const float* matrix, TGLVertextTCNV out[4])
{
    // Scaling grows the quad from its top-left corner, which stays where it is.
    float w = (right - left) * scale;
    float h = (bottom - top) * scale;

    // Guard band: very long quads are cut to the part near the screen.
    const float L = left, W = w;
    if (L < -256 && L + W > 0) {
        // Only the near edge moves. A quad at -1000 with a width of 2000 becomes one at -256 with
        // a width of 1256, and its right edge stays at 1000.
        left = -256;
        w -= -256 - L;
        ul = ur * (-256 - L) / W;
    }
    if (left < 1200 && left + w > 1200) {
        w = 1200 - left;
        ur = ur * (1200 - L) / W;
    }
    const float T = top, H = h;
    if (T < -256 && T + H > 0) {
        top = -256;
        h -= -256 - T;
        vt = vb * (-256 - T) / H;
    }
    if (top < 1200 && top + h > 1200) {
        h = 1200 - top;
        vb = vb * (1200 - T) / H;
    }

    // Corners run clockwise from the top left. DrawSprite relies on this order when it takes the
    // width from corners 0 and 1 and the height from 0 and 2 or 3.
    const float xs[4] = {left, left + w, left + w, left};
    const float ys[4] = {top, top, top + h, top + h};
    const float us[4] = {ul, ur, ur, ul};
    const float vs[4] = {vt, vt, vb, vb};
    for (int i = 0; i < 4; ++i) {
        TGLVertextTCNV& v = out[i];
        v.u = us[i];
        v.v = vs[i];
        // The colour's own alpha is ignored; the alpha argument is used instead.
        v.r = color.r;
        v.g = color.g;
        v.b = color.b;
        v.a = alpha;
        v.nx = v.ny = v.nz = 0;
        v.x = xs[i];
        v.y = ys[i];
        v.z = 0.1f;
    }
    // The first corner is the fixed point and the others turn about it. With the matrix 0, 1, -1,
    // 0, a corner 10 to the right ends up 10 below.
    if (matrix) {
        const float x1 = out[0].x, y1 = out[0].y;
        for (int i = 1; i < 4; ++i) {
            const float dx = out[i].x - x1, dy = out[i].y - y1;
            out[i].x = x1 + dx * matrix[0] + dy * matrix[2];
            out[i].y = y1 + dx * matrix[1] + dy * matrix[3];
        }
    }
}

// Only queues the quad, without z and normal. The corners are copied, but the texture must exist
// until the batch is drawn. The display size goes along so that the batch notices when it has
// changed.
void TGLTextureData::DrawQuad(const TGLVertextTCNV* quad, bool blend)
{
    TGLSpriteBatch::TVertex corners[4];
    for (int i = 0; i < 4; ++i) {
        const TGLVertextTCNV& v = quad[i];
        corners[i] = TGLSpriteBatch::TVertex{v.x, v.y, v.u, v.v, v.r, v.g, v.b, v.a};
    }
    TGLDisplayHandler* display = Display();
    TGLSpriteBatch::TKey key;
    key.texture = mTexture;
    key.blend = blend;
    display->Sprites().Add(key, corners, display->DisplayWidth(), display->DisplayHeight());
}

void TGLTextureData::Draw(float x, float y, float alpha, float scale, const TRect* source)
{
    if (mSystemRamTexture) {
        QM_ASSERT_AT(false, "!\"Attempt to call Draw on an mSystemRamTexture.\"", __FILE__, __LINE__);
        return;
    }
    if (mTexture == kNoTexture || !HasContext())
        return;
    // The sign of alpha carries the blend switch: -0.5 draws with alpha 0.5 and blending off.
    const bool blend = alpha >= 0;
    alpha = std::fabs(alpha);
    // source only shifts the origin: x = 100 with a source left of 20 puts the surface at 80. The
    // casts drop fractions, so the quad starts on a whole pixel.
    const int ox = static_cast<int>(x - (source ? source->left : 0));
    const int oy = static_cast<int>(y - (source ? source->top : 0));
    TGLVertextTCNV quad[4];
    CreateVertsFromRect(static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(ox + mSurfaceWidth),
                        static_cast<float>(oy + mSurfaceHeight), alpha, scale, 0, 0, 1, 1, TColor(1, 1, 1, 1),
                        nullptr, quad);
    DrawQuad(quad, blend);
}

void TGLTextureData::DrawSprite(const TVec2& position, float alpha, float scaleX, float scaleY, float rotation,
                                const TVec2* centre, const TColor& color, int flags, float* matrix,
                                const TRect* source)
{
    if (mSystemRamTexture) {
        QM_ASSERT_AT(false, "!\"Attempt to call DrawSprite on an mSystemRamTexture.\"", __FILE__, __LINE__);
        return;
    }
    if (mTexture == kNoTexture || !HasContext())
        return;
    const bool blend = alpha >= 0;
    alpha = std::fabs(alpha);
    const TRect src = source ? *source : TRect(0, 0, mWidth, mHeight);
    const TGLViewport& viewport = Display()->CurrentViewport();
    // Positions are relative to the current viewport, while the batch works in display
    // coordinates.
    const float bx = viewport.x + position.x;
    const float by = viewport.y + position.y;
    const float w = src.Width() * scaleX;
    const float h = src.Height() * scaleY;
    float left, top;
    // centre is a point in unscaled source pixels that lands on the position: at 100 with a scale
    // of 2 and a centre of 10, the left edge is 80. Without it, the sprite's middle lands there.
    if (centre) {
        left = bx - scaleX * centre->x;
        top = by - scaleY * centre->y;
    } else {
        left = bx - w / 2;
        top = by - h / 2;
    }
    TGLVertextTCNV v[4];
    const float sw = static_cast<float>(mSurfaceWidth), sh = static_cast<float>(mSurfaceHeight);
    // The scale is already in w and h, hence the 1. Texture coordinates are fractions of the
    // surface, not of the image: a source right edge of 128 on a surface 512 wide gives 0.25.
    CreateVertsFromRect(std::trunc(left), std::trunc(top), std::trunc(left + w), std::trunc(top + h), alpha, 1,
                        src.left / sw, src.top / sh, src.right / sw, src.bottom / sh, color, matrix, v);

    if (flags & TTexture::kMirrorY) {
        // Mirroring reflects each corner about a line: around 100, edges at 80 and 120 change
        // places while their texture coordinates stay with them.
        const float m = centre ? v[0].y + scaleY * centre->y : (v[0].y + v[3].y) / 2;
        for (auto& p : v)
            p.y = 2 * m - p.y;
    }
    if (flags & TTexture::kMirrorX) {
        const float m = centre ? v[0].x + scaleX * centre->x : (v[0].x + v[1].x) / 2;
        for (auto& p : v)
            p.x = 2 * m - p.x;
    }
    if (rotation != 0) {
        float px, py;
        if (centre) {
            px = v[0].x + centre->x;
            py = v[0].y + centre->y;
        } else {
            px = v[0].x + (v[1].x - v[0].x) / 2;
            py = v[0].y + (v[2].y - v[0].y) / 2;
        }
        // The angle is in radians. As y points down, a positive angle turns clockwise on screen: a
        // corner 10 to the right goes to 10 below after a quarter turn.
        const float c = std::cos(rotation), s = std::sin(rotation);
        for (auto& p : v) {
            const float dx = p.x - px, dy = p.y - py;
            p.x = px + c * dx - s * dy;
            p.y = py + s * dx + c * dy;
        }
    }
    // A viewport that starts off the display or is empty suppresses the sprite altogether.
    if (viewport.x < 0 || viewport.y < 0 || viewport.width < 1 || viewport.height < 1)
        return;
    DrawQuad(v, blend);
}

// ---- copies ----

void TGLTextureData::DrawFast(int x, int y, const TRect* source, std::shared_ptr<TTexture> destination)
{
    Display()->EndSprites();
    const TRect src = source ? *source : TRect(0, 0, mWidth, mHeight);
    if (!HasContext())
        return;
    // No destination means the screen. A destination with another kind of data is left alone, and
    // the copy methods rely on this check when they use static_cast.
    TGLTextureData* dst = destination ? dynamic_cast<TGLTextureData*>(destination->GetData()) : nullptr;
    if (destination && !dst)
        return;
    glDisable(GL_SCISSOR_TEST);
    // Stays true unless the pair of source and destination has no copy method, such as palette
    // pixels to the screen. A texture with no surface at all draws nothing and raises no
    // assertion.
    bool done = true;
    if (mSystemRamTexture && !mbPalettized) {
        if (!dst)
            DrawSFB(x, y, src);
        else if (dst->InVideoMemory())
            DrawSV(x, y, src, destination);
        else
            done = false;
    } else if (mSystemRamTexture) {
        if (dst && dst->InVideoMemory())
            DrawSPV(x, y, src, destination);
        else
            done = false;
    } else if (mTexture != kNoTexture) {
        if (!dst)
            Draw(static_cast<float>(x), static_cast<float>(y), 1, 1, &src);
        else if (dst->InVideoMemory())
            DrawVV(x, y, src, destination);
        else
            done = false;
    }
    QM_ASSERT_AT(done, "!\"unimplemented engine call\"", __FILE__, __LINE__);
    glEnable(GL_SCISSOR_TEST);
}

void TGLTextureData::DrawSFB(int x, int y, const TRect& source)
{
    Display()->EndSprites();
    if (!mSystemRamTexture || !HasContext())
        return;
    // GL counts window rows from the bottom, so on a display 600 high a y of 50 becomes 550.
    // glWindowPos also accepts positions outside the window, where a transformed raster position
    // would become invalid.
    const int height = Display()->DisplayHeight();
    ResetUnpack();
    glPixelStorei(GL_UNPACK_ROW_LENGTH, mSurfaceWidth);
    // Top row first, downwards from the image's top-left corner.
    glWindowPos2i(x - source.left, height - (y - source.top));
    // The negative zoom makes rows go downwards from that position. It is global state and is set
    // back after the draw.
    glPixelZoom(1, -1);
    glDrawPixels(std::min(mWidth, mSurfaceWidth), std::min(mHeight, mSurfaceHeight), GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, mSystemRamTexture);
    glPixelZoom(1, 1);
    ResetUnpack();
}

void TGLTextureData::DrawSV(int x, int y, const TRect& source, std::shared_ptr<TTexture> destination)
{
    TGLTextureData* dst = static_cast<TGLTextureData*>(destination->GetData());
    TRect src = source;
    // The source is trimmed first, and the destination moves by as much: a left edge of -5 becomes
    // 0 and adds 5 to x. ClipCopy then trims against the destination's image area, which leaves
    // its padding alone.
    src.Intersect(src, TRect(0, 0, mSurfaceWidth, mSurfaceHeight));
    TRect d;
    int sx, sy;
    if (!mSystemRamTexture ||
        !ClipCopy(x + (src.left - source.left), y + (src.top - source.top), src,
                  std::min(dst->mWidth, dst->mSurfaceWidth), std::min(dst->mHeight, dst->mSurfaceHeight), &d, &sx,
                  &sy))
        return;
    // The pointer is advanced to the first pixel to copy, at four bytes each, and the row length
    // lets GL step over the rest of each source row.
    dst->Upload(mSystemRamTexture + (static_cast<size_t>(sy) * mSurfaceWidth + sx) * 4, mSurfaceWidth, d.left,
                d.top, d.Width(), d.Height());
}

void TGLTextureData::DrawSPV(int x, int y, const TRect& source, std::shared_ptr<TTexture> destination)
{
    if (!mSystemRamTexture)
        return;
    if (!mCurrentPalette) {
        WriteDbg("%s: no palette to draw with", mName.c_str());
        return;
    }
    TRect src = source;
    src.Intersect(src, TRect(0, 0, mSurfaceWidth, mSurfaceHeight));
    TGLTextureData* dst = static_cast<TGLTextureData*>(destination->GetData());
    unsigned char* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    // The lock gives 32-bit pixels to write into; from here on every path has to reach Unlock,
    // even if the clip leaves nothing to copy.
    if (!dst->Lock(&pixels, &width, &height, &pitch))
        return;
    TRect d;
    int sx, sy;
    if (ClipCopy(x + (src.left - source.left), y + (src.top - source.top), src, width, height, &d, &sx, &sy)) {
        // Each four-byte entry is read as one word in the same layout as the destination, so
        // converting an index is a single lookup.
        const uint32_t* palette = reinterpret_cast<const uint32_t*>(mCurrentPalette);
        for (int i = 0; i < d.Height(); ++i) {
            const unsigned char* in = mSystemRamTexture + static_cast<size_t>(sy + i) * mSurfaceWidth + sx;
            // The pitch is in bytes, so it is applied before the cast, and d.left in pixels after
            // it.
            uint32_t* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(d.top + i) * pitch) + d.left;
            int n = d.Width();
            // Eight pixels at a time, then the rest singly: a width of 19 takes two rounds and
            // leaves three.
            while (n >= 8) {
                out[0] = palette[in[0]];
                out[1] = palette[in[1]];
                out[2] = palette[in[2]];
                out[3] = palette[in[3]];
                out[4] = palette[in[4]];
                out[5] = palette[in[5]];
                out[6] = palette[in[6]];
                out[7] = palette[in[7]];
                out += 8;
                in += 8;
                n -= 8;
            }
            while (n-- > 0)
                *out++ = palette[*in++];
        }
    }
    dst->Unlock();
}

void TGLTextureData::DrawVV(int x, int y, const TRect& source, std::shared_ptr<TTexture> destination)
{
    Display()->EndSprites();
    TGLTextureData* dst = static_cast<TGLTextureData*>(destination->GetData());
    TRect src = source;
    src.Intersect(src, TRect(0, 0, mSurfaceWidth, mSurfaceHeight));
    TRect d;
    int sx, sy;
    if (mTexture == kNoTexture ||
        !ClipCopy(x + (src.left - source.left), y + (src.top - source.top), src,
                  std::min(dst->mWidth, dst->mSurfaceWidth), std::min(dst->mHeight, dst->mSurfaceHeight), &d, &sx,
                  &sy))
        return;
    TGLDisplayHandler* display = Display();
    // The source becomes the colour attachment of a scratch framebuffer, which lets GL copy from
    // it without drawing. No flip is needed, since both textures store the top row first.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, display->ScratchFramebuffer());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTexture, 0);
    if (dst == this) {
        // A texture cannot be read and written by one copy.
        std::vector<uint32_t> pixels(static_cast<size_t>(d.Width()) * d.Height());
        // Rows must be packed tightly to match the vector; Upload is then given the same width as
        // its row length.
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(sx, sy, d.Width(), d.Height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        Upload(reinterpret_cast<unsigned char*>(pixels.data()), d.Width(), d.left, d.top, d.Width(), d.Height());
    } else {
        glBindTexture(GL_TEXTURE_2D, dst->mTexture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, d.left, d.top, sx, sy, d.Width(), d.Height());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // The source is detached so that the scratch framebuffer does not hold on to it, and then the
    // draw target is bound again.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    display->BindDrawTarget();
}

// ---- fills and pixels ----

void TGLTextureData::FillRect(int left, int top, int right, int bottom, const TColor& color)
{
    if (mbPalettized) {
        // Colours mean nothing to index pixels; nothing is written.
        QM_ASSERT_AT(false, "!\"Attempt to call FillRect on an mbPalettized texture.\"", __FILE__, __LINE__);
        return;
    }
    TRect r(left, top, right, bottom);
    // Clipped to the surface rather than the image, so padding can be filled as well.
    r.Intersect(r, TRect(0, 0, mSurfaceWidth, mSurfaceHeight));
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    const uint32_t pixel = PixelOf(color);
    if (mSystemRamTexture) {
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(mSystemRamTexture) + static_cast<size_t>(y) * mSurfaceWidth;
            std::fill(row + r.left, row + r.right, pixel);
        }
        return;
    }
    if (mTexture == kNoTexture || !HasContext())
        return;
    // A GL texture is filled by uploading a block of equal pixels: 100 by 50 builds 20000 bytes.
    // The colour replaces what was there, alpha included, with no blending.
    std::vector<uint32_t> pixels(static_cast<size_t>(r.Width()) * r.Height(), pixel);
    Upload(reinterpret_cast<unsigned char*>(pixels.data()), r.Width(), r.left, r.top, r.Width(), r.Height());
}

void TGLTextureData::Clear()
{
    FillRect(0, 0, mWidth, mHeight, TColor(0, 0, 0, 0));
    // The lock buffer is zeroed too, or the next Unlock would bring the old pixels back.
    if (mLockBuffer)
        std::memset(mLockBuffer, 0, sizeof(uint32_t) * mSurfaceWidth * mSurfaceHeight);
}

bool TGLTextureData::Lock(unsigned char** pixels, int* width, int* height, int* pitch)
{
    QM_ASSERT_AT(!mbPalettized, "!\"Attempt to call Lock on a palettized texture.\"", __FILE__, __LINE__);
    if (!pixels || !width || !height || !pitch)
        return false;
    // System memory is handed out directly, so writes take effect at once and Unlock has nothing
    // to do.
    if (mSystemRamTexture) {
        *pixels = mSystemRamTexture;
        *width = mSurfaceWidth;
        *height = mSurfaceHeight;
        *pitch = (mbPalettized ? 1 : 4) * mSurfaceWidth;
        return true;
    }
    if (mTexture == kNoTexture)
        return false;
    // The buffer is made at the first lock and kept until the destructor, so later locks show what
    // earlier ones wrote. It starts as the decoded image if there is one, and otherwise as zeros.
    if (!mLockBuffer) {
        const size_t count = static_cast<size_t>(mSurfaceWidth) * mSurfaceHeight;
        mLockBuffer = new uint32_t[count]();
        if (mDecoded && !mbPalettized) {
            const int side = std::min(mDecodedSide, mSurfaceWidth);
            const int rows = std::min(mDecodedSide, mSurfaceHeight);
            // Copied row by row because the two row lengths may differ.
            for (int y = 0; y < rows; ++y)
                std::memcpy(mLockBuffer + static_cast<size_t>(y) * mSurfaceWidth,
                            mDecoded + static_cast<size_t>(y) * mDecodedSide * 4, sizeof(uint32_t) * side);
        }
    }
    *pixels = reinterpret_cast<unsigned char*>(mLockBuffer);
    *width = mSurfaceWidth;
    *height = mSurfaceHeight;
    *pitch = 4 * mSurfaceWidth;
    return true;
}

// Sends the whole lock buffer, whatever part was changed, and keeps it for the next lock.
void TGLTextureData::Unlock()
{
    if (mSystemRamTexture || !mLockBuffer)
        return;
    Upload(reinterpret_cast<unsigned char*>(mLockBuffer), mSurfaceWidth, 0, 0, mSurfaceWidth, mSurfaceHeight);
}

void TGLTextureData::UnlockRect(const TRect& changed)
{
    if (mSystemRamTexture || !mLockBuffer)
        return;
    TRect r = changed;
    r.Intersect(r, TRect(0, 0, mSurfaceWidth, mSurfaceHeight));
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    // The start is an offset in pixels: left 10 and top 20 on a surface 256 wide is 20 * 256 + 10
    // = 5130.
    Upload(reinterpret_cast<unsigned char*>(mLockBuffer + static_cast<size_t>(r.top) * mSurfaceWidth + r.left),
           mSurfaceWidth, r.left, r.top, r.Width(), r.Height());
}

// Queues unscaled pieces of the texture in one go. False means nothing was queued because there is
// no GL texture or context to draw with. Positions are display coordinates, without the viewport
// offset that DrawSprite adds.
bool TGLTextureData::DrawCopies(const TRect* sources, const TPoint* positions, int count)
{
    if (mSystemRamTexture || mTexture == kNoTexture || !HasContext())
        return false;
    TGLDisplayHandler* display = Display();
    TGLSpriteBatch& batch = display->Sprites();
    // One key serves all the copies, so they can gather in the same draws.
    TGLSpriteBatch::TKey key;
    key.texture = mTexture;
    key.blend = true;
    key.nearest = true;
    const float sw = static_cast<float>(mSurfaceWidth), sh = static_cast<float>(mSurfaceHeight);
    for (int i = 0; i < count; ++i) {
        const TRect& s = sources[i];
        const float l = static_cast<float>(positions[i].x), t = static_cast<float>(positions[i].y);
        const float r = l + s.Width(), b = t + s.Height();
        const float ul = s.left / sw, ur = s.right / sw, vt = s.top / sh, vb = s.bottom / sh;
        // White at full alpha leaves the texels unchanged when they are multiplied by the vertex
        // colour.
        const TGLSpriteBatch::TVertex quad[4] = {{l, t, ul, vt, 1, 1, 1, 1},
                                                 {r, t, ur, vt, 1, 1, 1, 1},
                                                 {r, b, ur, vb, 1, 1, 1, 1},
                                                 {l, b, ul, vb, 1, 1, 1, 1}};
        batch.Add(key, quad, display->DisplayWidth(), display->DisplayHeight());
    }
    return true;
}

void TGLTextureData::InternalSize(TPoint* size)
{
    if (!size)
        return;
    // Image plus padding, rounded up to even. An image 301 wide on a side of 512 has a padding of
    // 105, and 301 + 210 + 1 gives 512 again.
    size->x = (mWidth + 2 * mPadX + 1) & ~1;
    size->y = (mHeight + 2 * mPadY + 1) & ~1;
}

void TGLTextureData::LoadPalette(str name)
{
    if (!mbPalettized)
        return;
    // Each palette is read from its file once and then found by name. If the file cannot be
    // opened, the current palette stays in use.
    auto it = mPalettes.find(name);
    if (it == mPalettes.end()) {
        char path[TPlatformData::kPathSize];
        FILE* file = OpenResource(name.c_str(), path);
        if (!file)
            return;
        std::unique_ptr<unsigned char[]> palette(new unsigned char[1024]);
        // The file may hold fewer than 256 entries, so the rest come from the default palette, or
        // are opaque black without one.
        if (const unsigned char* base = Palette(str("default"))) {
            std::memcpy(palette.get(), base, 1024);
        } else {
            for (int i = 0; i < 256; ++i) {
                palette[i * 4] = palette[i * 4 + 1] = palette[i * 4 + 2] = 0;
                palette[i * 4 + 3] = 255;
            }
        }
        unsigned char entries[256][3];
        const int count = ReadRiffPalette(file, entries);
        for (int i = 0; i < count && i < 256; ++i) {
            // File entries are red, green, blue and are stored as blue, green, red. Alpha is not
            // in the file and keeps the value from the base.
            palette[i * 4 + 0] = entries[i][2];
            palette[i * 4 + 1] = entries[i][1];
            palette[i * 4 + 2] = entries[i][0];
        }
        std::fclose(file);
        it = mPalettes.emplace(name, std::move(palette)).first;
    }
    // A borrowed pointer: it stays valid as other palettes are added, because the map owns the
    // bytes through a unique_ptr.
    mCurrentPalette = it->second.get();
}

// ---- render targets ----

bool TGLTextureData::BeginRenderTarget()
{
    if (!mbRenderTarget) {
        QM_ASSERT_AT(false, "!\"Attempt to call BeginRenderTarget on a texture that wasn't created as a render target.\"",
                     __FILE__, __LINE__);
        return false;
    }
    // A slow texture has no GL name, so it fails here even when it was created as a render target.
    if (mTexture == kNoTexture || !HasContext()) {
        WriteDbg("A render target needs a texture in video memory");
        return false;
    }
    Display()->BeginTargetBuffer();
    return true;
}

void TGLTextureData::EndRenderTarget()
{
    // The texture's name and full surface size are passed on here; BeginRenderTarget itself hands
    // over neither. Call this only after that method has returned true, as mbRenderTarget is not
    // tested again.
    if (mTexture != kNoTexture && HasContext())
        Display()->EndTargetBuffer(mTexture, mSurfaceWidth, mSurfaceHeight);
}
