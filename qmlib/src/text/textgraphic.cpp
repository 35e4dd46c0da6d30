/*
 * Lays out tagged rich text as lines of styled runs and draws them through the shared glyph
 * rasteriser. RenderText redoes the whole layout when text, colour or rotation is set, filling
 * mLines and mBounds and raising mRevision. Draw either shows a kept picture, rebuilt when its key
 * no longer matches, or walks the runs in DrawLines. DrawLines repeats the layout's pen steps, so
 * a change to one needs the same change in the other. Pick and GetMaxScroll read the same lines.
 * Pen positions are in quarter pixels, line heights and anchors in pixels.
 */
#include "text/textgraphic.h"

#include "base/debug.h"
#include "gl/displayhandler.h"
#include "text/fontdata.h"
#include "text/mvecfont.h"
#include "platform/platform.h"
#include "text/qmminivecdraw.h"
#include "text/runimage.h"
#include "textline.h"
#include "textstate.h"

#include <climits>
#include <cmath>
#include <cstring>

// Runs keep the returned pointer in mFont, so the cache that supplied it must outlive the laid-out
// text. The signature has to match the declaration that textrun.cpp makes for itself.
TMvecFont* TextFont(const str& face)
{
    if (TFontData* cache = TFontData::GetInstance())
        return cache->GetMvec(face);
    // Without a platform (tools, tests) a cache of our own serves.
    static TFontData* own = new TFontData(false);
    return own->GetMvec(face);
}

namespace {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int RoundAway(float v) { return static_cast<int>(std::lround(v)); }
// Rounded, then divided by 4 toward zero.
int QuarterToPixels(float v) { return RoundAway(v) / 4; }

// One character at p (a backslash escape included), never reading at or
// past len. Returns its byte count (at least 1).
int Decode(const char* text, int len, int p, uint32_t* code)
{
    int at = p;
    // The backslash is skipped but counted in the result, so an escaped character advances the
    // caller by one byte more. A backslash that ends the text stands for itself.
    if (text[at] == '\\' && at + 1 < len)
        ++at;
    const unsigned char b0 = static_cast<unsigned char>(text[at]);
    // The lead byte alone decides the length, and a stray continuation byte counts as a one-byte
    // character. For E2 82 AC the length is 3 and the code is 0x2000 + 0x80 + 0x2C = 0x20AC.
    int n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 1;
    if (at + n > len) {
        // Cut off by the end of the text: the lead byte stands alone.
        *code = b0;
        return at + 1 - p;
    }
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text + at);
    switch (n) {
    case 4: *code = (b[0] & 7u) << 18 | (b[1] & 0x3Fu) << 12 | (b[2] & 0x3Fu) << 6 | (b[3] & 0x3Fu); break;
    case 3: *code = (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu); break;
    case 2: *code = (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu); break;
    default: *code = b0; break;
    }
    return at + n - p;
}

} // namespace

// The caller owns the result and gives it back through Destroy. A null or empty font name selects
// "__DEFAULT", and empty text skips the layout, leaving mLines empty.
TTextGraphic* TTextGraphic::Create(str text, int width, int height, int flags, const char* font, int size,
                                   const TColor& colour)
{
    TTextGraphic* g = new TTextGraphic;
    g->mWidth = width;
    g->mHeight = height;
    g->mFlags = flags;
    g->mFont = font && font[0] ? str(font) : str("__DEFAULT");
    g->mSize = size;
    g->mColour = colour;
    if (text.length()) {
        g->mText = text;
        g->RenderText();
    }
    return g;
}

void TTextGraphic::Destroy(TTextGraphic* graphic) { delete graphic; }

// mState is owned through a raw pointer and has to exist before the first RenderText, which resets
// it. Cosine 1 and sine 0 mean no rotation.
TTextGraphic::TTextGraphic()
    : mRotationCos(1), mRotationSin(0), mPivotX(0), mPivotY(0), mCopyPixels(false), mScrollLine(0), mWidth(0),
      mHeight(0), mFlags(0), mState(new TTextState), mFont("__DEFAULT"), mSize(0), mVerticalOffset(0), mRevision(0),
      mKeepPicture(true)
{
}

TTextGraphic::~TTextGraphic() { delete mState; }

void TTextGraphic::SetText(str text)
{
    if (text == mText)
        return;
    mText = text;
    RenderText();
}

