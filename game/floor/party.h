#ifndef GAME_PARTY_H
#define GAME_PARTY_H

#include "floor/customercolors.h"

#include "base/point.h"

#include <list>

class TEatingStation;
class TNoiseRing;
class TScoreManager;
class TTutorial;

// The states of a customer group.
enum eCustomerStates {
    eWaiting = 0,        // in the line or on the bench
    eDeciding = 1,       // seated, reading the menu
    eReady = 2,          // ready to order
    eOrdered = 3,        // waiting for the food
    eEating = 4,
    eOrderDessert = 5,
    eEatingDessert = 6,
    eCheck = 7,          // wants the check
    eCheckPaid = 8,
    eLeaving = 9,        // leaving after paying
    eDitching = 10,      // storming off
    eSnack = 11          // the snack wish's clip and patience entry, not a state
};

// One customer group. This first form keeps the state, the wishes and the
// answers of the group as fields that its owner (and a test) sets; the
// group's own timers, patience, hearts and customers come with the groups'
// rules.
class TParty {
public:
    TParty(int id, int count);
    ~TParty();
    TParty(const TParty&) = delete;
    TParty& operator=(const TParty&) = delete;

    int GetID() const { return mID; }
    int GetNumCustomers() const { return mCount; }

    // Advances the group; false when it is gone and must be removed.
    bool Update(float dt, TScoreManager* score, TTutorial* tutorial, std::list<TNoiseRing>* rings, bool tableSpill,
                bool hasDessertStation);
    void SetState(eCustomerStates state, int unused);
    eCustomerStates GetState() const { return mState; }
    // Paid, leaving or ditching.
    bool Leaving() const;
    float GetStagePercent() const { return mStagePercent; }
    void ApplyPatience(float factor);
    void HeartBoost(int n);
    int GetHearts() const { return mHearts; }
    bool IsAngry() const { return mAngry; }

    // Seating and wishes.
    void ColorSeats(TEatingStation* station, TScoreManager* score);
    void TakeDrink(int mood);
    void DeliverSnack();
    bool WantsHighChair() const { return mWantsHighChair && !mBabySeated; }
    void SeatBaby() { mBabySeated = true; }
    eCustomerColors GetBabyColor() const { return mBabyColor; }
    bool DoSpill();
    bool WantsSnack() const { return mSnackWish; }
    bool WantsCleanup() const { return mCleanupWish; }
    void CreateDrawList() {}

    TPoint GetLocation() const { return mLocation; }
    void SetLocation(const TPoint& location) { mLocation = location; }
    TPoint GetNoiseLocation() const { return mNoiseLocation; }
    void SetNoiseLocation(const TPoint& location) { mNoiseLocation = location; }
    void SetHeartLocation(const TPoint& location, bool upright);
    TPoint GetHeartLocation() const { return mHeartLocation; }
    void SetWaitingLineMultiplier(float multiplier) { mWaitingLineMultiplier = multiplier; }
    float GetWaitingLineMultiplier() const { return mWaitingLineMultiplier; }

    // The answers of this first form, set by the owner or a test.
    void SetGone(bool gone) { mGone = gone; }
    void SetStagePercent(float share) { mStagePercent = share; }
    void SetAngry(bool angry) { mAngry = angry; }
    void SetWantsHighChair(bool wants, eCustomerColors baby);
    void SetSnackWish(bool on) { mSnackWish = on; }
    void SetCleanupWish(bool on) { mCleanupWish = on; }
    void SetSpillResult(bool spills) { mSpillResult = spills; }

    // What was done to the group, for its owner and tests.
    float GetPatienceFactor() const { return mPatienceFactor; }
    int GetDrinksTaken() const { return mDrinks; }
    int GetLastDrinkMood() const { return mLastDrinkMood; }
    int GetSnacksDelivered() const { return mSnacks; }
    int GetSpillRolls() const { return mSpillRolls; }
    int GetUpdates() const { return mUpdates; }
    bool GetLastTableSpill() const { return mLastTableSpill; }
    bool SeatsColored() const { return mSeatsColored; }

private:
    int mID;
    int mCount;
    eCustomerStates mState;
    TPoint mLocation;
    TPoint mNoiseLocation;
    TPoint mHeartLocation;
    bool mHeartsUpright;
    float mWaitingLineMultiplier;
    int mHearts;
    bool mGone;
    float mStagePercent;
    bool mAngry;
    bool mWantsHighChair;
    bool mBabySeated;
    eCustomerColors mBabyColor;
    bool mSnackWish;
    bool mCleanupWish;
    bool mSpillResult;
    float mPatienceFactor;
    int mDrinks;
    int mLastDrinkMood;
    int mSnacks;
    int mSpillRolls;
    int mUpdates;
    bool mLastTableSpill;
    bool mSeatsColored;
};

#endif
