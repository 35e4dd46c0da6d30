#ifndef QM_TEXTSTATE_H
#define QM_TEXTSTATE_H

#include "base/color.h"
#include "base/str.h"

#include <cstddef>

// The markup state of rich text: the font and alignment stacks, styles, the
// link being read and the outline.
class TTextState {
public:
    enum { kStackSize = 32, kTagSize = 128 };

    struct TFontEntry {
        str face;
        int size = 0;
        TColor colour;
    };

    TTextState();

    // Back to entry 0 = (face, size, colour), styles off, no link, no outline.
    void Reset(str face, int size, const TColor& colour);

    // Reads one tag at the start of the NUL-terminated text and applies it.
    // False when the text does not start with a tag (no '<', or no '>'
    // before its end). consumed = bytes of the text that the tag takes.
    bool ParseTag(const char* text, int* consumed, bool* lineBreak, int* pad, bool* cursor,
                  bool* alignmentChanged, int* tab);

    // The value of the attribute called name in the tag buffer (spaces
    // outside quotes already dropped): the name must stand outside quotes
    // and be followed by '=' and a quoted value. False when absent.
    static bool GetAttribute(const char* tag, const char* name, char* value, size_t valueSize);
    // "#rrggbb" or "rrggbb"; anything else is black. Alpha 1.
    static TColor ParseColour(const char* value);

    // Current entries; stay inside the stacks however deep the nesting.
    const TFontEntry& Font() const;
    // -1 for the graphic's own alignment, else 0 left, 1 centre, 2 right.
    int Alignment() const;

    TFontEntry mFonts[kStackSize];
    int mFontIndex;
    bool mBold;
    bool mItalic;
    bool mUnderline;
    int mAlignments[kStackSize];
    int mAlignmentIndex;
    str mLinkId;
    TColor mLinkColour;
    float mOutlineSize;
    TColor mOutlineColour;

private:
    void PushAlignment(int alignment);
    void PopAlignment();
};

#endif