void TTextGraphic::SetColor(const TColor& colour)
{
    if (colour == mColour)
        return;
    mColour = colour;
    RenderText();
}

void TTextGraphic::SetRotation(float degrees, int pivotX, int pivotY)
{
    const double angle = degrees * 3.14159265358979323846 / 180.0;
    float c = static_cast<float>(std::cos(angle));
    float s = static_cast<float>(std::sin(angle));
    // A full turn leaves a tiny sine instead of zero. Snapping to exactly 1 and 0 lets DrawLines
    // skip the pivot step and satisfies the exact comparisons in GetMaxScroll.
    if (std::fabs(c - 1) < 0.0001f && std::fabs(s) < 0.0001f) {
        c = 1;
        s = 0;
    }
    mRotationCos = c;
    mRotationSin = s;
    mPivotX = pivotX;
    mPivotY = pivotY;
    RenderText();
}

// Each pass of the outer loop makes one line, each pass of the middle loop one run of constant
// style, and the inner loop takes tags or characters until the run must end. Alignment needs the
// line's final width, so it comes after the runs.
void TTextGraphic::RenderText()
{
    ++mRevision;
    mBounds = TRect();
    mLines.clear();
    // Starting again from the graphic's own font, size and colour keeps styles set by tags in the
    // previous layout from leaking into this one.
    mState->Reset(mFont, mSize, mColour);
    int boundsLeft = INT_MAX, boundsRight = 0;
    TMvecFont* fallback = TextFont(str("fonts/default.mvec"));
    const char* text = mText.c_str();
    const int len = mText.length();
    int p = 0, total = 0, override = -1;
    bool fallbackOn = false;

    while (p < len) {
        auto line = std::make_shared<TTextLine>();
        bool lineBreak = false, alignmentTag = false;
        int pad = 0;
        float pen = 0, carry = 0, lb = 0;
        bool italicState = false, firstGlyph = true;
        float firstOutline = 0, lastOutline = 0;
        int glyphsOnLine = 0;
        // Where the line may break: the last space and what to go back to.
        int lastSpace = -1;
        // This is the index the run holding the space has or will get in mRuns. If it is still
        // below the size when the line overflows, that run has already been stored.
        size_t spaceRun = 0;
        float penAtSpace = 0;
        TTextState stateAtSpace;
        bool fallbackAtSpace = false;

        while (p < len && !lineBreak) {
            TTextRun run(mState, p, fallbackOn ? fallback : nullptr);
            run.mX1 = QuarterToPixels(pen);
            // Switching slant adds room: a third of the scaled descent on entering italics, a
            // third of the scaled ascent on leaving. With scale 1, ascent 60 and descent 15 that
            // is 5 and 20 quarter pixels. DrawLines adds the same amounts.
            if (run.mItalic != italicState) {
                if (run.mFont)
                    pen += run.mScale / 3 * (italicState ? run.mFont->GetAscent() : run.mFont->GetDescent());
                italicState = run.mItalic;
            }
            bool content = false, ended = false, dropRun = false;
            while (!ended) {
                if (p >= len) {
                    ended = true;
                    break;
                }
                int used = 0, tagPad = 0, tab = 0;
                bool tagBreak = false, cursor = false, alignChanged = false;
                // A tag changes mState, so the run ends here and the next TTextRun is built from
                // the new state.
                if (mState->ParseTag(text + p, &used, &tagBreak, &tagPad, &cursor, &alignChanged, &tab)) {
                    // A cursor or break tag counts as content, so a line holding nothing else
                    // still takes the font's height. A lone newline does not.
                    if (cursor || tagBreak)
                        content = true;
                    run.mEnd = p - 1;
                    run.mCursor = cursor;
                    p += used;
                    if (tagBreak) {
                        lineBreak = true;
                        pad += tagPad;
                    }
                    if (alignChanged) {
                        lineBreak = true;
                        alignmentTag = true;
                    }
                    // A tab sets the pen to an absolute position on the line, not a distance from
                    // where it was. mTab makes DrawLines jump to the same place after the run's
                    // glyphs.
                    if (tab) {
                        run.mTab = tab;
                        pen = static_cast<float>(tab);
                    }
                    ended = true;
                    break;
                }
                if (text[p] == '\n') {
                    run.mEnd = p - 1;
                    lineBreak = true;
                    ++p;
                    ended = true;
                    break;
                }
                uint32_t code = 0;
                const int n = Decode(text, len, p, &code);
                // Saved before the character is measured, so that it can be taken back if it turns
                // out not to fit.
                const float penBefore = pen, carryBefore = carry, lbBefore = lb, firstOutlineBefore = firstOutline;
                const bool firstBefore = firstGlyph;
                if (code == ' ') {
                    // The last byte of the space is kept, so an escaped space is covered too and
                    // the next line can start one byte later. The pen is taken before the space,
                    // which leaves its width out of the line.
                    lastSpace = p + n - 1;
                    penAtSpace = pen;
                    spaceRun = line->mRuns.size();
                    stateAtSpace = *mState;
                    fallbackAtSpace = fallbackOn;
                }
                // mOwnFont is set only while the fallback font is in use. Once the proper font has
                // the character again, the run ends without consuming it, and the next run starts
                // at the same byte in that font.
                if (run.mOwnFont && run.mOwnFont->GetGlyphIndex(code) >= 0) {
                    run.mEnd = p - 1;
                    fallbackOn = false;
                    ended = true;
                    break;
                }
                const int glyph = run.mFont ? run.mFont->GetGlyphIndex(code) : -1;
                if (glyph < 0) {
                    // The reverse switch also leaves the character for the next run. It happens
                    // only if the fallback really has the glyph, so the two switches cannot
                    // alternate forever on one character. A character that neither font has takes
                    // no width.
                    if (!run.mOwnFont && fallback && fallback != run.mFont && fallback->GetGlyphIndex(code) >= 0) {
                        run.mEnd = p - 1;
                        fallbackOn = true;
                        ended = true;
                        break;
                    }
                } else {
                    const float origin = pen + carry;
                    const float a = run.mFont->GetGlyphAdvance(glyph) * run.mScale;
                    const float m = run.mFont->GetGlyphMaxX(glyph) * run.mScale;
                    // A glyph may reach past its advance. The pen then marks the edge of the ink
                    // and carry holds the way back: advance 20 and maximum 23 put the pen at 23
                    // with carry -3, so the next glyph starts at 20. A line's last overhang thus
                    // counts in its width.
                    if (m > a) {
                        pen = origin + m;
                        carry = a - m;
                    } else {
                        pen = origin + a;
                        carry = 0;
                    }
                    // Shifts the line so that the ink of its first glyph starts 4 quarter pixels
                    // in. A scaled left edge of 6 gives lb = -2, and one of -1 gives 5.
                    if (firstGlyph) {
                        lb = 4 - run.mScale * run.mFont->GetGlyphMinX(glyph);
                        pen += lb;
                        firstOutline = run.mOutlineSize;
                        firstGlyph = false;
                    }
                    lastOutline = run.mOutlineSize;
                }
                // Outline sizes are in pixels, hence the factor 4, and one more pixel is kept
                // free. With width 100 and outlines of 2 at both ends the margin is 20, so the pen
                // may reach 380.
                if (RoundAway((firstOutline + 1 + lastOutline) * 4 + pen) > mWidth * 4) {
                    // A space at pen 0 is no place to break, as nothing would stand before it.
                    if (lastSpace >= 0 && penAtSpace != 0) {
                        // Back to the last space: the space is dropped and
                        // what followed it goes to the next line.
                        pen = penAtSpace;
                        *mState = stateAtSpace;
                        fallbackOn = fallbackAtSpace;
                        // The run with the space is already stored, so later runs go and it is cut
                        // back to the space. The tag that ended it lies after the space and will
                        // be parsed again on the next line, so its tab and cursor are cleared
                        // here.
                        if (spaceRun < line->mRuns.size()) {
                            line->mRuns.erase(line->mRuns.begin() + spaceRun + 1, line->mRuns.end());
                            TTextRun& kept = line->mRuns.back();
                            kept.mEnd = lastSpace - 1;
                            kept.mX2 = QuarterToPixels(pen);
                            kept.mTab = 0;
                            kept.mCursor = false;
                            dropRun = true;
                        }
                        run.mEnd = lastSpace - 1;
                        // Tags between the space and this point are read a second time, which is
                        // why mState had to return to its value at the space.
                        p = lastSpace + 1;
                        lineBreak = true;
                        ended = true;
                        break;
                    }
                    // The first character of a line is placed even when it is too wide. Otherwise
                    // p would not advance and the loop would not end.
                    if (glyphsOnLine > 0) {
                        // No space to break at: the character opens the next line.
                        pen = penBefore;
                        carry = carryBefore;
                        lb = lbBefore;
                        firstOutline = firstOutlineBefore;
                        firstGlyph = firstBefore;
                        run.mEnd = p - 1;
                        lineBreak = true;
                        ended = true;
                        break;
                    }
                }
                ++glyphsOnLine;
                content = true;
                // This is the first byte of the last character, whereas the other exits store the
                // last byte before p. Both work, because DrawLines decodes whole characters for as
                // long as their start is not past mEnd.
                run.mEnd = p;
                p += n;
            }
            if (dropRun)
                break;
            run.mX2 = QuarterToPixels(pen);
            // An empty run must not raise the line: a large font set and replaced before any
            // character would otherwise add to its height.
            if (!content) {
                run.mSize = 0;
                run.mBaseline = 0;
            }
            line->mRuns.push_back(run);
        }

        for (const TTextRun& run : line->mRuns) {
            if (run.mSize > line->mHeight)
                line->mHeight = run.mSize;
            if (run.mBaseline > line->mBaseline)
                line->mBaseline = run.mBaseline;
        }
        line->mHeight += pad;
        // An alignment tag ends its line, which is still placed by the earlier alignment. The
        // tag's own takes effect from the next line on.
        const int alignment = override != -1 ? override : mFlags;
        const int w = QuarterToPixels(pen);
        if (alignment & kAlignCenter) {
            line->mX = mWidth / 2;
            line->mXOffset = -w * 0.5f;
        } else if (alignment & kAlignRight) {
            line->mX = mWidth - RoundAway(lastOutline);
            line->mXOffset = static_cast<float>(-w);
        } else {
            line->mX = RoundAway(firstOutline);
            line->mXOffset = 0;
        }
        line->mXOffset += lb * 0.25f + 0.5f;
        if (alignmentTag)
            override = mState->Alignment();
        if (line->mX < boundsLeft)
            boundsLeft = line->mX;
        if (line->mX + RoundAway(pen) > boundsRight)
            boundsRight = line->mX + RoundAway(pen);
        total += line->mHeight;
        mLines.push_back(line);
    }

    // The same split vertically: mBounds.top is the anchor and mVerticalOffset the part that
    // scales. Height 100 with 40 pixels of lines gives 50 and -20, so the first line starts at 30,
    // or at 10 with scale 2.
    if (mFlags & kVAlignMiddle) {
        mBounds.top = mHeight / 2;
        mBounds.bottom = mHeight - mHeight / 2;
        mVerticalOffset = -total / 2.0f;
    } else if (mFlags & kVAlignBottom) {
        mBounds.top = mBounds.bottom = mHeight;
        mVerticalOffset = static_cast<float>(-total);
    } else {
        mBounds.top = 0;
        mBounds.bottom = total;
        mVerticalOffset = 0;
    }
    // Without lines the left edge is still INT_MAX and becomes 0.
    mBounds.left = boundsLeft == INT_MAX ? 0 : boundsLeft;
    mBounds.right = boundsRight;
}

