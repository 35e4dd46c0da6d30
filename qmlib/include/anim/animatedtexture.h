#ifndef QM_ANIMATEDTEXTURE_H
#define QM_ANIMATEDTEXTURE_H

// One animation file with its sprite sheet, as a texture that shows one frame
// at a time.
//
// The file cuts the sheet into frames: each frame is a rectangle of the
// sheet, a registration point (the pixel placed at the drawing position,
// relative to the rectangle's top left), named anchor points and a transform.
// The file also carries the animation's Lua script (see animation.h).
//
// The texture owns a surface as large as the largest frame. Before it is
// drawn it copies the current frame from the sheet into that surface, centred,
// but only when the frame's sheet rectangle differs from the one copied last.
// Drawn with DrawSprite, the frame's registration point lands on the position.
//
// Animation files come in two forms: XML (root element "sequence") and the
// chunked ".anm" form. A name is looked up as given, then with ".xml", then
// with ".anm" appended; a resolved path containing ".xml" (any case) is read
// as XML, else one containing ".anm" as chunked. Damaged files (counts or
// lengths that the file cannot hold, missing chunks) fail to load with a log
// line.
//
// Textures are shared assets: Get with the same file, image and mask returns
// the same texture while anyone holds it. The current frame is shared by every
// holder, so whoever draws sets it first:
//
//     auto t = TAnimatedTexture::Get("customers/old_male/anim.anm", "", "");
//     t->SetCurrentFrame(3);
//     t->DrawSprite(400, 300, 1, 1, 0, 0);

#include "anim/animationfile.h"
#include "base/rect.h"
#include "base/str.h"
#include "gl/texture.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class TAnimatedTexture : public TTexture {
public:
    // The first image transform value that means "frames are drawn without
    // their transforms".
    static constexpr float kNoTransform = TAnimationFile::kNoTransform;

    struct Anchor {
        str name;
        int x = 0;
        int y = 0;
    };
    struct Frame {
        str name;
        int x = 0, y = 0, w = 0, h = 0;
        int regx = 0, regy = 0;
        std::vector<Anchor> anchors;
        float transform[6] = {1, 0, 0, 1, 0, 0};
    };

    static std::intptr_t ClassId();
    bool IsKindOf(std::intptr_t id) const override;

    explicit TAnimatedTexture(str file);
    ~TAnimatedTexture() override;

    void Restore() override;
    void DrawSprite(float x, float y, float alpha, float scale, float rotation, int flags) override;
    void DrawSprite(const TVec2& position, float alpha, float scale, float rotation, const TVec2* centre,
                    int flags) override;
    using TTexture::DrawSprite;
    void Draw(float x, float y, float alpha, float scale, const TRect* source) override;
    void DrawFast(int x, int y, const TRect* source, std::shared_ptr<TTexture> destination) override;
    void LoadPalette(str name) override;

    // The cached or newly loaded animation; image and mask, when not empty,
    // replace the sheet and mask the file names. Empty on failure.
    static std::shared_ptr<TAnimatedTexture> Get(str file, str image, str mask);
    // The asset name file + ":" + image + ":" + mask.
    static str GetHandle(str file, str image, str mask);
    static std::shared_ptr<TAnimatedTexture> InternalGet(str handle);
    static std::shared_ptr<TAnimatedTexture> InternalNew(str file, str image, str mask);

    // Finds and reads the animation file.
    bool ParseAnimation(str image, str mask);
    bool ParseFromXML(str path);
    bool ParseFromANM(str path);
    // The chunked form from memory (ParseFromANM reads the file and calls this).
    bool ParseAnmBytes(const unsigned char* bytes, size_t size);
    // Loads the sheet and makes the frame surface.
    bool LoadTextures();

    // Every frame once, in order, 60 ms each.
    void SetDefaultScript();
    str GetScript() const;
    int GetNumFrames() const;
    // Takes frames from -1 (shows nothing) to the frame count - 1; ignores others.
    void SetCurrentFrame(int frame);
    int GetCurrentFrame() const;

    // The first anchor of that name (exact case) of the frame; false, writing
    // nothing, for a frame outside the file or no such anchor. The values are
    // returned as the file stores them.
    bool GetAnchorPoint(int frame, str name, int* x, int* y) const;
    bool GetAnchorPoint(str name, int* x, int* y) const;
    // The sheet's registration point from the image header.
    void GetRegistrationPoint(int* x, int* y) const;
    // The frame's extent relative to its drawing point; all zero outside.
    TRect BoundingBox(int frame) const;
    // The union of every frame's box with the point 0, 0.
    TRect BoundingBox() const;

    // Brings the surface up to date with the current frame; true when there
    // is a frame to draw.
    bool Update();

    // What the file said.
    const Frame* GetFrame(int frame) const;
    str GetSequenceName() const;
    str GetSource() const;
    str GetFileName() const;
    str GetImage() const;
    str GetMask() const;
    str GetFolder() const;
    void GetSurfaceSize(int* width, int* height) const;
    void GetImageSize(int* width, int* height) const;
    const float* GetImageTransform() const;
    std::shared_ptr<TTexture> GetSheet() const;
    // The frame whose pixels the surface holds, -1 when none.
    int GetCopiedFrame() const;

private:
    struct Record;
    Record* mRecord;

    void SetSurfaceSize();
    // Copies what the file says into the record; every frame once without a script.
    void Take(const TAnimationFile& file);
};

// Reads one string of the chunked form at the file's position: a signed
// 32-bit length and that many bytes, cut at the first zero byte. A length
// that the rest of the file cannot hold reads as the empty string, leaves the
// file at its end and clears *ok.
str ReadString(FILE* file, bool* ok = nullptr);

#endif
