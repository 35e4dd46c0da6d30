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
#include <cstdlib>
#include <cstring>
#include <string>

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
    int copiedFrame = -1;
    int currentFrame = 0;
    int regx = 0, regy = 0;
    int imageWidth = 0, imageHeight = 0;
    float imageTransform[4] = {kNoTransform, 0, 0, 0};
    std::shared_ptr<TTexture> sheet;
    std::vector<Frame> frames;
};

namespace {

const TColor kWhite(1, 1, 1, 1);
// Files larger than this are not animation files.
const long kMaxAnmBytes = 64L * 1024 * 1024;
// Smallest frame record of the chunked form: six numbers, six floats, an
// empty name and an anchor count.
const size_t kMinFrameBytes = 6 * 4 + 6 * 4 + 4 + 4;
// Smallest anchor record: x, y and an empty name.
const size_t kMinAnchorBytes = 12;

// Reads numbers that the chunked form stores; every read is checked against
// the end of the data.
class ByteReader {
public:
    ByteReader(const unsigned char* bytes, size_t size) : mBytes(bytes), mSize(size) {}
    bool Ok() const { return mOk; }
    size_t Left() const { return mSize - mPos; }

    uint32_t Word()
    {
        if (Left() < 4) {
            Fail();
            return 0;
        }
        const unsigned char* p = mBytes + mPos;
        mPos += 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    int Int() { return static_cast<int32_t>(Word()); }
    float Float()
    {
        const uint32_t v = Word();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    bool Tag(const char* tag)
    {
        if (Left() < 4 || std::memcmp(mBytes + mPos, tag, 4) != 0)
            return false;
        mPos += 4;
        return true;
    }
    str String()
    {
        const int32_t n = Int();
        if (n <= 0 || !mOk)
            return str();
        if (static_cast<uint32_t>(n) > Left()) {
            Fail();
            return str();
        }
        const char* p = reinterpret_cast<const char*>(mBytes + mPos);
        mPos += static_cast<size_t>(n);
        const void* zero = std::memchr(p, 0, static_cast<size_t>(n));
        return str(p, zero ? static_cast<int>(static_cast<const char*>(zero) - p) : n);
    }

private:
    void Fail()
    {
        mOk = false;
        mPos = mSize;
    }

    const unsigned char* mBytes;
    size_t mSize;
    size_t mPos = 0;
    bool mOk = true;
};

// Up to limit numbers separated by single spaces, as atof reads them; the
// count read.
int ReadFloats(const str& text, float* out, int limit)
{
    if (text.length() == 0)
        return 0;
    const char* p = text.c_str();
    int n = 0;
    while (n < limit) {
        out[n++] = static_cast<float>(std::atof(p));
        p = std::strchr(p, ' ');
        if (!p)
            break;
        ++p;
    }
    return n;
}

int AttrInt(const TXmlNode* node, const char* name) { return node->GetAttribute(name).to_int(); }

// Sums and differences of file values, kept inside the int range.
int Clamped(long long v)
{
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
    const str handle = mRecord->handle;
    delete mRecord;
    if (handle.length())
        TAssetManager::GetInstance()->RemoveAsset(handle);
}

str TAnimatedTexture::GetHandle(str file, str image, str mask) { return file + ":" + image + ":" + mask; }

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::InternalGet(str handle)
{
    std::shared_ptr<TAsset> asset = TAssetManager::GetInstance()->GetAsset(handle);
    if (asset && asset->IsKindOf(ClassId()))
        return std::static_pointer_cast<TAnimatedTexture>(asset);
    return nullptr;
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::InternalNew(str file, str image, str mask)
{
    std::shared_ptr<TAnimatedTexture> texture(new TAnimatedTexture(file));
    texture->mRecord->handle = GetHandle(file, image, mask);
    TAssetManager::GetInstance()->AddAsset(texture->mRecord->handle, texture);
    return texture;
}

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

    int end = file.length();
    while (end > 0 && file[end - 1] != '/' && file[end - 1] != '\\')
        --end;
    mRecord->folder = file.substr(0, end);
    if (image.length())
        mRecord->image = image;
    if (mask.length())
        mRecord->mask = mask;
    return true;
}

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
    Record& r = *mRecord;
    const char* name = r.fileName.c_str();
    TXmlNode document;
    document.ParseFile(path.c_str());
    TXmlNode* sequence = document.GetChild("sequence");
    if (!sequence) {
        WriteDbg("Animation %s does not contain a sequence node", name);
        return false;
    }
    bool ok = true;
    r.sequenceName = sequence->GetAttribute("name");
    r.source = sequence->GetAttribute("source");

    if (TXmlNode* img = sequence->GetChild("img")) {
        r.image = img->GetAttribute("name");
        r.mask = img->GetAttribute("mask");
        if (img->GetAttribute("regx").length()) {
            r.regx = AttrInt(img, "regx");
            r.regy = AttrInt(img, "regy");
        }
        r.imageWidth = AttrInt(img, "w");
        r.imageHeight = AttrInt(img, "h");
        const str xform = img->GetAttribute("xform");
        if (xform.length()) {
            float values[4] = {1, 0, 0, 1};
            ReadFloats(xform, values, 4);
            std::copy(values, values + 4, r.imageTransform);
        }
    } else {
        WriteDbg("Animation %s does not contain an img node", name);
        ok = false;
    }

    r.frames.clear();
    TXmlNode* list = sequence->GetChild("framelist");
    if (!list) {
        WriteDbg("Animation %s does not contain a framelist node", name);
        ok = false;
    } else {
        std::vector<TXmlNode*> frameNodes;
        str childName;
        TXmlNode* child = nullptr;
        list->ResetChildren();
        while (list->GetNextChild(&childName, &child))
            if (childName == str("frame"))
                frameNodes.push_back(child);
        if (frameNodes.empty()) {
            WriteDbg("Animation %s does not contain any frames!", name);
            ok = false;
        }
        int regx = 0, regy = 0;
        float transform[6] = {1, 0, 0, 1, 0, 0};
        for (TXmlNode* node : frameNodes) {
            Frame f;
            f.name = node->GetAttribute("name");
            f.x = AttrInt(node, "x");
            f.y = AttrInt(node, "y");
            f.w = AttrInt(node, "w");
            f.h = AttrInt(node, "h");
            if (node->GetAttribute("regx").length()) {
                regx = AttrInt(node, "regx");
                regy = AttrInt(node, "regy");
            }
            f.regx = regx;
            f.regy = regy;
            const str xform = node->GetAttribute("xform");
            if (xform.length()) {
                const float identity[6] = {1, 0, 0, 1, 0, 0};
                std::copy(identity, identity + 6, transform);
                ReadFloats(xform, transform, 6);
            }
            std::copy(transform, transform + 6, f.transform);
            if (f.w < 0 || f.h < 0) {
                WriteDbg("Animation %s has a frame of negative size (%d by %d)", name, f.w, f.h);
                ok = false;
            }
            str anchorName;
            TXmlNode* anchorNode = nullptr;
            node->ResetChildren();
            while (node->GetNextChild(&anchorName, &anchorNode)) {
                if (!(anchorName == str("anchor")))
                    continue;
                Anchor a;
                a.name = anchorNode->GetAttribute("name");
                a.x = AttrInt(anchorNode, "x");
                a.y = AttrInt(anchorNode, "y");
                f.anchors.push_back(a);
            }
            r.frames.push_back(f);
        }
        SetSurfaceSize();
    }

    if (TXmlNode* script = sequence->GetChild("script")) {
        const str lua = script->GetAttribute("luascript");
        r.script = lua.length() ? lua : script->GetContent();
    } else {
        SetDefaultScript();
    }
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
    Record& r = *mRecord;
    const char* name = r.fileName.c_str();
    ByteReader in(bytes, size);
    auto damaged = [&](const char* what) {
        WriteDbg("Animation %s is damaged: %s", name, what);
        r.frames.clear();
        SetSurfaceSize();
        return false;
    };
    if (!in.Tag("ANIM"))
        return damaged("no ANIM chunk");
    in.Word();
    in.Word();
    r.sequenceName = in.String();
    r.source = in.String();
    if (!in.Ok())
        return damaged("the ANIM chunk is cut short");
    if (!in.Tag("IMGN"))
        return damaged("no IMGN chunk");
    r.regx = in.Int();
    r.regy = in.Int();
    r.imageWidth = in.Int();
    r.imageHeight = in.Int();
    for (float& v : r.imageTransform)
        v = in.Float();
    r.image = in.String();
    r.mask = in.String();
    if (!in.Ok())
        return damaged("the IMGN chunk is cut short");
    if (!in.Tag("FRMS"))
        return damaged("no FRMS chunk");
    const int count = in.Int();
    if (!in.Ok())
        return damaged("the FRMS chunk is cut short");
    r.frames.clear();
    if (count > 0) {
        if (static_cast<size_t>(count) > in.Left() / kMinFrameBytes)
            return damaged("the frame count is larger than the file");
        r.frames.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            Frame f;
            f.regx = in.Int();
            f.regy = in.Int();
            f.x = in.Int();
            f.y = in.Int();
            f.w = in.Int();
            f.h = in.Int();
            for (float& v : f.transform)
                v = in.Float();
            f.name = in.String();
            const int anchors = in.Int();
            if (!in.Ok())
                return damaged("a frame is cut short");
            if (anchors < 0 || static_cast<size_t>(anchors) > in.Left() / kMinAnchorBytes)
                return damaged("an anchor count is larger than the file");
            if (f.w < 0 || f.h < 0)
                return damaged("a frame has a negative size");
            f.anchors.resize(static_cast<size_t>(anchors));
            for (Anchor& a : f.anchors) {
                a.x = in.Int();
                a.y = in.Int();
                a.name = in.String();
            }
            if (!in.Ok())
                return damaged("an anchor is cut short");
            r.frames.push_back(f);
        }
    }
    SetSurfaceSize();
    if (in.Tag("SCRP")) {
        r.script = in.String();
        if (!in.Ok())
            return damaged("the script is cut short");
    } else {
        SetDefaultScript();
    }
    return true;
}

bool TAnimatedTexture::LoadTextures()
{
    Record& r = *mRecord;
    const str sheetName = r.folder + r.image;
    const bool hasQuery = sheetName.find('?') >= 0;
    if (r.mask.length()) {
        const str options = hasQuery ? str(",slow,simple") : str("?slow,simple");
        r.sheet = TTexture::GetMerged(sheetName + options, r.folder + r.mask, 0);
    } else {
        const str options = hasQuery ? str(",slow,alpha,simple") : str("?slow,alpha,simple");
        r.sheet = TTexture::GetSimple(sheetName + options);
    }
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
    if (frame >= -1 && frame < GetNumFrames())
        mRecord->currentFrame = frame;
}

const TAnimatedTexture::Frame* TAnimatedTexture::GetFrame(int frame) const
{
    if (frame < 0 || frame >= GetNumFrames())
        return nullptr;
    return &mRecord->frames[static_cast<size_t>(frame)];
}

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
        r.copiedFrame = r.currentFrame;
        return true;
    }
    std::shared_ptr<TTexture> self = std::static_pointer_cast<TTexture>(weak_from_this().lock());
    if (!r.sheet || !self)
        return false;
    Clear();
    const TRect source(f->x, f->y, Clamped(static_cast<long long>(f->x) + f->w),
                       Clamped(static_cast<long long>(f->y) + f->h));
    r.sheet->DrawFast((r.surfaceWidth - f->w) / 2, (r.surfaceHeight - f->h) / 2, &source, self);
    r.copiedFrame = r.currentFrame;
    return true;
}

void TAnimatedTexture::Restore()
{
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
    const Frame& f = r.frames[static_cast<size_t>(r.currentFrame)];
    TVec2 registration(static_cast<float>(static_cast<long long>(f.regx) + (r.surfaceWidth - f.w) / 2),
                       static_cast<float>(static_cast<long long>(f.regy) + (r.surfaceHeight - f.h) / 2));
    float matrix[6];
    std::copy(f.transform, f.transform + 6, matrix);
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

void TAnimatedTexture::GetImageSize(int* width, int* height) const
{
    if (width)
        *width = mRecord->imageWidth;
    if (height)
        *height = mRecord->imageHeight;
}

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
    if (n <= 0)
        return str();
    const long here = std::ftell(file);
    long end = -1;
    if (here >= 0 && std::fseek(file, 0, SEEK_END) == 0)
        end = std::ftell(file);
    if (end < 0 || n > end - here) {
        if (ok)
            *ok = false;
        return str();
    }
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
