/*
 * Captures font, scale, baseline and style from the text state when a run begins, so that tags
 * parsed later leave the run unchanged.
 */
#include "text/textrun.h"

#include "text/fontdata.h"
#include "text/mvecfont.h"
#include "text/textstate.h"

TMvecFont* TextFont(const str& face);

TTextRun::TTextRun(TTextState* state, int start, TMvecFont* fallback)
    : mFont(nullptr), mScale(0), mSize(0), mBaseline(0), mOwnFont(nullptr), mBold(false), mItalic(false),
      mUnderline(false), mCursor(false), mStart(start), mEnd(-2), mX1(0), mX2(0), mOutlineSize(0), mTab(0)
{
    const TTextState::TFontEntry& entry = state->Font();
    mFont = TextFont(entry.face);
    // The face's own font is kept aside so that layout can return to it.
    if (fallback) {
        mOwnFont = mFont;
        mFont = fallback;
    }
    if (mFont) {
        const float height = mFont->GetAscent() + mFont->GetDescent();
        // The 4 makes the scale give quarter pixels: line percent 1, size 20 and height 100 yield
        // 0.8.
        mScale = height > 0 ? mFont->GetLinePercent() * entry.size * 4 / height : 0;
        if (entry.face.find(str("lithos")) >= 0)
            mScale *= 0.7f;
        mBaseline = static_cast<int>(mScale * (mFont->GetAscent() + mFont->GetLeading(true)));
    }
    mSize = entry.size;
    mColour = entry.colour;
    mBold = state->mBold;
    mItalic = state->mItalic;
    mUnderline = state->mUnderline;
    mLinkId = state->mLinkId;
    mLinkColour = state->mLinkColour;
    mOutlineSize = state->mOutlineSize;
    mOutlineColour = state->mOutlineColour;
}
