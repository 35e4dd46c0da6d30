/*
 * Keeps one seat's place, colour chain and high chair state. Both location queries also report the
 * flip, and accept null from callers that do not need it.
 */
#include "floor/chair.h"

TChair::TChair(str, TPoint position, eCustomerColors colour, bool flipped, int number)
    : mPosition(position),
      mNumber(number),
      mBabyHappy(true),
      mHighChair(false),
      mFlipped(flipped),
      mOccupied(false),
      mShowChainFlag(true),
      mColor(colour),
      mBabyColor(eRed),
      mChain(0),
      mUpgradeLevel(0)
{
}

TChair::~TChair() {}

TPoint TChair::GetLocation(bool* flipped) const
{
    if (flipped)
        *flipped = mFlipped;
    return mPosition;
}

TPoint TChair::GetSitLocation(bool* flipped) const
{
    if (flipped)
        *flipped = mFlipped;
    const int dx = mFlipped ? -mSitOffset.x : mSitOffset.x;
    return TPoint(mPosition.x + dx, mPosition.y + mSitOffset.y);
}

bool TChair::SetColor(eCustomerColors colour, TScoreManager*)
{
    // The chain counts repeats after the first: red on a blue chair gives chain 0 and false, red
    // again gives chain 1 and true.
    if (colour != mColor) {
        mChain = 0;
        mColor = colour;
        return false;
    }
    ++mChain;
    return true;
}

void TChair::SetState(eCustomerColors colour, int chain, bool occupied)
{
    // Stores the chain as given instead of counting as SetColor does, so a chain survives being
    // handed to another seat.
    mColor = colour;
    mChain = chain;
    mOccupied = occupied;
}

void TChair::SetHighChair(bool on, eCustomerColors baby)
{
    mHighChair = on;
    mBabyColor = on ? baby : eRed;
}

void TChair::UpdateChairMood()
{
    mBabyHappy = true;
}

TRect TChair::BoundingBox() const
{
    return TRect(mPosition.x, mPosition.y, mPosition.x, mPosition.y);
}