// Writes a small glyph program for the box and draws it like a character, so the rasteriser's
// current scale, slant, strokes and colours apply to it. Without a rasteriser nothing happens.
void DrawBox(TQmMiniVecDraw* r, int x1, int y1, int x2, int y2, int x, int y)
{
    if (!r)
        return;
    unsigned char program[2 + 5 * 5 + 1];
    unsigned char* p = program;
    auto put = [&p](int v) {
        // Coordinates are stored as 16-bit values in 1/128 units, low byte first: 3 becomes 384,
        // bytes 0x80 0x01. They must stay within -256 to 255 to fit.
        const int16_t s = static_cast<int16_t>(v * 128);
        *p++ = static_cast<unsigned char>(s & 0xFF);
        *p++ = static_cast<unsigned char>((s >> 8) & 0xFF);
    };
    *p++ = 2;
    *p++ = 1;
    // The first corner comes again as the fifth point and closes the outline.
    const int xs[5] = {x1, x2, x2, x1, x1};
    const int ys[5] = {y1, y1, y2, y2, y1};
    for (int i = 0; i < 5; ++i) {
        *p++ = i == 0 ? 4 : 5;
        put(xs[i]);
        put(ys[i]);
    }
    *p++ = 8;
    // The program is a local array and gone on return, so the four coordinates go along as the key
    // to this shape.
    const int key[4] = {x1, y1, x2, y2};
    r->DrawKeyed(program, key, x, y);
}

