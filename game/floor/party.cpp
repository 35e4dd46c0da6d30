#include "floor/party.h"

TParty::TParty(int id, int count)
    : mID(id),
      mCount(count < 0 ? 0 : count > 8 ? 8 : count),
      mState(eWaiting),
      mHeartsUpright(true),
      mWaitingLineMultiplier(1.0f),
      mHearts(6),
      mGone(false),
      mStagePercent(0),
      mAngry(false),
      mWantsHighChair(false),
      mBabySeated(false),
      mBabyColor(eNoColor),
      mSnackWish(false),
      mCleanupWish(false),
      mSpillResult(false),
      mPatienceFactor(1.0f),
      mDrinks(0),
      mLastDrinkMood(0),
      mSnacks(0),
      mSpillRolls(0),
      mUpdates(0),
      mLastTableSpill(false),
      mSeatsColored(false)
{
}

TParty::~TParty() {}

bool TParty::Update(float, TScoreManager*, TTutorial*, std::list<TNoiseRing>*, bool tableSpill, bool)
{
    ++mUpdates;
    mLastTableSpill = tableSpill;
    return !mGone;
}

void TParty::SetState(eCustomerStates state, int)
{
    mState = state;
    mStagePercent = 0;
    mSnackWish = false;
    mCleanupWish = false;
}

bool TParty::Leaving() const
{
    return mState == eCheckPaid || mState == eLeaving || mState == eDitching;
}

void TParty::ApplyPatience(float factor)
{
    mPatienceFactor *= factor;
}

void TParty::HeartBoost(int n)
{
    if (Leaving() || n <= 0)
        return;
    mHearts = mHearts + n > 10 ? 10 : mHearts + n;
}

void TParty::ColorSeats(TEatingStation*, TScoreManager*)
{
    mSeatsColored = true;
}

void TParty::TakeDrink(int mood)
{
    ++mDrinks;
    mLastDrinkMood = mood;
}

void TParty::DeliverSnack()
{
    ++mSnacks;
    mSnackWish = false;
}

bool TParty::DoSpill()
{
    ++mSpillRolls;
    return mSpillResult;
}

void TParty::SetHeartLocation(const TPoint& location, bool upright)
{
    mHeartLocation = location;
    mHeartsUpright = upright;
}

void TParty::SetWantsHighChair(bool wants, eCustomerColors baby)
{
    mWantsHighChair = wants;
    mBabyColor = baby;
}
