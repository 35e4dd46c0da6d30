/*
 * Holds what a level's introduction shows; one SetupText call replaces mode, tutorial flag, text
 * and both goals, leaving the doodle alone.
 */
#include "control/levelintro.h"

QTYPEIMPL_DC(TLevelIntro, TWindow)

TLevelIntro::TLevelIntro() : mMode(TSettings::kCareerMode), mTutorial(false), mGoal(0), mExpert(0) {}

TLevelIntro::~TLevelIntro() {}

void TLevelIntro::SetupText(TSettings::eGameMode mode, bool tutorial, str introText, int goal, int expert)
{
    mMode = mode;
    mTutorial = tutorial;
    mIntroText = introText;
    mGoal = goal;
    mExpert = expert;
}
