#ifndef QM_TOOLS_ANMFORMAT_H
#define QM_TOOLS_ANMFORMAT_H

// The chunked animation file (".anm") as a plain record, its writer, a
// reader for checking what was written, and the plain-text description the
// anmwriter tool takes (see anmwriter.cpp for the description language).
// Header only, so that tests can build fixture files with it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace anm {

const float kNoTransform = -10000000.0f;

struct Anchor {
    std::string name;
    int32_t x = 0, y = 0;
};

struct Frame {
    std::string name;
    int32_t x = 0, y = 0, w = 0, h = 0, regx = 0, regy = 0;
    float xform[6] = {1, 0, 0, 1, 0, 0};
    std::vector<Anchor> anchors;
};

struct File {
    std::string sequence, source;
    uint32_t word1 = 0, word2 = 0;
    int32_t regx = 0, regy = 0, w = 0, h = 0;
    float xform[4] = {kNoTransform, 0, 0, 0};
    std::string image, mask;
    std::vector<Frame> frames;
    bool hasScript = false;
    std::string script;
};

// --- writing ---------------------------------------------------------------

inline void PutWord(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutInt(std::vector<uint8_t>& out, int32_t v) { PutWord(out, static_cast<uint32_t>(v)); }
inline void PutFloat(std::vector<uint8_t>& out, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutWord(out, v);
}
inline void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
inline void PutString(std::vector<uint8_t>& out, const std::string& s)
{
    PutInt(out, static_cast<int32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

inline std::vector<uint8_t> Write(const File& f)
{
    std::vector<uint8_t> out;
    PutTag(out, "ANIM");
    PutWord(out, f.word1);
    PutWord(out, f.word2);
    PutString(out, f.sequence);
    PutString(out, f.source);
    PutTag(out, "IMGN");
    PutInt(out, f.regx);
    PutInt(out, f.regy);
    PutInt(out, f.w);
    PutInt(out, f.h);
    for (float v : f.xform)
        PutFloat(out, v);
    PutString(out, f.image);
    PutString(out, f.mask);
    PutTag(out, "FRMS");
    PutInt(out, static_cast<int32_t>(f.frames.size()));
    for (const Frame& fr : f.frames) {
        PutInt(out, fr.regx);
        PutInt(out, fr.regy);
        PutInt(out, fr.x);
        PutInt(out, fr.y);
        PutInt(out, fr.w);
        PutInt(out, fr.h);
        for (float v : fr.xform)
            PutFloat(out, v);
        PutString(out, fr.name);
        PutInt(out, static_cast<int32_t>(fr.anchors.size()));
        for (const Anchor& a : fr.anchors) {
            PutInt(out, a.x);
            PutInt(out, a.y);
            PutString(out, a.name);
        }
    }
    if (f.hasScript) {
        PutTag(out, "SCRP");
        PutString(out, f.script);
    }
    return out;
}

// --- reading back (strict: anything the bytes cannot hold is an error) -----

class Reader {
public:
    Reader(const std::vector<uint8_t>& bytes) : mBytes(bytes) {}
    bool Ok() const { return mOk; }
    size_t Left() const { return mBytes.size() - mPos; }
    uint32_t Word()
    {
        if (Left() < 4) {
            mOk = false;
            mPos = mBytes.size();
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(mBytes[mPos + i]) << (8 * i);
        mPos += 4;
        return v;
    }
    int32_t Int() { return static_cast<int32_t>(Word()); }
    float Float()
    {
        uint32_t v = Word();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    bool Tag(const char* tag)
    {
        if (Left() < 4 || std::memcmp(&mBytes[mPos], tag, 4) != 0)
            return false;
        mPos += 4;
        return true;
    }
    std::string String()
    {
        const int32_t n = Int();
        if (n <= 0)
            return std::string();
        if (static_cast<uint32_t>(n) > Left()) {
            mOk = false;
            mPos = mBytes.size();
            return std::string();
        }
        std::string s(reinterpret_cast<const char*>(&mBytes[mPos]), static_cast<size_t>(n));
        mPos += static_cast<size_t>(n);
        return s.substr(0, s.find('\0'));
    }

private:
    const std::vector<uint8_t>& mBytes;
    size_t mPos = 0;
    bool mOk = true;
};

inline bool Read(const std::vector<uint8_t>& bytes, File* f, std::string* error)
{
    Reader r(bytes);
    auto fail = [&](const char* why) {
        if (error)
            *error = why;
        return false;
    };
    if (!r.Tag("ANIM"))
        return fail("no ANIM chunk");
    f->word1 = r.Word();
    f->word2 = r.Word();
    f->sequence = r.String();
    f->source = r.String();
    if (!r.Tag("IMGN"))
        return fail("no IMGN chunk");
    f->regx = r.Int();
    f->regy = r.Int();
    f->w = r.Int();
    f->h = r.Int();
    for (float& v : f->xform)
        v = r.Float();
    f->image = r.String();
    f->mask = r.String();
    if (!r.Tag("FRMS"))
        return fail("no FRMS chunk");
    const int32_t count = r.Int();
    f->frames.clear();
    for (int32_t i = 0; i < count && r.Ok(); ++i) {
        if (r.Left() < 56)
            return fail("frame count beyond the file");
        Frame fr;
        fr.regx = r.Int();
        fr.regy = r.Int();
        fr.x = r.Int();
        fr.y = r.Int();
        fr.w = r.Int();
        fr.h = r.Int();
        for (float& v : fr.xform)
            v = r.Float();
        fr.name = r.String();
        const int32_t anchors = r.Int();
        if (anchors < 0 || static_cast<uint32_t>(anchors) > r.Left() / 12)
            return fail("anchor count beyond the file");
        for (int32_t k = 0; k < anchors && r.Ok(); ++k) {
            Anchor a;
            a.x = r.Int();
            a.y = r.Int();
            a.name = r.String();
            fr.anchors.push_back(a);
        }
        f->frames.push_back(fr);
    }
    if (!r.Ok())
        return fail("truncated");
    f->hasScript = r.Tag("SCRP");
    f->script = f->hasScript ? r.String() : std::string();
    if (!r.Ok())
        return fail("script beyond the file");
    return true;
}

// --- the description language ----------------------------------------------

// Splits a line into words; "double quoted" words may hold spaces, and \" and
// \\ inside them stand for themselves.
inline std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size())
            break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size())
                    ++i;
                w += line[i++];
            }
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                w += line[i++];
        }
        words.push_back(w);
    }
    return words;
}

