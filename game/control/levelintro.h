#ifndef GAME_LEVELINTRO_H
#define GAME_LEVELINTRO_H

#include "control/settings.h"

#include "base/str.h"
#include "window/window.h"

// The level introduction's window ("levelintrowin"). This first form keeps
// what the game window hands it; its texts, doodle and the "letsplay" press
// come with the level introduction.
class TLevelIntro : public TWindow {
    QTYPEDEF_DC(TLevelIntro);

    TLevelIntro();
    ~TLevelIntro() override;

    void SetupText(TSettings::eGameMode mode, bool tutorial, str introText, int goal, int expert);
    void SetDoodle(str name) { mDoodle = name; }

    TSettings::eGameMode GetMode() const { return mMode; }
    bool IsTutorial() const { return mTutorial; }
    str GetIntroText() const { return mIntroText; }
    int GetGoal() const { return mGoal; }
    int GetExpert() const { return mExpert; }
    str GetDoodle() const { return mDoodle; }

private:
    TSettings::eGameMode mMode;
    bool mTutorial;
    str mIntroText;
    int mGoal;
    int mExpert;
    str mDoodle;
};

QTYPEDECL_DC(TLevelIntro);

#endif
