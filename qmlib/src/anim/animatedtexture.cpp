/*
 * Plays sprite animations: a description file names a sheet image and a list of frame rectangles,
 * and the current frame is copied from the sheet into this texture's own surface, which is then
 * drawn. Get returns the live texture for a handle, or makes one, parses its file and loads the
 * sheet and surface, in that order, because the surface size comes from the parsed frames.
 * SetCurrentFrame only stores a number; the drawing methods call Update, which copies pixels when
 * the surface holds another frame. All this state sits in one Record, and copiedFrame says what
 * the surface holds.
 */
#include "anim/animatedtexture.h"

#include "asset/assetmanager.h"
#include "base/color.h"
#include "base/debug.h"
#include "platform/platform.h"
#include "base/rect.h"
#include "gl/texturedata.h"
#include "base/vec2.h"
#include "xml/xmlnode.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

// Owned by the texture through a raw pointer, created in the constructor and deleted in the
// destructor. The file's values arrive through Take.
struct TAnimatedTexture::Record {
    str sequenceName;
    str source;
    str fileName;
    str handle;
    str image;
    str mask;
    str folder;
    str palette;
    str script;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    // The frame whose pixels the surface holds, or -1 for none. Setting it to -1 forces the next
    // Update with a drawable frame to copy again.
    int copiedFrame = -1;
    int currentFrame = 0;
    int regx = 0, regy = 0;
    int imageWidth = 0, imageHeight = 0;
    // The first element doubles as a flag: kNoTransform there means that DrawSprite passes no
    // matrix.
    float imageTransform[4] = {kNoTransform, 0, 0, 0};
    std::shared_ptr<TTexture> sheet;
    std::vector<Frame> frames;
};

namespace {

const TColor kWhite(1, 1, 1, 1);
// Files larger than this are not animation files.
const long kMaxAnmBytes = 64L * 1024 * 1024;

// Sums and differences of file values, kept inside the int range.
int Clamped(long long v)
{
    // Callers compute in long long first. Negating INT_MIN, for example, gives 2147483648, which
    // is stored as 2147483647 instead of overflowing.
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
}

} // namespace

std::intptr_t TAnimatedTexture::ClassId() { return reinterpret_cast<std::intptr_t>(&TAnimatedTexture::ClassId); }

bool TAnimatedTexture::IsKindOf(std::intptr_t id) const { return id == ClassId() || TTexture::IsKindOf(id); }

TAnimatedTexture::TAnimatedTexture(str file) : mRecord(new Record)
{
    mRecord->fileName = file;
}

TAnimatedTexture::~TAnimatedTexture()
{
    // The handle is copied out because the record that holds it is deleted before the asset is
    // removed. A texture built without InternalNew has an empty handle and skips the removal.
    const str handle = mRecord->handle;
    delete mRecord;
    if (handle.length())
        TAssetManager::GetInstance()->RemoveAsset(handle);
}

// Image and mask are part of the key, so one file used with two images gives two assets. "a.xml"
// with neither becomes "a.xml::".
str TAnimatedTexture::GetHandle(str file, str image, str mask) { return file + ":" + image + ":" + mask; }

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::InternalGet(str handle)
{
    std::shared_ptr<TAsset> asset = TAssetManager::GetInstance()->GetAsset(handle);
    // The manager returns a general asset, so the class is checked before the static cast; an
    // asset of another class counts as not found.
    if (asset && asset->IsKindOf(ClassId()))
        return std::static_pointer_cast<TAnimatedTexture>(asset);
    return nullptr;
}

// Registers the texture while it is still unparsed. The handle goes into the record first, so that
// the destructor can remove the entry even if loading fails later.
std::shared_ptr<TAnimatedTexture> TAnimatedTexture::InternalNew(str file, str image, str mask)
{
    std::shared_ptr<TAnimatedTexture> texture(new TAnimatedTexture(file));
    texture->mRecord->handle = GetHandle(file, image, mask);
    TAssetManager::GetInstance()->AddAsset(texture->mRecord->handle, texture);
    return texture;
}