void TTextGraphic::Draw(const TRect& box, float scale, int lineSpacing, float alpha,
                        std::shared_ptr<TTexture> target)
{
    TQmMiniVecDraw* r = TQmMiniVecDraw::GetInstance();
    if (!r)
        return;
    // A picture is used only without a target texture. DrawPicture returns false before drawing
    // anything, so falling through does not draw the text twice.
    if (!target && mKeepPicture && DrawPicture(r, box, scale, lineSpacing, alpha))
        return;
    DrawLines(r, box, scale, lineSpacing, alpha, target, nullptr, 0, 0, 0);
}

void TTextGraphic::SetKeepPicture(bool on)
{
    mKeepPicture = on;
    // Frees the picture at once. If keeping is turned on again, DrawPicture finds none and builds
    // a new one.
    if (!on)
        mPicture.reset();
}

bool TTextGraphic::TPictureKey::operator==(const TPictureKey& o) const
{
    // Whatever comes to affect the output of DrawLines needs a field here and a value in
    // DrawPicture, or an outdated picture would be shown. The revision stands in for the text and
    // its colour, which saves comparing them.
    return box.left == o.box.left && box.top == o.box.top && box.right == o.box.right &&
           box.bottom == o.box.bottom && scale == o.scale && lineSpacing == o.lineSpacing && alpha == o.alpha &&
           scrollLine == o.scrollLine && hoveredLink == o.hoveredLink && revision == o.revision && top == o.top &&
           rotationCos == o.rotationCos && rotationSin == o.rotationSin && pivotX == o.pivotX &&
           pivotY == o.pivotY && displayWidth == o.displayWidth && displayHeight == o.displayHeight;
}

