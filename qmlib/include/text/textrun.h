#ifndef QM_TEXTRUN_H
#define QM_TEXTRUN_H

#include "base/color.h"
#include "base/str.h"

class TMvecFont;
class TTextState;

// One stretch of laid-out text in one font, size, colour and style.
class TTextRun {
public:
    // A run from byte index start in the state's current font and styles;
    // a non-null fallback font replaces the state's font.
    TTextRun(TTextState* state, int start, TMvecFont* fallback);

    TMvecFont* mFont;
    float mScale;      // quarter pixels per font unit
    int mSize;         // pixels; 0 without content
    int mBaseline;     // quarter pixels below the line's top; 0 without content
    TMvecFont* mOwnFont; // the font asked for, when the fallback serves the run
    TColor mColour;
    bool mBold, mItalic, mUnderline, mCursor;
    int mStart;        // byte index of its first character
    int mEnd;          // byte index of the first byte of its last character
    int mX1, mX2;      // pixels from the line's pen origin
    str mLinkId;
    TColor mLinkColour;
    float mOutlineSize;
    TColor mOutlineColour;
    int mTab;          // quarter pixels; not 0 = the pen moves here after the run
};

#endif