// Gives null when the description, the sheet or the surface cannot be had; the local pointer then
// lets go of the half-built texture.
std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Get(str file, str image, str mask)
{
    const str handle = GetHandle(file, image, mask);
    if (std::shared_ptr<TAnimatedTexture> live = InternalGet(handle))
        return live;
    std::shared_ptr<TAnimatedTexture> texture = InternalNew(file, image, mask);
    if (!texture->ParseAnimation(image, mask))
        return nullptr;
    if (!texture->LoadTextures())
        return nullptr;
    return texture;
}

bool TAnimatedTexture::ParseAnimation(str image, str mask)
{
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform)
        return false;
    const str& file = mRecord->fileName;
    // The name is tried as given, then with ".xml", then with ".anm"; the first that resolves
    // wins. The reader is chosen from the resolved path, so a name without an extension works too.
    str path = platform->TranslateResource(file);
    if (path.length() == 0)
        path = platform->TranslateResource(file + ".xml");
    if (path.length() == 0)
        path = platform->TranslateResource(file + ".anm");
    if (path.length() == 0)
        return false;
    bool read;
    if (path.find(".xml", str::kIgnoreCase) >= 0)
        read = ParseFromXML(path);
    else if (path.find(".anm", str::kIgnoreCase) >= 0)
        read = ParseFromANM(path);
    else
        return false;
    if (!read)
        return false;

    // Cuts the file name after its last slash of either kind: "anim/hero.xml" gives "anim/", and a
    // bare "hero.xml" gives an empty folder. LoadTextures puts this in front of the image and mask
    // names.
    int end = file.length();
    while (end > 0 && file[end - 1] != '/' && file[end - 1] != '\\')
        --end;
    mRecord->folder = file.substr(0, end);
    // The caller's image and mask replace those of the file. This must follow the parse, since
    // Take overwrites both fields.
    if (image.length())
        mRecord->image = image;
    if (mask.length())
        mRecord->mask = mask;
    return true;
}

// Width and height are maximised separately, so the surface may match no single frame: frames of
// 10x40 and 30x20 need 30x40. Without frames it is 0x0.
void TAnimatedTexture::SetSurfaceSize()
{
    mRecord->surfaceWidth = 0;
    mRecord->surfaceHeight = 0;
    for (const Frame& f : mRecord->frames) {
        mRecord->surfaceWidth = std::max(mRecord->surfaceWidth, f.w);
        mRecord->surfaceHeight = std::max(mRecord->surfaceHeight, f.h);
    }
}

bool TAnimatedTexture::ParseFromXML(str path)
{
    TXmlNode document;
    document.ParseFile(path.c_str());
    TAnimationFile file;
    const bool ok = file.ReadXml(document, mRecord->fileName.c_str());
    // Without a sequence there is nothing to take.
    if (document.GetChild("sequence"))
        Take(file);
    return ok;
}

