#include "levelintro.h"

QTYPEIMPL_DC(TLevelIntro, TWindow)

TLevelIntro::TLevelIntro() : mMode(0), mTutorial(false), mGoal(0), mExpert(0) {}

TLevelIntro::~TLevelIntro() {}

void TLevelIntro::SetupText(int mode, bool tutorial, str introText, int goal, int expert)
{
    mMode = mode;
    mTutorial = tutorial;
    mIntroText = introText;
    mGoal = goal;
    mExpert = expert;
}