bool TTextGraphic::DrawPicture(TQmMiniVecDraw* r, const TRect& box, float scale, int lineSpacing, float alpha)
{
    // Runs counted by a sink, drawn where the display would refuse them or
    // on a display without textures for pictures go the usual way.
    TPlatform* platform = TPlatform::GetInstance();
    TDisplayHandler* display = platform ? platform->GetDisplayHandler() : nullptr;
    if (r->HasScreenSink() || !display || !platform->In2d() || (mPicture && mPicture->Refused()))
        return false;
    TPictureKey key;
    key.box = box;
    key.scale = scale;
    key.lineSpacing = lineSpacing;
    key.alpha = alpha;
    key.scrollLine = mScrollLine;
    key.hoveredLink = mHoveredLink;
    key.revision = mRevision;
    key.top = mBounds.top;
    key.rotationCos = mRotationCos;
    key.rotationSin = mRotationSin;
    key.pivotX = mPivotX;
    key.pivotY = mPivotY;
    bool fullscreen = false;
    display->GetDisplay(&key.displayWidth, &key.displayHeight, &fullscreen);
    if (!mPicture || !(key == mPictureKey)) {
        if (!mPicture)
            mPicture.reset(new TRunImage);
        // What the rasteriser holds from before is not this picture's.
        r->Stop();
        mPicture->Clear();
        // Capture must cover the whole of DrawLines, including its closing Stop, and be off again
        // before Build, so that later drawing does not end up in this picture.
        r->SetCapture(mPicture.get());
        DrawLines(r, box, scale, lineSpacing, alpha, nullptr, nullptr, 0, 0, 0);
        r->SetCapture(nullptr);
        mPicture->Build(key.displayWidth, key.displayHeight);
        mPictureKey = key;
    } else {
        // As starting the rasteriser would.
        platform->SetTexture(nullptr);
    }
    mPicture->Draw();
    return true;
}

// Draws straight into the caller's buffer and bypasses the kept picture. A null buffer draws
// nothing.
void TTextGraphic::DrawToPixels(const TRect& box, float scale, int lineSpacing, float alpha, unsigned char* pixels,
                                int width, int height, int pitch)
{
    TQmMiniVecDraw* r = TQmMiniVecDraw::GetInstance();
    if (r && pixels)
        DrawLines(r, box, scale, lineSpacing, alpha, nullptr, pixels, width, height, pitch);
}