bool TAnimatedTexture::ParseFromANM(str path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::vector<unsigned char> bytes;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    // The size is checked before the buffer is allocated. An empty file passes this step and goes
    // to the chunk reader with size 0.
    if (size < 0 || size > kMaxAnmBytes || std::fseek(file, 0, SEEK_SET) != 0) {
        ok = false;
    } else {
        bytes.resize(static_cast<size_t>(size));
        ok = size == 0 || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    if (!ok) {
        WriteDbg("Animation %s cannot be read", mRecord->fileName.c_str());
        return false;
    }
    return ParseAnmBytes(bytes.data(), bytes.size());
}

bool TAnimatedTexture::ParseAnmBytes(const unsigned char* bytes, size_t size)
{
    TAnimationFile file;
    const bool ok = file.ReadChunked(bytes, size, mRecord->fileName.c_str());
    // Runs whatever the reader returned, so the record also takes what was read before a failure;
    // the caller still gets the failure.
    Take(file);
    return ok;
}

// Replaces the description in the record. The frames must be filled before the last two steps,
// because the surface size and the default script are both derived from them.
void TAnimatedTexture::Take(const TAnimationFile& file)
{
    Record& r = *mRecord;
    r.sequenceName = file.sequenceName.c_str();
    r.source = file.source.c_str();
    r.regx = file.regx;
    r.regy = file.regy;
    r.imageWidth = file.imageWidth;
    r.imageHeight = file.imageHeight;
    std::copy(file.imageTransform, file.imageTransform + 4, r.imageTransform);
    r.image = file.image.c_str();
    r.mask = file.mask.c_str();
    r.frames.clear();
    r.frames.reserve(file.frames.size());
    for (const TAnimationFile::Frame& from : file.frames) {
        Frame f;
        f.name = from.name.c_str();
        f.x = from.x;
        f.y = from.y;
        f.w = from.w;
        f.h = from.h;
        f.regx = from.regx;
        f.regy = from.regy;
        std::copy(from.transform, from.transform + 6, f.transform);
        for (const TAnimationFile::Anchor& a : from.anchors) {
            Anchor anchor;
            anchor.name = a.name.c_str();
            anchor.x = a.x;
            anchor.y = a.y;
            f.anchors.push_back(anchor);
        }
        r.frames.push_back(f);
    }
    SetSurfaceSize();
    // The flag, not the text, decides, so a script that is present but empty is kept as it is.
    if (file.hasScript)
        r.script = file.script.c_str();
    else
        SetDefaultScript();
}

bool TAnimatedTexture::LoadTextures()
{
    Record& r = *mRecord;
    const str sheetName = r.folder + r.image;
    // Options are joined with a comma when the image name already carries a query: "hero.png"
    // becomes "hero.png?slow,alpha,simple", while "hero.png?x" becomes
    // "hero.png?x,slow,alpha,simple".
    const bool hasQuery = sheetName.find('?') >= 0;
    if (r.mask.length()) {
        const str options = hasQuery ? str(",slow,simple") : str("?slow,simple");
        r.sheet = TTexture::GetMerged(sheetName + options, r.folder + r.mask, 0);
    } else {
        const str options = hasQuery ? str(",slow,alpha,simple") : str("?slow,alpha,simple");
        r.sheet = TTexture::GetSimple(sheetName + options);
    }
    // The surface is attempted even when the sheet is missing, so both problems reach the log in
    // one run. Success needs both.
    bool surface = false;
    if (mData) {
        mData->mbAlpha = true;
        surface = mData->CreateSurface(r.surfaceWidth, r.surfaceHeight);
    }
    if (!surface)
        WriteDbg("ERROR: Unable to create destination texture for animation %s!", r.fileName.c_str());
    if (!r.sheet) {
        WriteDbg("ERROR: Unable to load image %s for animation %s!", r.image.c_str(), r.fileName.c_str());
        return false;
    }
    return surface;
}

// Builds a script that shows the frames once in order. Script frames count from 1, unlike
// GetFrame, so three frames give "frames{1,2,3};". With no frames only the delay remains.
void TAnimatedTexture::SetDefaultScript()
{
    std::string s = "function DoAnim()\n    delay(60);\n";
    const int n = static_cast<int>(mRecord->frames.size());
    if (n > 0) {
        s += "    frames{1";
        for (int i = 2; i <= n; ++i)
            s += "," + std::to_string(i);
        s += "};\n";
    }
    s += "end\n";
    mRecord->script = str(s.c_str());
}

str TAnimatedTexture::GetScript() const { return mRecord->script; }
int TAnimatedTexture::GetNumFrames() const { return static_cast<int>(mRecord->frames.size()); }
int TAnimatedTexture::GetCurrentFrame() const { return mRecord->currentFrame; }

void TAnimatedTexture::SetCurrentFrame(int frame)
{
    // -1 is accepted and means no frame: Update then fails and nothing is drawn. Other values out
    // of range leave the current frame unchanged.
    if (frame >= -1 && frame < GetNumFrames())
        mRecord->currentFrame = frame;
}

// The pointer leads into the record's vector, so it is valid only until Take refills the frames or
// the texture dies.
const TAnimatedTexture::Frame* TAnimatedTexture::GetFrame(int frame) const
{
    if (frame < 0 || frame >= GetNumFrames())
        return nullptr;
    return &mRecord->frames[static_cast<size_t>(frame)];
}

// The first anchor of that name wins. Either output may be null, and neither is written when the
// frame or anchor is not found.
bool TAnimatedTexture::GetAnchorPoint(int frame, str name, int* x, int* y) const
{
    const Frame* f = GetFrame(frame);
    if (!f)
        return false;
    for (const Anchor& a : f->anchors) {
        if (a.name == name) {
            if (x)
                *x = a.x;
            if (y)
                *y = a.y;
            return true;
        }
    }
    return false;
}

bool TAnimatedTexture::GetAnchorPoint(str name, int* x, int* y) const
{
    return GetAnchorPoint(mRecord->currentFrame, name, x, y);
}

void TAnimatedTexture::GetRegistrationPoint(int* x, int* y) const
{
    if (x)
        *x = mRecord->regx;
    if (y)
        *y = mRecord->regy;
}

// The rectangle is relative to the registration point: a 40x60 frame registered at (20, 50) gives
// (-20, -50, 20, 10). Scale, rotation and transforms are not applied.
TRect TAnimatedTexture::BoundingBox(int frame) const
{
    const Frame* f = GetFrame(frame);
    if (!f)
        return TRect();
    return TRect(Clamped(-static_cast<long long>(f->regx)), Clamped(-static_cast<long long>(f->regy)),
                 Clamped(static_cast<long long>(f->w) - f->regx), Clamped(static_cast<long long>(f->h) - f->regy));
}

TRect TAnimatedTexture::BoundingBox() const
{
    TRect box;
    for (int i = 0; i < GetNumFrames(); ++i)
        box.Union(box, BoundingBox(i));
    return box;
}

// Brings the surface up to date and tells whether it holds the current frame. A frame number out
// of range or a frame of zero width gives false.
bool TAnimatedTexture::Update()
{
    Record& r = *mRecord;
    const Frame* f = GetFrame(r.currentFrame);
    if (!f || f->w == 0)
        return false;
    if (r.currentFrame == r.copiedFrame)
        return true;
    // The whole rectangle decides: frames at one position but of other sizes
    // hold other pixels.
    const Frame* copied = GetFrame(r.copiedFrame);
    if (copied && copied->x == f->x && copied->y == f->y && copied->w == f->w && copied->h == f->h) {
        // Same rectangle, same pixels: only the number is updated, so the next call returns at the
        // earlier check.
        r.copiedFrame = r.currentFrame;
        return true;
    }
    // The sheet draws into a shared destination, so this object must itself be owned by a
    // shared_ptr; otherwise the lock gives null and the update fails.
    std::shared_ptr<TTexture> self = std::static_pointer_cast<TTexture>(weak_from_this().lock());
    if (!r.sheet || !self)
        return false;
    // A frame smaller than the surface covers only part of it, so the previous frame's pixels have
    // to go first.
    Clear();
    const TRect source(f->x, f->y, Clamped(static_cast<long long>(f->x) + f->w),
                       Clamped(static_cast<long long>(f->y) + f->h));
    // Frames are centred: one of 10x20 on a 30x40 surface lands at (10, 10). DrawSprite adds the
    // same offset to the registration point, so the two must change together.
    r.sheet->DrawFast((r.surfaceWidth - f->w) / 2, (r.surfaceHeight - f->h) / 2, &source, self);
    r.copiedFrame = r.currentFrame;
    return true;
}

void TAnimatedTexture::Restore()
{
    // Distrusts the surface's pixels after a restore, so that the next draw copies the frame
    // again.
    mRecord->copiedFrame = -1;
    TTexture::Restore();
}

void TAnimatedTexture::DrawSprite(float x, float y, float alpha, float scale, float rotation, int flags)
{
    DrawSprite(TVec2(x, y), alpha, scale, rotation, nullptr, flags);
}

void TAnimatedTexture::DrawSprite(const TVec2& position, float alpha, float scale, float rotation,
                                  const TVec2* centre, int flags)
{
    TPlatform* platform = TPlatform::GetInstance();
    const bool in2d = platform && platform->In2d();
    QM_ASSERT_AT(in2d, "false&&\"Attempt to call TAnimatedTexture::DrawSprite outside of Begin2d/End2d\"",
                 __FILE__, __LINE__);
    if (!in2d || !mData || !Update())
        return;
    const Record& r = *mRecord;
    // Update returned true, which proves that currentFrame is a valid index here.
    const Frame& f = r.frames[static_cast<size_t>(r.currentFrame)];
    // Moves the registration point from frame to surface coordinates: regx 5 in a frame 10 wide on
    // a surface 30 wide becomes 5 + 10 = 15. A centre given by the caller replaces it unadjusted.
    TVec2 registration(static_cast<float>(static_cast<long long>(f.regx) + (r.surfaceWidth - f.w) / 2),
                       static_cast<float>(static_cast<long long>(f.regy) + (r.surfaceHeight - f.h) / 2));
    float matrix[6];
    std::copy(f.transform, f.transform + 6, matrix);
    // The image transform serves only as a switch here; the matrix passed on is the frame's own.
    const bool transformed = r.imageTransform[0] != kNoTransform;
    mData->DrawSprite(position, alpha, scale, scale, rotation, centre ? centre : &registration, kWhite, flags,
                      transformed ? matrix : nullptr, nullptr);
}

void TAnimatedTexture::Draw(float x, float y, float alpha, float scale, const TRect* source)
{
    if (Update())
        TTexture::Draw(x, y, alpha, scale, source);
}

void TAnimatedTexture::DrawFast(int x, int y, const TRect* source, std::shared_ptr<TTexture> destination)
{
    if (Update())
        TTexture::DrawFast(x, y, source, destination);
}

void TAnimatedTexture::LoadPalette(str name)
{
    if (mRecord->sheet)
        mRecord->sheet->LoadPalette(name);
    // A new palette name makes the surface's copy stale, so the frame is copied again from the
    // sheet. Repeating the current name keeps the copy.
    if (!(name == mRecord->palette))
        mRecord->copiedFrame = -1;
    mRecord->palette = name;
}

str TAnimatedTexture::GetSequenceName() const { return mRecord->sequenceName; }
str TAnimatedTexture::GetSource() const { return mRecord->source; }
str TAnimatedTexture::GetFileName() const { return mRecord->fileName; }
str TAnimatedTexture::GetImage() const { return mRecord->image; }
str TAnimatedTexture::GetMask() const { return mRecord->mask; }
str TAnimatedTexture::GetFolder() const { return mRecord->folder; }
const float* TAnimatedTexture::GetImageTransform() const { return mRecord->imageTransform; }
std::shared_ptr<TTexture> TAnimatedTexture::GetSheet() const { return mRecord->sheet; }
int TAnimatedTexture::GetCopiedFrame() const { return mRecord->copiedFrame; }

void TAnimatedTexture::GetSurfaceSize(int* width, int* height) const
{
    if (width)
        *width = mRecord->surfaceWidth;
    if (height)
        *height = mRecord->surfaceHeight;
}

// The size stated by the file, not measured from the sheet; GetSurfaceSize gives the size computed
// from the frames.
void TAnimatedTexture::GetImageSize(int* width, int* height) const
{
    if (width)
        *width = mRecord->imageWidth;
    if (height)
        *height = mRecord->imageHeight;
}

// Reads a 32-bit little-endian length, then that many bytes, and cuts the text at the first zero
// byte. Length 5 with the bytes "hi", 0, "xy" gives "hi", with all five consumed. *ok is only ever
// set to false, so the caller sets it to true beforehand and can check once after several reads.
str ReadString(FILE* file, bool* ok)
{
    unsigned char raw[4] = {0, 0, 0, 0};
    const size_t got = std::fread(raw, 1, 4, file);
    const int32_t n = static_cast<int32_t>(uint32_t(raw[0]) | uint32_t(raw[1]) << 8 | uint32_t(raw[2]) << 16 |
                                           uint32_t(raw[3]) << 24);
    if (got < 4) {
        if (ok)
            *ok = false;
        return str();
    }
    // A zero or negative length is an empty string, not a failure.
    if (n <= 0)
        return str();
    const long here = std::ftell(file);
    long end = -1;
    if (here >= 0 && std::fseek(file, 0, SEEK_END) == 0)
        end = std::ftell(file);
    // The length is compared with the bytes left in the file before anything is allocated, so a
    // corrupt length cannot request a huge buffer.
    if (end < 0 || n > end - here) {
        if (ok)
            *ok = false;
        return str();
    }
    // Finding the end moved the file position; this returns to the first byte after the length.
    std::fseek(file, here, SEEK_SET);
    std::vector<char> bytes(static_cast<size_t>(n));
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        if (ok)
            *ok = false;
        return str();
    }
    const void* zero = std::memchr(bytes.data(), 0, bytes.size());
    return str(bytes.data(), zero ? static_cast<int>(static_cast<const char*>(zero) - bytes.data()) : n);
}
