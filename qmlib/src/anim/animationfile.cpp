/*
 * Loads an animation description from an XML tree or from a chunked binary form, and writes the
 * binary form back. Both readers fill the same fields: sequence, image, frames with anchors, and
 * an optional script. The XML reader logs problems and carries on, so a false result can leave
 * usable data behind, while the binary reader stops at the first damage and leaves no frames. The
 * writer must emit fields in exactly the order the binary reader takes them, since apart from the
 * chunk tags nothing in the data names them.
 */
#include "anim/animationfile.h"

#include "base/debug.h"
#include "base/str.h"
#include "xml/xmlnode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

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
    // Once false it stays false, so a caller can read a whole group of fields and test once at the
    // end.
    bool Ok() const { return mOk; }
    // The position never passes the size, so this unsigned subtraction cannot wrap.
    size_t Left() const { return mSize - mPos; }

    // Puts four bytes together with the lowest first, whatever the machine's own byte order: 01 02
    // 00 00 gives 1 + 2 * 256 = 513. Too few bytes give 0 and mark the reader as failed.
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
    int32_t Int() { return static_cast<int32_t>(Word()); }
    float Float()
    {
        const uint32_t v = Word();
        float f;
        // Copying the bits keeps the exact float and avoids reading the integer through a float
        // pointer, which C++ does not allow.
        std::memcpy(&f, &v, 4);
        return f;
    }
    // A mismatch neither moves the position nor marks a failure, so the caller may test for a
    // chunk that is optional.
    bool Tag(const char* tag)
    {
        if (Left() < 4 || std::memcmp(mBytes + mPos, tag, 4) != 0)
            return false;
        mPos += 4;
        return true;
    }
    // Reads a length and then that many bytes. A zero or negative length gives an empty string
    // without an error, but one larger than the remaining data is a failure. The text ends at the
    // first zero byte while the position still passes the full length: length 4 with "ab" and two
    // zero bytes yields "ab" and consumes all four.
    std::string String()
    {
        const int32_t n = Int();
        if (n <= 0 || !mOk)
            return std::string();
        if (static_cast<uint32_t>(n) > Left()) {
            Fail();
            return std::string();
        }
        const char* p = reinterpret_cast<const char*>(mBytes + mPos);
        mPos += static_cast<size_t>(n);
        const void* zero = std::memchr(p, 0, static_cast<size_t>(n));
        return std::string(p, zero ? static_cast<const char*>(zero) - p : n);
    }

private:
    // Moving to the end leaves nothing to read, so later reads fail too instead of picking up from
    // the middle of a field.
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