inline bool ToInt(const std::string& s, int32_t* out)
{
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < INT32_MIN || v > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(v);
    return true;
}
inline bool ToFloat(const std::string& s, float* out)
{
    char* end = nullptr;
    *out = std::strtof(s.c_str(), &end);
    return !s.empty() && !*end;
}

// Reads a description; readFile loads the text of "script @path" (relative
// paths are the caller's business). On failure *error names the line.
template <class ReadFile>
bool Parse(const std::string& text, File* f, std::string* error, ReadFile readFile)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        const std::vector<std::string> w = Words(line);
        if (w.empty() || w[0][0] == '#')
            continue;
        const std::string& key = w[0];
        const size_t n = w.size();
        if (key == "sequence" || key == "source" || key == "image" || key == "mask") {
            if (n != 2)
                return fail(key + " takes one word");
            (key == "sequence" ? f->sequence : key == "source" ? f->source : key == "image" ? f->image : f->mask) =
                w[1];
        } else if (key == "words") {
            int32_t a, b;
            if (n != 3 || !ToInt(w[1], &a) || !ToInt(w[2], &b))
                return fail("words takes two numbers");
            f->word1 = static_cast<uint32_t>(a);
            f->word2 = static_cast<uint32_t>(b);
        } else if (key == "imgreg" || key == "imgsize") {
            int32_t a, b;
            if (n != 3 || !ToInt(w[1], &a) || !ToInt(w[2], &b))
                return fail(key + " takes two numbers");
            if (key == "imgreg") {
                f->regx = a;
                f->regy = b;
            } else {
                f->w = a;
                f->h = b;
            }
        } else if (key == "imgxform") {
            if (n == 2 && w[1] == "none") {
                f->xform[0] = kNoTransform;
                f->xform[1] = f->xform[2] = f->xform[3] = 0;
            } else {
                if (n != 5)
                    return fail("imgxform takes none or four numbers");
                for (int i = 0; i < 4; ++i)
                    if (!ToFloat(w[1 + i], &f->xform[i]))
                        return fail("bad number " + w[1 + i]);
            }
        } else if (key == "frame") {
            if (n != 8 && n != 15)
                return fail("frame takes: name x y w h regx regy [xform a b c d e f]");
            Frame fr;
            fr.name = w[1];
            int32_t* fields[6] = {&fr.x, &fr.y, &fr.w, &fr.h, &fr.regx, &fr.regy};
            for (int i = 0; i < 6; ++i)
                if (!ToInt(w[2 + i], fields[i]))
                    return fail("bad number " + w[2 + i]);
            if (n == 15) {
                if (w[8] != "xform")
                    return fail("expected xform after the registration point");
                for (int i = 0; i < 6; ++i)
                    if (!ToFloat(w[9 + i], &fr.xform[i]))
                        return fail("bad number " + w[9 + i]);
            }
            f->frames.push_back(fr);
        } else if (key == "anchor") {
            Anchor a;
            if (n != 4 || !ToInt(w[2], &a.x) || !ToInt(w[3], &a.y))
                return fail("anchor takes: name x y");
            if (f->frames.empty())
                return fail("anchor before the first frame");
            a.name = w[1];
            f->frames.back().anchors.push_back(a);
        } else if (key == "grid") {
            // grid PREFIX count columns cellw cellh regx regy [x0 y0]
            int32_t v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            if (n != 8 && n != 10)
                return fail("grid takes: prefix count columns cellw cellh regx regy [x0 y0]");
            for (size_t i = 2; i < n; ++i)
                if (!ToInt(w[i], &v[i - 2]))
                    return fail("bad number " + w[i]);
            if (v[0] < 0 || v[1] <= 0)
                return fail("grid needs a count of 0 or more and at least one column");
            for (int32_t i = 0; i < v[0]; ++i) {
                Frame fr;
                fr.name = w[1] + std::to_string(f->frames.size() + 1);
                fr.x = v[6] + (i % v[1]) * v[2];
                fr.y = v[7] + (i / v[1]) * v[3];
                fr.w = v[2];
                fr.h = v[3];
                fr.regx = v[4];
                fr.regy = v[5];
                f->frames.push_back(fr);
            }
        } else if (key == "script") {
            f->hasScript = true;
            const std::string rest = line.substr(line.find("script") + 6);
            const size_t start = rest.find_first_not_of(" \t");
            const std::string arg = start == std::string::npos ? std::string() : rest.substr(start);
            if (arg.compare(0, 2, "<<") == 0) {
                std::string end = arg.substr(2);
                while (!end.empty() && (end.back() == '\r' || end.back() == ' '))
                    end.pop_back();
                if (end.empty())
                    return fail("script << needs an end word");
                std::string body, l;
                bool closed = false;
                while (std::getline(in, l)) {
                    ++number;
                    std::string trimmed = l;
                    while (!trimmed.empty() && trimmed.back() == '\r')
                        trimmed.pop_back();
                    if (trimmed == end) {
                        closed = true;
                        break;
                    }
                    body += trimmed + "\n";
                }
                if (!closed)
                    return fail("script not closed by " + end);
                f->script = body;
            } else if (!arg.empty() && arg[0] == '@') {
                std::string body;
                if (!readFile(arg.substr(1), &body))
                    return fail("cannot read " + arg.substr(1));
                f->script = body;
            } else {
                f->script = arg;
                while (!f->script.empty() && f->script.back() == '\r')
                    f->script.pop_back();
            }
        } else {
            return fail("unknown directive " + key);
        }
    }
    return true;
}

