#ifndef QM_SCREEN_H
#define QM_SCREEN_H

#include "base/color.h"
#include "window/modalwindow.h"

// The root screen: the modal window at the bottom of the stack, covering the
// whole display; the ancestor of every other window.
class TScreen : public TModalWindow {
    QTYPEDEF(TScreen);

    TScreen();
    ~TScreen() override;
    void Draw() override;

    void SetFill(bool on, const TColor& color)
    {
        mFill = on;
        mColor = color;
    }

private:
    bool mFill;
    TColor mColor;
};

#endif