void TTextGraphic::DrawLines(TQmMiniVecDraw* r, const TRect& box, float scale, int lineSpacing, float alpha,
                             std::shared_ptr<TTexture> target, unsigned char* pixels, int pw, int ph, int pitch)
{
    r->mCopyPixels = mCopyPixels;
    r->mRotationCos = mRotationCos;
    r->mRotationSin = mRotationSin;
    const float c = mRotationCos, s = mRotationSin;
    float y = mBounds.top + scale * mVerticalOffset;
    const char* text = mText.c_str();
    const int len = mText.length();
    // Lines scrolled past do not move y, so the line at mScrollLine takes the place of the first.
    // A negative value counts as 0.
    for (size_t li = mScrollLine > 0 ? static_cast<size_t>(mScrollLine) : 0; li < mLines.size(); ++li) {
        const TTextLine& line = *mLines[li];
        const float bottom = y + mSize * scale;
        // A line is drawn whole or not at all. In a box 50 high, a line at y 35 with size 20 ends
        // at 55 and is left out.
        if (!line.mRuns.empty() && bottom >= 0 && bottom <= box.Height()) {
            float penX = 0, penY = 0;
            bool italicState = false;
            for (const TTextRun& run : line.mRuns) {
                if (!run.mFont)
                    continue;
                // Runs without a link have an empty id, so without the length test they would
                // count as hovered whenever no link is.
                const bool hovered = mHoveredLink.length() && mHoveredLink == run.mLinkId;
                const TColor& colour = hovered ? run.mLinkColour : run.mColour;
                r->mItalic = run.mItalic;
                r->mStrokeWidth[0] = r->mStrokeWidth[1] = 0;
                int k = 0;
                // Stroke 0 is the outline if there is one, and bold then takes stroke 1. The
                // outline grows by the bold width to remain visible around it: outline 2 and bold
                // 0.5 give strokes of 2.5 and 0.5. Without an outline, bold uses stroke 0.
                if (run.mOutlineSize != 0) {
                    r->mStrokeWidth[0] = run.mOutlineSize;
                    r->SetColor(255, run.mOutlineColour, alpha);
                    k = 1;
                }
                if (run.mBold || run.mFont->GetForceBold()) {
                    const float bold = run.mSize * scale * 0.0125f * run.mFont->GetBoldScale();
                    r->mStrokeWidth[k] = bold;
                    r->SetColor(255 - k, colour, alpha);
                    if (k == 1)
                        r->mStrokeWidth[0] += bold;
                }
                float ox = line.mX + scale * line.mXOffset;
                float oy = (y + line.mBaseline / 4.0f) * scale;
                // Turns the line's origin about the pivot. At 90 degrees a point 10 to the right
                // of the pivot moves to 10 below it.
                if (s != 0) {
                    const float dx = ox - mPivotX, dy = oy - mPivotY;
                    ox = dx * c - dy * s + mPivotX;
                    oy = dx * s + dy * c + mPivotY;
                }
                if (pixels)
                    r->StartPixels(box.left + ox, box.top + oy, pixels, pw, ph, pitch);
                else
                    r->Start(box.left + ox, box.top + oy, target);
                r->SetColor(1, colour, alpha);
                const float runScale = scale * run.mScale;
                if (run.mItalic != italicState) {
                    const float k2 =
                        runScale / 3 * (italicState ? run.mFont->GetAscent() : run.mFont->GetDescent());
                    penX += k2 * c;
                    penY += k2 * s;
                    italicState = run.mItalic;
                }
                // Each run starts the rasteriser at the line's origin, so penX and penY carry the
                // width of earlier runs. The underline needs the point where this run began.
                const float startX = penX, startY = penY;
                float advance = 0;
                for (int p = run.mStart; p <= run.mEnd && p < len;) {
                    uint32_t code = 0;
                    const int n = Decode(text, len, p, &code);
                    p += n;
                    const int glyph = run.mFont->GetGlyphIndex(code);
                    if (glyph < 0)
                        continue;
                    r->mScaleX = runScale;
                    r->mScaleY = runScale * run.mFont->GetGlyphScaleY(glyph);
                    r->Draw(run.mFont->GetGlyphData(glyph), RoundAway(penX), static_cast<int>(penY));
                    const float a = run.mFont->GetGlyphAdvance(glyph);
                    penX += a * runScale * c;
                    penY += a * runScale * s;
                    // Summed in unscaled font units; the underline multiplies it by runScale.
                    advance += a;
                }
                if (run.mTab) {
                    penX = run.mTab * c;
                    penY = run.mTab * s;
                }
                if (run.mCursor) {
                    // With a horizontal scale of 1 the cursor stays 3 units wide at any text size,
                    // while its height follows the font from descent to ascent.
                    r->mScaleX = 1;
                    r->mScaleY = runScale;
                    DrawBox(r, 0, RoundAway(run.mFont->GetDescent()), 3, RoundAway(-run.mFont->GetAscent()),
                            RoundAway(penX), static_cast<int>(penY));
                }
                if (run.mUnderline && advance > 0) {
                    // The underline is a box one unit wide stretched to the run's length, so the
                    // same shape serves any length. An advance of 500 at runScale 0.2 gives 100.
                    r->mScaleX = runScale * advance;
                    r->mScaleY = 1;
                    // Clears bold, outline and slant, which would distort the line. The next run
                    // sets these again.
                    r->mStrokeWidth[0] = r->mStrokeWidth[1] = 0;
                    r->mItalic = false;
                    DrawBox(r, 0, 8, 1, 11, RoundAway(startX), static_cast<int>(startY));
                }
            }
        }
        y += line.mHeight + lineSpacing;
    }
    r->Stop();
}

