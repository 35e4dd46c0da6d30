/*
 * Turns a line-based description into a TAnimationFile and back. Parse takes the text line by
 * line, Words splits each line, and the first word selects the directive that fills the caller's
 * record. Order matters where a line builds on earlier ones: an anchor joins the last frame before
 * it, and a grid numbers its frames on from those already present. Build passes the parsed record
 * to WriteChunked for the bytes, and Describe writes a record out in the language Parse reads.
 */
#ifndef QM_TOOLS_ANMFORMAT_H
#define QM_TOOLS_ANMFORMAT_H

// The plain-text description of an animation file that the anmwriter tool
// takes (see anmwriter.cpp for the language), read into and written from the
// engine's record of the file (anim/animationfile.h). Header only, so that
// tests can build fixture files with it.

#include "anim/animationfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace anm {

// Splits a line into words; "double quoted" words may hold spaces, and \" and
// \\ inside them stand for themselves.
inline std::vector<std::string> Words(const std::string& line)
{
    // A quote opens a quoted word only at the start of a word: ab"c d" gives ab"c and d". An empty
    // pair of quotes gives an empty word, which is how an empty name is written. Without a closing
    // quote the word runs to the end of the line.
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
                // The backslash is dropped and the next character taken as it is, whatever it is.
                // A backslash that ends the line has nothing to escape and is kept.
                if (line[i] == '\\' && i + 1 < line.size())
                    ++i;
                w += line[i++];
            }
            // Steps over the closing quote. If there was none, i moves past the size, and the
            // outer loop ends on its i < size test.
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                w += line[i++];
        }
        words.push_back(w);
    }
    return words;
}

// The whole word must be a decimal number in the 32-bit range: "12x" and "" fail. On failure *out
// is left as it was.
inline bool ToInt(const std::string& s, int32_t* out)
{
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < INT32_MIN || v > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(v);
    return true;
}
// Unlike ToInt, this stores before it judges: "1.5x" leaves 1.5 in *out and returns false.
inline bool ToFloat(const std::string& s, float* out)
{
    char* end = nullptr;
    *out = std::strtof(s.c_str(), &end);
    return !s.empty() && !*end;
}

