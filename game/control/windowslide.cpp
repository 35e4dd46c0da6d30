/*
 * Moves a window vertically in fixed steps. The constructor works out the target, places the
 * panel, starts the sound and hides the named child; each Animate call then advances from the
 * window's current position until the target is passed.
 */
#include "control/windowslide.h"

#include "control/playtrace.h"

#include "sound/sound.h"
#include "window/window.h"
#include "window/windowmanager.h"

TWindowSlide::TWindowSlide(TWindow* window, int direction, str childName)
    : TAnimTask(nullptr), mWindow(window), mTarget(0), mDirection(direction == 0 ? -1 : direction),
      mChildName(childName)
{
    if (mWindow) {
        // For a panel with top 100 and bottom 400, sliding in starts at -300 and ends at 100,
        // while sliding out ends at -300.
        const TRect r = mWindow->mRect;
        TPlayTrace::Note("sound audio/sfx/dialog_%s.ogg", mDirection > 0 ? "down" : "up");
        if (mDirection > 0) {
            mTarget = r.top;
            mWindow->SetWindowPos(r.left, r.top - r.bottom);
            mSound = TSound::Get("audio/sfx/dialog_down.ogg", true, TSound::kSoundTypeEffects);
        } else {
            mTarget = r.top - r.bottom;
            mSound = TSound::Get("audio/sfx/dialog_up.ogg", true, TSound::kSoundTypeEffects);
        }
        if (mSound)
            mSound->Play(false);
        if (mChildName.length())
            if (TWindow* child = mWindow->GetChildWindow(mChildName, 1))
                child->SetVisible(false);
    }
    SetDelay(16, true, false, true);
}

TWindowSlide::~TWindowSlide() {}

bool TWindowSlide::Animate()
{
    if (!mWindow)
        return false;
    const TRect r = mWindow->mRect;
    int top = r.top + 20 * mDirection;
    // The comparison is strict, so a step from 80 to a target of 100 still goes on; the next, 120,
    // is clamped to 100 and ends the slide.
    const bool ended = mDirection > 0 ? top > mTarget : top < mTarget;
    if (ended)
        top = mTarget;
    mWindow->SetWindowPos(r.left, top);
    if (!ended)
        return true;
    if (mDirection <= 0) {
        if (TWindowManager* manager = TWindowManager::GetInstance())
            manager->PopModal();
    } else if (mChildName.length()) {
        if (TWindow* child = mWindow->GetChildWindow(mChildName, 1))
            child->SetVisible(true);
    }
    return false;
}
