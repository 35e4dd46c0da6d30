#ifndef GAME_CHAIR_H
#define GAME_CHAIR_H

#include "floor/customercolors.h"

#include "base/point.h"
#include "base/rect.h"
#include "base/str.h"

class TScoreManager;

// One seat of an eating station: where a customer sits, its colour and
// colour chain, and the high chair with its baby. This first form keeps the
// seat's state; its art, drawing and the colour bonus come with the tables.
class TChair {
public:
    TChair(str path, TPoint position, eCustomerColors colour, bool flipped, int number);
    ~TChair();
    TChair(const TChair&) = delete;
    TChair& operator=(const TChair&) = delete;

    void Occupy(bool occupied) { mOccupied = occupied; }
    bool IsOccupied() const { return mOccupied; }
    TPoint GetLocation(bool* flipped) const;
    // Where a customer sits: the sit offset mirrored for a flipped chair.
    TPoint GetSitLocation(bool* flipped) const;
    int GetNumber() const { return mNumber; }
    bool IsFlipped() const { return mFlipped; }

    // Takes the colour; true when it repeats the chair's colour.
    bool SetColor(eCustomerColors colour, TScoreManager* score);
    eCustomerColors GetColor() const { return mColor; }
    int GetChain() const { return mChain; }
    // Colour, chain and occupation as they are handed between seats.
    void SetState(eCustomerColors colour, int chain, bool occupied);

    void ShowChainFlag(bool on) { mShowChainFlag = on; }
    bool ShowsChainFlag() const { return mShowChainFlag; }

    // The high chair in the baby's colour; without one the baby colour is 0.
    void SetHighChair(bool on, eCustomerColors baby);
    bool HasHighChair() const { return mHighChair; }
    eCustomerColors GetBabyColor() const { return mBabyColor; }
    void SetChairMood(bool happy) { mBabyHappy = happy; }
    void UpdateChairMood();
    bool IsBabyHappy() const { return mBabyHappy; }

    void SetChairUpgrade(int level) { mUpgradeLevel = level; }
    int GetChairUpgrade() const { return mUpgradeLevel; }
    TRect BoundingBox() const;

private:
    TPoint mPosition;
    int mNumber;
    TPoint mSitOffset;
    bool mBabyHappy;
    bool mHighChair;
    bool mFlipped;
    bool mOccupied;
    bool mShowChainFlag;
    eCustomerColors mColor;
    eCustomerColors mBabyColor;
    int mChain;
    int mUpgradeLevel;
};

// Chairs by ascending y.
struct SChairSort {
    bool operator()(const TChair* a, const TChair* b) const
    {
        return a->GetLocation(nullptr).y < b->GetLocation(nullptr).y;
    }
};

#endif