// The mirror of ByteReader::Word, lowest byte first: 513 is stored as 01 02 00 00.
void PutWord(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutInt(std::vector<uint8_t>& out, int32_t v) { PutWord(out, static_cast<uint32_t>(v)); }
void PutFloat(std::vector<uint8_t>& out, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutWord(out, v);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
// The length goes in front and no terminator follows, as ByteReader::String expects.
void PutString(std::vector<uint8_t>& out, const std::string& s)
{
    PutInt(out, static_cast<int32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// Up to limit numbers separated by single spaces, as atof reads them; the
// count read.
int ReadFloats(const str& text, float* out, int limit)
{
    if (text.length() == 0)
        return 0;
    const char* p = text.c_str();
    int n = 0;
    while (n < limit) {
        // atof skips leading blanks, but the search below stops at each single space, so a doubled
        // space repeats a number: "1  2" is read as 1, 2, 2. Entries of out beyond the count read
        // keep what the caller put there.
        out[n++] = static_cast<float>(std::atof(p));
        p = std::strchr(p, ' ');
        if (!p)
            break;
        ++p;
    }
    return n;
}

int AttrInt(const TXmlNode* node, const char* name) { return node->GetAttribute(name).to_int(); }

std::string Attr(const TXmlNode* node, const char* name) { return node->GetAttribute(name).c_str(); }

} // namespace

// Only a missing sequence node ends the reading early. A missing img or framelist, an empty frame
// list or a negative frame size makes the result false, but the remaining parts are still read.
// The name serves the log messages alone.
bool TAnimationFile::ReadXml(TXmlNode& document, const char* name)
{
    TXmlNode* sequence = document.GetChild("sequence");
    if (!sequence) {
        WriteDbg("Animation %s does not contain a sequence node", name);
        return false;
    }
    bool ok = true;
    sequenceName = Attr(sequence, "name");
    source = Attr(sequence, "source");

    if (TXmlNode* img = sequence->GetChild("img")) {
        image = Attr(img, "name");
        mask = Attr(img, "mask");
        // regx decides for both values: without it, regy is not looked at either and both fields
        // keep what they held.
        if (img->GetAttribute("regx").length()) {
            regx = AttrInt(img, "regx");
            regy = AttrInt(img, "regy");
        }
        imageWidth = AttrInt(img, "w");
        imageHeight = AttrInt(img, "h");
        const str xform = img->GetAttribute("xform");
        if (xform.length()) {
            // Starting from the identity means that an xform with fewer than four numbers leaves
            // the rest at their neutral values.
            float values[4] = {1, 0, 0, 1};
            ReadFloats(xform, values, 4);
            std::copy(values, values + 4, imageTransform);
        }
    } else {
        WriteDbg("Animation %s does not contain an img node", name);
        ok = false;
    }

    frames.clear();
    TXmlNode* list = sequence->GetChild("framelist");
    if (!list) {
        WriteDbg("Animation %s does not contain a framelist node", name);
        ok = false;
    } else {
        std::vector<TXmlNode*> frameNodes;
        str childName;
        TXmlNode* child = nullptr;
        // The node remembers how far its children were walked, so the walk is set back to the
        // start first.
        list->ResetChildren();
        while (list->GetNextChild(&childName, &child))
            if (childName == str("frame"))
                frameNodes.push_back(child);
        if (frameNodes.empty()) {
            WriteDbg("Animation %s does not contain any frames!", name);
            ok = false;
        }
        // A frame without its own values takes those of the frame before it. If the first frame
        // has regx 10 and the second has none, both get 10. Before any frame sets them they are 0,
        // not the image's values.
        int32_t lastRegx = 0, lastRegy = 0;
        float transform[6] = {1, 0, 0, 1, 0, 0};
        for (TXmlNode* node : frameNodes) {
            Frame f;
            f.name = Attr(node, "name");
            f.x = AttrInt(node, "x");
            f.y = AttrInt(node, "y");
            f.w = AttrInt(node, "w");
            f.h = AttrInt(node, "h");
            if (node->GetAttribute("regx").length()) {
                lastRegx = AttrInt(node, "regx");
                lastRegy = AttrInt(node, "regy");
            }
            f.regx = lastRegx;
            f.regy = lastRegy;
            const str xform = node->GetAttribute("xform");
            if (xform.length()) {
                const float identity[6] = {1, 0, 0, 1, 0, 0};
                // The inherited transform is reset before reading, so a short xform is completed
                // from the identity and not from the previous frame: "2 0 0 2" becomes 2 0 0 2 0
                // 0.
                std::copy(identity, identity + 6, transform);
                ReadFloats(xform, transform, 6);
            }
            std::copy(transform, transform + 6, f.transform);
            // The frame is still added to the list, so a caller that goes on after a false result
            // can meet negative sizes.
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
                a.name = Attr(anchorNode, "name");
                a.x = AttrInt(anchorNode, "x");
                a.y = AttrInt(anchorNode, "y");
                f.anchors.push_back(a);
            }
            frames.push_back(f);
        }
    }

    TXmlNode* scriptNode = sequence->GetChild("script");
    // Presence is recorded apart from the text, so an empty script node still counts as a script
    // and is written as a chunk.
    hasScript = scriptNode != nullptr;
    script.clear();
    if (scriptNode) {
        const str lua = scriptNode->GetAttribute("luascript");
        // The attribute wins over the node's content, which is used only when the attribute is
        // empty.
        script = (lua.length() ? lua : scriptNode->GetContent()).c_str();
    }
    return ok;
}

// Expects the chunks ANIM, IMGN and FRMS in that order, then an optional SCRP. On failure the
// frames are cleared, but header fields read up to that point keep their new values, so the object
// should not be used then.
bool TAnimationFile::ReadChunked(const unsigned char* bytes, size_t size, const char* name)
{
    ByteReader in(bytes, size);
    auto damaged = [&](const char* what) {
        WriteDbg("Animation %s is damaged: %s", name, what);
        frames.clear();
        return false;
    };
    if (!in.Tag("ANIM"))
        return damaged("no ANIM chunk");
    word1 = in.Word();
    word2 = in.Word();
    sequenceName = in.String();
    source = in.String();
    if (!in.Ok())
        return damaged("the ANIM chunk is cut short");
    if (!in.Tag("IMGN"))
        return damaged("no IMGN chunk");
    regx = in.Int();
    regy = in.Int();
    imageWidth = in.Int();
    imageHeight = in.Int();
    for (float& v : imageTransform)
        v = in.Float();
    image = in.String();
    mask = in.String();
    if (!in.Ok())
        return damaged("the IMGN chunk is cut short");
    if (!in.Tag("FRMS"))
        return damaged("no FRMS chunk");
    const int32_t count = in.Int();
    if (!in.Ok())
        return damaged("the FRMS chunk is cut short");
    frames.clear();
    if (count > 0) {
        // The count is checked before memory is reserved for it. The smallest frame takes 24 + 24
        // + 4 + 4 = 56 bytes, so 1000 bytes left allow at most 17 frames. Dividing instead of
        // multiplying keeps a huge count from overflowing. A negative count never gets here and is
        // read as no frames.
        if (static_cast<size_t>(count) > in.Left() / kMinFrameBytes)
            return damaged("the frame count is larger than the file");
        frames.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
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
            const int32_t anchors = in.Int();
            // Tested before the anchor count is used, since a failed read returns 0 and would pass
            // as a frame without anchors.
            if (!in.Ok())
                return damaged("a frame is cut short");
            // The same guard for the resize below: with 12 bytes as the smallest anchor, 100 bytes
            // left allow 8.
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
            frames.push_back(f);
        }
    }
    // Without the tag at this point the animation simply has no script, and bytes that follow are
    // not examined.
    hasScript = in.Tag("SCRP");
    script = hasScript ? in.String() : std::string();
    if (!in.Ok())
        return damaged("the script is cut short");
    return true;
}

// Writes what ReadChunked reads. A field added or moved here has to change there as well, and
// kMinFrameBytes or kMinAnchorBytes must follow if a record's smallest size changes.
std::vector<uint8_t> TAnimationFile::WriteChunked() const
{
    std::vector<uint8_t> out;
    PutTag(out, "ANIM");
    PutWord(out, word1);
    PutWord(out, word2);
    PutString(out, sequenceName);
    PutString(out, source);
    PutTag(out, "IMGN");
    PutInt(out, regx);
    PutInt(out, regy);
    PutInt(out, imageWidth);
    PutInt(out, imageHeight);
    for (float v : imageTransform)
        PutFloat(out, v);
    PutString(out, image);
    PutString(out, mask);
    PutTag(out, "FRMS");
    PutInt(out, static_cast<int32_t>(frames.size()));
    for (const Frame& f : frames) {
        // In a frame record regx and regy stand before the position and size.
        PutInt(out, f.regx);
        PutInt(out, f.regy);
        PutInt(out, f.x);
        PutInt(out, f.y);
        PutInt(out, f.w);
        PutInt(out, f.h);
        for (float v : f.transform)
            PutFloat(out, v);
        PutString(out, f.name);
        PutInt(out, static_cast<int32_t>(f.anchors.size()));
        for (const Anchor& a : f.anchors) {
            PutInt(out, a.x);
            PutInt(out, a.y);
            PutString(out, a.name);
        }
    }
    if (hasScript) {
        PutTag(out, "SCRP");
        PutString(out, script);
    }
    return out;
}