// Tests against the layout at scale 1 without rotation, so the point must be in those coordinates,
// relative to the text box. Off any run, or on one without a link, the result is empty.
str TTextGraphic::Pick(const TPoint& point, int lineSpacing) const
{
    float y = mBounds.top + mVerticalOffset;
    for (size_t li = mScrollLine > 0 ? static_cast<size_t>(mScrollLine) : 0; li < mLines.size(); ++li) {
        const TTextLine& line = *mLines[li];
        // The gap above a line belongs to it. With spacing 4 and height 20, the line at 0 covers
        // -4 to 20 and the next, at 24, covers 20 to 44, so neighbours neither overlap nor leave a
        // hole.
        if (point.y >= y - lineSpacing && point.y < y + line.mHeight) {
            for (const TTextRun& run : line.mRuns) {
                if (line.mX + run.mX1 + line.mXOffset <= point.x && point.x < line.mX + run.mX2 + line.mXOffset)
                    return run.mLinkId;
            }
        }
        y += lineSpacing + line.mHeight;
    }
    return str();
}

// Returns true only when the hovered link changes; a null point clears it. No new layout is
// needed, since DrawLines picks the colour and the picture key includes the link.
bool TTextGraphic::Rollover(const TPoint* point, int lineSpacing)
{
    const str id = point ? Pick(*point, lineSpacing) : str();
    if (id == mHoveredLink)
        return false;
    mHoveredLink = id;
    return true;
}

int TTextGraphic::GetMaxScroll(float lineScale, int lineSpacing) const
{
    if (mLines.empty())
        return 0;
    QM_ASSERT_AT(mBounds.top == 0,
                 "mBounds.mY1==0 && \"TTextGraphic::GetMaxScroll can only be called on text that is top-justified "
                 "(kVAlignTop)\"",
                 __FILE__, __LINE__);
    QM_ASSERT_AT(mRotationCos == 1, "mRotationCos == 1", __FILE__, __LINE__);
    QM_ASSERT_AT(mRotationSin == 0, "mRotationSin == 0", __FILE__, __LINE__);
    float sum = 0;
    const int n = static_cast<int>(mLines.size());
    for (int added = 0; added < n; ++added) {
        sum += (mLines[n - 1 - added]->mHeight + lineSpacing) * lineScale;
        if (sum > mHeight)
            return n - added;
    }
    return 0;
}

// Reports the last layout, untouched by drawing scale or rotation. A null out is ignored.
void TTextGraphic::GetTextBounds(TRect* out) const
{
    if (!out)
        return;
    *out = TRect(mBounds.left / 4, mBounds.top, mBounds.right / 4, mBounds.bottom);
}
