#ifndef GAME_SCREENFADE_H
#define GAME_SCREENFADE_H

#include "window/window.h"

// The window that darkens the screen with black, registered as
// "ScreenFade". This first form keeps the fade amount, 0 clear to 1 black;
// its drawing comes with the screen fade.
class TScreenFade : public TWindow {
    QTYPEDEF_DC(TScreenFade);

    TScreenFade();
    ~TScreenFade() override;

    void SetFade(float alpha) { mFade = alpha; }
    float GetFade() const { return mFade; }

private:
    float mFade;
};

QTYPEDECL_DC(TScreenFade);

#endif
