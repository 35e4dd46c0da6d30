#ifndef QM_MVECFONT_H
#define QM_MVECFONT_H

#include <cstddef>
#include <cstdint>

// Line spacing shared by every font: the part of a line's height left free
// above the ascent and below the descent, and whether the descent is taken
// from the glyph 'y' alone.
extern float gLSTop;
extern float gLSBot;
extern bool gLegacyLineSpacing;

// The line spacing the game uses; affects fonts built afterwards.
void QmSetLegacyLineSpacing();

// One vector font read from an "MVC4" file image: a sorted table of glyph
// records and one outline program per glyph. Coordinates in the file are
// 1/128 font units, y down, origin at the pen on the baseline.
//
// The image is checked as a whole when the font is built: the record table,
// every program offset and every program must lie inside the image, codes
// must ascend. A bad image gives an empty font (a log line says why), so
// every lookup then misses.
class TMvecFont {
public:
    enum { kHeaderSize = 12, kRecordSize = 18 };

    // Takes ownership of the image (allocated with new[]); size in bytes.
    TMvecFont(unsigned char* data, size_t size);
    ~TMvecFont();
    TMvecFont(const TMvecFont&) = delete;
    TMvecFont& operator=(const TMvecFont&) = delete;

    int GetGlyphCount() const { return mCount; }
    // Record index of the code, or -1.
    int GetGlyphIndex(unsigned long code) const;
    // The glyph's outline program, or null for an index out of range.
    const unsigned char* GetGlyphData(int index) const;
    float GetGlyphMinX(int index) const;
    float GetGlyphMaxX(int index) const;
    float GetGlyphMinY(int index) const;
    float GetGlyphMaxY(int index) const;
    float GetGlyphAdvance(int index) const;
    // Vertical squeeze that keeps the glyph inside its line; 1 out of range.
    float GetGlyphScaleY(int index) const;

    float GetAscent() const { return mAscent; }
    float GetDescent() const { return mDescent; }
    // 1 - gLSTop - gLSBot.
    float GetLinePercent() const;
    // The free space above (top) or below the glyphs of a line, font units.
    float GetLeading(bool top) const;

    bool GetForceBold() const { return mForceBold; }
    float GetBoldScale() const { return mBoldScale; }
    void SetForceBold(bool on) { mForceBold = on; }
    void SetBoldScale(float scale) { mBoldScale = scale; }

    // Whether the image passes the checks above (for the tools).
    static bool Check(const unsigned char* data, size_t size, const char** why);

private:
    int16_t Field(int index, int offset) const;

    unsigned char* mData;
    int mCount;
    uint32_t* mCodes;
    float* mScaleY;
    float mAscent;
    float mDescent;
    bool mForceBold;
    float mBoldScale;
};

#endif
