#ifndef QM_ANIMATIONFILE_H
#define QM_ANIMATIONFILE_H

// What an animation file says, as a plain record: read from either of its
// two forms, written in the chunked one. TAnimatedTexture loads through it;
// the anmwriter tool and the tests make files with it.
//
// The chunked ".anm" form: little-endian 32-bit numbers and floats, strings
// as a signed 32-bit length and that many bytes (cut at a zero byte).
//
//     "ANIM" word word sequence source
//     "IMGN" regx regy width height transform[4] image mask
//     "FRMS" count, and per frame: regx regy x y w h transform[6] name
//            anchor count, and per anchor: x y name
//     "SCRP" script                        (optional)
//
// The XML form: a root "sequence" (name, source) holding "img" (name, mask,
// regx, regy, w, h, xform), "framelist" with "frame" elements (name, x, y,
// w, h, regx, regy, xform; "anchor" children with name, x and y) and an
// optional "script" (its "luascript", else its text). A frame without
// "regx" takes the previous frame's registration point, one without "xform"
// the previous transform; a shorter "xform" fills up from 1 0 0 1 0 0.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TXmlNode;

class TAnimationFile {
public:
    // The first image transform value that means "frames are drawn without
    // their transforms".
    static constexpr float kNoTransform = -10000000.0f;

    struct Anchor {
        std::string name;
        int32_t x = 0, y = 0;
    };
    struct Frame {
        std::string name;
        int32_t x = 0, y = 0, w = 0, h = 0;
        int32_t regx = 0, regy = 0;  // relative to the rectangle's top left
        float transform[6] = {1, 0, 0, 1, 0, 0};
        std::vector<Anchor> anchors;
    };

    std::string sequenceName, source;
    uint32_t word1 = 0, word2 = 0;  // two words of the chunked header that the engine skips
    int32_t regx = 0, regy = 0;
    int32_t imageWidth = 0, imageHeight = 0;
    float imageTransform[4] = {kNoTransform, 0, 0, 0};
    std::string image, mask;
    std::vector<Frame> frames;
    bool hasScript = false;  // without one the engine plays every frame once
    std::string script;

    // Reads the XML form from a parsed document; name is the file's name for
    // the log. Each fault is logged ("Animation NAME does not contain ...",
    // "... has a frame of negative size ...") and reading goes on past all
    // but a missing "sequence"; false when there was any.
    bool ReadXml(TXmlNode& document, const char* name);
    // Reads the chunked form. A damaged file (a missing chunk, a count or
    // length the bytes cannot hold, a frame of negative size) is logged as
    // "Animation NAME is damaged: WHAT" and gives false, with no frames.
    bool ReadChunked(const unsigned char* bytes, size_t size, const char* name);
    // The chunked form of the record.
    std::vector<uint8_t> WriteChunked() const;
};

#endif
