#ifndef GAME_WINDOWSLIDE_H
#define GAME_WINDOWSLIDE_H

#include "base/animtask.h"
#include "base/str.h"

#include <memory>

class TSound;
class TWindow;

// Slides a dialog panel 20 px every 16 ms (catching up when late): in from
// above to where it stands, showing the named child on arrival, or out
// upwards, popping the top modal window when it is gone. Adopt it into the
// task list of the panel's own modal window.
class TWindowSlide : public TAnimTask {
public:
    // direction > 0 slides in, otherwise out; childName may be empty.
    TWindowSlide(TWindow* window, int direction, str childName);
    ~TWindowSlide() override;

    bool Animate() override;

private:
    TWindow* mWindow;
    int mTarget;
    int mDirection;
    str mChildName;
    std::shared_ptr<TSound> mSound;
};

#endif