// Reads a description; readFile loads the text of "script @path" (relative
// paths are the caller's business). On failure *error names the line.
template <class ReadFile>
bool Parse(const std::string& text, TAnimationFile* f, std::string* error, ReadFile readFile)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Returns false so that a caller can report and leave in one statement. The record keeps
    // whatever the earlier lines put into it.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        const std::vector<std::string> w = Words(line);
        // Blank and comment lines are counted in number before they are skipped, so errors name
        // the line as an editor shows it.
        if (w.empty() || w[0][0] == '#')
            continue;
        const std::string& key = w[0];
        const size_t n = w.size();
        if (key == "sequence" || key == "source" || key == "image" || key == "mask") {
            if (n != 2)
                return fail(key + " takes one word");
            (key == "sequence" ? f->sequenceName : key == "source" ? f->source : key == "image" ? f->image : f->mask) =
                w[1];
        } else if (key == "words") {
            int32_t a, b;
            if (n != 3 || !ToInt(w[1], &a) || !ToInt(w[2], &b))
                return fail("words takes two numbers");
            // The values are read as signed and stored as unsigned, so the upper half of the range
            // is written negative: -1 stores 0xFFFFFFFF. Describe prints them the same way.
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
                f->imageWidth = a;
                f->imageHeight = b;
            }
        } else if (key == "imgxform") {
            if (n == 2 && w[1] == "none") {
                // The first slot alone marks the absence of a transform, and Describe tests just
                // that one; the others are zeroed.
                f->imageTransform[0] = TAnimationFile::kNoTransform;
                f->imageTransform[1] = f->imageTransform[2] = f->imageTransform[3] = 0;
            } else {
                if (n != 5)
                    return fail("imgxform takes none or four numbers");
                for (int i = 0; i < 4; ++i)
                    if (!ToFloat(w[1 + i], &f->imageTransform[i]))
                        return fail("bad number " + w[1 + i]);
            }
        } else if (key == "frame") {
            // 8 words are the key, the name and six integers; 15 add the word xform and six
            // floats. The short form leaves the transform as a new Frame has it.
            if (n != 8 && n != 15)
                return fail("frame takes: name x y w h regx regy [xform a b c d e f]");
            TAnimationFile::Frame fr;
            fr.name = w[1];
            int32_t* fields[6] = {&fr.x, &fr.y, &fr.w, &fr.h, &fr.regx, &fr.regy};
            for (int i = 0; i < 6; ++i)
                if (!ToInt(w[2 + i], fields[i]))
                    return fail("bad number " + w[2 + i]);
            if (n == 15) {
                if (w[8] != "xform")
                    return fail("expected xform after the registration point");
                for (int i = 0; i < 6; ++i)
                    if (!ToFloat(w[9 + i], &fr.transform[i]))
                        return fail("bad number " + w[9 + i]);
            }
            // The frame is added after all its words were read, so a bad line adds none.
            f->frames.push_back(fr);
        } else if (key == "anchor") {
            TAnimationFile::Anchor a;
            if (n != 4 || !ToInt(w[2], &a.x) || !ToInt(w[3], &a.y))
                return fail("anchor takes: name x y");
            if (f->frames.empty())
                return fail("anchor before the first frame");
            a.name = w[1];
            // The last frame may also come from a grid, in which case the anchor belongs to that
            // grid's final cell.
            f->frames.back().anchors.push_back(a);
        } else if (key == "grid") {
            // grid PREFIX count columns cellw cellh regx regy [x0 y0]
            int32_t v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            // x0 and y0 may be left out and then stay 0 from the initialiser of v.
            if (n != 8 && n != 10)
                return fail("grid takes: prefix count columns cellw cellh regx regy [x0 y0]");
            for (size_t i = 2; i < n; ++i)
                if (!ToInt(w[i], &v[i - 2]))
                    return fail("bad number " + w[i]);
            // The column count divides below, so it must not be zero. A count of 0 is allowed and
            // adds no frames.
            if (v[0] < 0 || v[1] <= 0)
                return fail("grid needs a count of 0 or more and at least one column");
            for (int32_t i = 0; i < v[0]; ++i) {
                TAnimationFile::Frame fr;
                // The number is the frame's 1-based place in the whole file: with three frames
                // already there, prefix g starts at g4.
                fr.name = w[1] + std::to_string(f->frames.size() + 1);
                // Cells run left to right, then down. With 3 columns of 32 by 48 cells, i = 4 is
                // column 1 of row 1, at x0 + 32, y0 + 48.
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
            // The argument is cut from the raw line instead of the split words, so the script's
            // own quotes, backslashes and spacing survive.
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
                // Reads on from the same stream, so the outer loop resumes after the end word, and
                // number is advanced here to keep later messages right.
                while (std::getline(in, l)) {
                    ++number;
                    std::string trimmed = l;
                    // Carriage returns are dropped, so a description with either kind of line end
                    // gives the same script. Spaces stay, and an indented end word therefore does
                    // not close the script.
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
                // The text is kept exactly as readFile delivered it, unlike the << form, which
                // rebuilds its lines.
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

inline bool Parse(const std::string& text, TAnimationFile* f, std::string* error)
{
    // This form has no file access: its reader refuses, so "script @path" fails with "cannot
    // read".
    return Parse(text, f, error, [](const std::string&, std::string*) { return false; });
}

// The bytes of a description, or an empty vector (with *error) when it is bad.
inline std::vector<uint8_t> Build(const std::string& description, std::string* error = nullptr)
{
    TAnimationFile f;
    if (!Parse(description, &f, error))
        return {};
    return f.WriteChunked();
}

// A description that Parse reads back into the same file.
inline std::string Describe(const TAnimationFile& f)
{
    auto q = [](const std::string& s) {
        std::string out = "\"";
        for (char c : s) {
            // Escapes exactly the two characters that Words unescapes.
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    };
    auto num = [](float v) {
        char text[32];
        // Nine significant digits are enough to bring any finite float back to the same value:
        // 0.1f is written as 0.100000001.
        std::snprintf(text, sizeof text, "%.9g", v);
        return std::string(text);
    };
    std::ostringstream o;
    o << "sequence " << q(f.sequenceName) << "\nsource " << q(f.source) << "\n";
    if (f.word1 || f.word2)
        o << "words " << static_cast<int32_t>(f.word1) << " " << static_cast<int32_t>(f.word2) << "\n";
    o << "image " << q(f.image) << "\nmask " << q(f.mask) << "\n";
    o << "imgreg " << f.regx << " " << f.regy << "\nimgsize " << f.imageWidth << " " << f.imageHeight << "\n";
    if (f.imageTransform[0] == TAnimationFile::kNoTransform)
        o << "imgxform none\n";
    else
        o << "imgxform " << num(f.imageTransform[0]) << " " << num(f.imageTransform[1]) << " "
          << num(f.imageTransform[2]) << " " << num(f.imageTransform[3]) << "\n";
    for (const TAnimationFile::Frame& fr : f.frames) {
        o << "frame " << q(fr.name) << " " << fr.x << " " << fr.y << " " << fr.w << " " << fr.h << " " << fr.regx
          << " " << fr.regy << " xform";
        for (float v : fr.transform)
            o << " " << num(v);
        o << "\n";
        // Anchors must directly follow their own frame, since Parse attaches them to the latest
        // one.
        for (const TAnimationFile::Anchor& a : fr.anchors)
            o << "anchor " << q(a.name) << " " << a.x << " " << a.y << "\n";
    }
    if (f.hasScript) {
        std::string end = "END_OF_SCRIPT";
        // Lengthens the end word until it occurs nowhere in the script, so no script line can
        // close it early: a script that mentions END_OF_SCRIPT gets END_OF_SCRIPT_.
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
