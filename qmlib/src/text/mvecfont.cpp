/*
 * Reads an MVC4 font held in memory and answers questions about its glyphs. The constructor runs
 * Check over the buffer, then derives ascent, descent and a vertical squeeze per glyph, and the
 * getters decode records straight from the buffer. A refused font keeps a count of zero, so
 * lookups give -1 and glyph measures 0. The line spacing globals feed both the constructor and
 * GetLeading, so QmSetLegacyLineSpacing has to run before fonts are built for the two to agree.
 */
#include "text/mvecfont.h"

#include "base/debug.h"

#include <cstring>

float gLSTop = 0.15f;
float gLSBot = 0.05f;
bool gLegacyLineSpacing = false;

void QmSetLegacyLineSpacing()
{
    gLSTop = 0.05f;
    gLegacyLineSpacing = true;
}

namespace {

uint32_t U32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// Operand bytes after each command code; -1 for codes that end a program.
int OperandBytes(unsigned char code)
{
    switch (code) {
    case 1: return 0;
    case 2: case 3: return 1;
    case 4: case 5: return 4;
    case 6: return 8;
    case 7: return 3;
    default: return -1; // 8, and any byte that is no command, ends it
    }
}

} // namespace

// Vets a buffer before anything reads through its offsets: codes must rise strictly, since
// GetGlyphIndex halves its way through them, and each outline must reach an ending byte inside the
// buffer. why is written just on failure and may be null.
bool TMvecFont::Check(const unsigned char* data, size_t size, const char** why)
{
    const char* dummy;
    const char*& reason = why ? *why : dummy;
    if (!data || size < kHeaderSize || std::memcmp(data, "MVC4", 4) != 0) {
        reason = "no MVC4 header";
        return false;
    }
    const size_t n = U16(data + 4);
    if (kHeaderSize + kRecordSize * n > size) {
        reason = "glyph table runs past the end";
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* rec = data + kHeaderSize + kRecordSize * i;
        if (i > 0 && U32(rec) <= U32(rec - kRecordSize)) {
            reason = "glyph codes out of order";
            return false;
        }
        size_t at = U32(rec + 14);
        for (;;) {
            if (at >= size) {
                reason = "outline program runs past the end";
                return false;
            }
            const int ops = OperandBytes(data[at]);
            if (ops < 0)
                break;
            // An operand that crosses the end puts at past size, and the next turn refuses it.
            at += 1 + ops;
        }
    }
    return true;
}

// Takes ownership of data, even when the font is refused; the destructor frees it.
TMvecFont::TMvecFont(unsigned char* data, size_t size)
    : mData(data), mCount(0), mCodes(nullptr), mScaleY(nullptr), mAscent(0), mDescent(0), mForceBold(false),
      mBoldScale(1)
{
    if (!data)
        return;
    const char* why = "";
    const bool ok = size >= 4 && std::memcmp(data, "MVC4", 4) == 0;
    QM_ASSERT(ok);
    if (!ok)
        return;
    if (!Check(data, size, &why)) {
        WriteDbg("Bad font file: %s", why);
        return;
    }
    const int n = U16(data + 4);
    mCount = n;
    mCodes = new uint32_t[n > 0 ? n : 1];
    mScaleY = new float[n > 0 ? n : 1];
    for (int i = 0; i < n; ++i) {
        mCodes[i] = U32(data + kHeaderSize + kRecordSize * i);
        mScaleY[i] = 1;
    }
    if (n == 0)
        return;

    // Ascent from 'W'; a font without it takes the tallest ASCII glyph.
    const int w = GetGlyphIndex('W');
    if (w >= 0) {
        mAscent = -GetGlyphMinY(w);
    } else {
        // Codes ascend, so the loop can stop at the first one past ASCII. y grows downwards, hence
        // the minus.
        for (int i = 0; i < n && mCodes[i] < 128; ++i)
            if (-GetGlyphMinY(i) > mAscent)
                mAscent = -GetGlyphMinY(i);
    }
    const int y = gLegacyLineSpacing ? GetGlyphIndex('y') : -1;
    if (y >= 0) {
        mDescent = GetGlyphMaxY(y);
    } else {
        // Also the legacy measure of a font without 'y'.
        for (int i = 0; i < n && mCodes[i] < 128; ++i)
            if (mCodes[i] != '_' && GetGlyphMaxY(i) > mDescent)
                mDescent = GetGlyphMaxY(i);
    }

    // Top and bottom are the room a line has on each side of the baseline. With ascent 0.75,
    // descent 0.25 and leading 0.15 and 0.05, h is 0.25, top 0.9375 and bottom 0.3125; a glyph
    // reaching up 1.25 gives m = 1.33 and is scaled by 0.75 to fit.
    const float s = gLSTop + gLSBot;
    const float h = (mAscent + mDescent) * s / (1 - s);
    const float top = mAscent + gLSTop * h / s;
    const float bottom = mDescent + gLSBot * h / s;
    for (int i = 0; i < n; ++i) {
        const float m = top > 0 ? -GetGlyphMinY(i) / top : 0;
        const float o = bottom > 0 ? GetGlyphMaxY(i) / bottom : 0;
        if (m > 1 || o > 1)
            mScaleY[i] = 1 / (m > o ? m : o);
    }
}

TMvecFont::~TMvecFont()
{
    delete[] mData;
    delete[] mCodes;
    delete[] mScaleY;
}

int TMvecFont::GetGlyphIndex(unsigned long code) const
{
    const uint32_t c = static_cast<uint32_t>(code);
    int lo = 0, hi = mCount - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (mCodes[mid] == c)
            return mid;
        if (c > mCodes[mid])
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

// Measures are signed counts of 1/128: the getters turn a stored -96 into -0.75.
int16_t TMvecFont::Field(int index, int offset) const
{
    return static_cast<int16_t>(U16(mData + kHeaderSize + kRecordSize * index + offset));
}

const unsigned char* TMvecFont::GetGlyphData(int index) const
{
    if (index < 0 || index >= mCount)
        return nullptr;
    return mData + U32(mData + kHeaderSize + kRecordSize * index + 14);
}

float TMvecFont::GetGlyphMinX(int index) const
{
    return index < 0 || index >= mCount ? 0 : Field(index, 4) / 128.0f;
}

float TMvecFont::GetGlyphMaxX(int index) const
{
    return index < 0 || index >= mCount ? 0 : Field(index, 6) / 128.0f;
}

float TMvecFont::GetGlyphMinY(int index) const
{
    return index < 0 || index >= mCount ? 0 : Field(index, 8) / 128.0f;
}

float TMvecFont::GetGlyphMaxY(int index) const
{
    return index < 0 || index >= mCount ? 0 : Field(index, 10) / 128.0f;
}

float TMvecFont::GetGlyphAdvance(int index) const
{
    return index < 0 || index >= mCount ? 0 : Field(index, 12) / 128.0f;
}

float TMvecFont::GetGlyphScaleY(int index) const
{
    return index < 0 || index >= mCount ? 1 : mScaleY[index];
}

float TMvecFont::GetLinePercent() const { return 1 - gLSTop - gLSBot; }

// Share of the full line height above or below the text: 0.75 + 0.25 over 0.8 is a line of 1.25,
// of which 0.1875 goes on top.
float TMvecFont::GetLeading(bool top) const
{
    const float line = (mAscent + mDescent) / (1 - gLSTop - gLSBot);
    return (top ? gLSTop : gLSBot) * line;
}
