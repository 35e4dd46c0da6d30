#ifndef QM_TEXT_H
#define QM_TEXT_H

#include "base/color.h"
#include "base/str.h"
#include "window/window.h"

class TTextGraphic;

// A window that shows rich text laid out in its own rectangle. A link in
// the text presses the button of the link's id in the enclosing modal
// window when it is clicked.
class TText : public TWindow {
    QTYPEDEF(TText);

    // A true argument makes the window cacheable.
    explicit TText(bool cacheable = false);
    ~TText() override;

    // Lays the text out in w by h pixels; false (and nothing changes) when
    // either is 0.
    bool Create(str text, int w, int h, int flags, const char* font, int size, const TColor& colour);
    virtual void SetText(str text);
    virtual str GetText();
    void SetRotation(float degrees, int x, int y);

    void Draw() override;
    bool OnDirtyRect(TRect* rect) override;
    // Scrolls by whole lines: 0 shows the first line, 1 the last position.
    void SetScroll(float fraction, float) override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;

    void SetLineSpacing(int pixels) { mLineSpacing = pixels; }
    int GetLineSpacing() const { return mLineSpacing; }
    void SetScale(float scale) { mScale = scale; }
    void SetTextAlpha(float alpha) { mAlpha = alpha; }
    TTextGraphic* GetTextGraphic() const { return mGraphic; }
    str GetPressedLink() const { return mPressedLink; }

protected:
    TTextGraphic* mGraphic;
    float mScale;
    float mAlpha;
    int mLineSpacing;
    str mPressedLink;
};

#endif