inline bool Parse(const std::string& text, File* f, std::string* error)
{
    return Parse(text, f, error, [](const std::string&, std::string*) { return false; });
}

// The bytes of a description, or an empty vector (with *error) when it is bad.
inline std::vector<uint8_t> Build(const std::string& description, std::string* error = nullptr)
{
    File f;
    if (!Parse(description, &f, error))
        return {};
    return Write(f);
}

// A description that Parse reads back into the same file.
inline std::string Describe(const File& f)
{
    auto q = [](const std::string& s) {
        std::string out = "\"";
        for (char c : s) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    };
    auto num = [](float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", v);
        return std::string(text);
    };
    std::ostringstream o;
    o << "sequence " << q(f.sequence) << "\nsource " << q(f.source) << "\n";
    if (f.word1 || f.word2)
        o << "words " << static_cast<int32_t>(f.word1) << " " << static_cast<int32_t>(f.word2) << "\n";
    o << "image " << q(f.image) << "\nmask " << q(f.mask) << "\n";
    o << "imgreg " << f.regx << " " << f.regy << "\nimgsize " << f.w << " " << f.h << "\n";
    if (f.xform[0] == kNoTransform)
        o << "imgxform none\n";
    else
        o << "imgxform " << num(f.xform[0]) << " " << num(f.xform[1]) << " " << num(f.xform[2]) << " "
          << num(f.xform[3]) << "\n";
    for (const Frame& fr : f.frames) {
        o << "frame " << q(fr.name) << " " << fr.x << " " << fr.y << " " << fr.w << " " << fr.h << " " << fr.regx
          << " " << fr.regy << " xform";
        for (float v : fr.xform)
            o << " " << num(v);
        o << "\n";
        for (const Anchor& a : fr.anchors)
            o << "anchor " << q(a.name) << " " << a.x << " " << a.y << "\n";
    }
    if (f.hasScript) {
        std::string end = "END_OF_SCRIPT";
        while (f.script.find(end) != std::string::npos)
            end += "_";
        o << "script <<" << end << "\n" << f.script;
        if (!f.script.empty() && f.script.back() != '\n')
            o << "\n";
        o << end << "\n";
    }
    return o.str();
}

} // namespace anm

#endif
