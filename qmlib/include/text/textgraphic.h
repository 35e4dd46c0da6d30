#ifndef QM_TEXTGRAPHIC_H
#define QM_TEXTGRAPHIC_H

#include "base/color.h"
#include "base/point.h"
#include "base/rect.h"
#include "base/str.h"

#include <memory>
#include <vector>

class TRunImage;
class TTexture;
class TTextLine;
class TTextState;
class TQmMiniVecDraw;

// Rich text laid out in vector fonts inside a box: UTF-8 with tags for line
// breaks, bold, italic, underline, links, fonts, outlines, alignment, tab
// stops and a text cursor. Layout works in quarter pixels; a font of size S
// gives lines S pixels high.
class TTextGraphic {
public:
    enum { kAlignCenter = 1, kAlignRight = 2, kVAlignMiddle = 4, kVAlignBottom = 8, kVAlignTop = 0 };

    // An empty font name means "__DEFAULT". Owned by the caller.
    static TTextGraphic* Create(str text, int width, int height, int flags, const char* font, int size,
                                const TColor& colour);
    static void Destroy(TTextGraphic* graphic);

    TTextGraphic();
    ~TTextGraphic();
    TTextGraphic(const TTextGraphic&) = delete;
    TTextGraphic& operator=(const TTextGraphic&) = delete;

    void SetText(str text);
    str GetText() const { return mText; }
    void SetColor(const TColor& colour);
    void SetRotation(float degrees, int pivotX, int pivotY);
    void RenderText();
    // A null target draws to the screen. On the screen the picture is kept
    // in a texture and shown again while nothing that makes it changes
    // (text, colours, rotation, box, scale, spacing, alpha, scroll line,
    // hovered link, display size).
    void Draw(const TRect& box, float scale, int lineSpacing, float alpha, std::shared_ptr<TTexture> target);
    // Whether the screen picture is kept (on by default); off, every draw
    // fills the glyphs' runs again.
    void SetKeepPicture(bool on);
    // Into caller-owned 32-bit pixels (blue, green, red, alpha).
    void DrawToPixels(const TRect& box, float scale, int lineSpacing, float alpha, unsigned char* pixels,
                      int width, int height, int pitch);
    // The link id under a point relative to the box's top left, or "".
    str Pick(const TPoint& point, int lineSpacing) const;
    // True when the hovered link changed; null = none.
    bool Rollover(const TPoint* point, int lineSpacing);
    int GetLineCount() const { return static_cast<int>(mLines.size()); }
    int GetMaxScroll(float lineScale, int lineSpacing) const;
    void GetTextBounds(TRect* out) const;

    const std::vector<std::shared_ptr<TTextLine>>& GetLines() const { return mLines; }
    float GetVerticalOffset() const { return mVerticalOffset; }

    TRect mBounds;
    float mRotationCos;
    float mRotationSin;
    int mPivotX, mPivotY;
    bool mCopyPixels;
    int mScrollLine;
    str mHoveredLink;
    int mWidth, mHeight;
    int mFlags;

private:
    // What the kept picture was drawn with.
    struct TPictureKey {
        TRect box;
        float scale = 0;
        int lineSpacing = 0;
        float alpha = 0;
        int scrollLine = 0;
        str hoveredLink;
        unsigned revision = 0;
        int top = 0;
        float rotationCos = 1, rotationSin = 0;
        int pivotX = 0, pivotY = 0;
        int displayWidth = 0, displayHeight = 0;
        bool operator==(const TPictureKey& o) const;
    };

    bool DrawPicture(TQmMiniVecDraw* r, const TRect& box, float scale, int lineSpacing, float alpha);
    void DrawLines(TQmMiniVecDraw* r, const TRect& box, float scale, int lineSpacing, float alpha,
                   std::shared_ptr<TTexture> target, unsigned char* pixels, int pw, int ph, int pitch);

    str mText;
    TTextState* mState;
    std::vector<std::shared_ptr<TTextLine>> mLines;
    str mFont;
    int mSize;
    TColor mColour;
    float mVerticalOffset;
    unsigned mRevision;  // counts layouts
    bool mKeepPicture;
    std::unique_ptr<TRunImage> mPicture;
    TPictureKey mPictureKey;
};

class TQmMiniVecDraw;
// Fills the box (x1, y1)-(x2, y2), font units, at the quarter-pixel position
// (x, y) with the rasteriser's current transform.
void DrawBox(TQmMiniVecDraw* r, int x1, int y1, int x2, int y2, int x, int y);

#endif
