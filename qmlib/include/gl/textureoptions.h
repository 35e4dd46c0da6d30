#ifndef QM_TEXTUREOPTIONS_H
#define QM_TEXTUREOPTIONS_H

#include "base/str.h"

// Loading options of a texture name: "file.png?slow,palette=shirt.pal".
// The option text runs from the last "?" of the name to its end; it is a list
// of comma-separated words (spaces around a word are ignored), each matched
// whole: "slow", "simple", "rt", "alpha", "palettized", "colorkeyed",
// "palette=<file>". Unknown words are ignored.
struct TTextureOptions {
    bool mSlow = false;
    bool mSimple = false;
    bool mRenderTarget = false;
    bool mAlpha = false;
    bool mPalettized = false;  // also sets mSlow
    bool mColorKeyed = false;
    str mPalette;  // the palette file named by "palette=", as written; empty without one
};

// Cuts the option text (from the last "?", the "?" included) off name into
// *optionText; both are empty-handed when the name has no "?".
str SplitTextureName(const str& name, str* optionText);

// Reads an option text, with or without its leading "?".
TTextureOptions ParseTextureOptions(const str& optionText);

#endif
