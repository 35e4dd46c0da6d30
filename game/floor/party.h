#ifndef GAME_PARTY_H
#define GAME_PARTY_H

#include "floor/customercolors.h"
#include "floor/customerdef.h"
#include "floor/customerstates.h"
#include "floor/heartflip.h"

#include "base/point.h"

#include <list>
#include <memory>

class TBench;
class TCustomer;
class TEatingStation;
class TNoiseRing;
class TScoreManager;
class TSound;
class TTexture;
class TTutorial;

// One customer group: it arrives with 6 hearts (of at most 10), waits in the
// line or on the bench, is seated, orders, eats, pays and leaves, or walks
// out when its last heart goes. In the states that wait for service its
// patience runs: a heart is lost at every patience interval. Its owner (the
// waiting line, then its table) updates it every tick and deletes it once
// Update says it is gone.
//
// Seat colours, drinks, snacks, spills and the baby are answered as fields
// that their own rules (and tests) set, except where noted.
class TParty {
public:
    // count customers (at most 8), customer i in colours[i] (red without
    // colours), drawn with the definition's member figures.
    TParty(int id, int count, eCustomerColors* colours, const TCustomerDef& def, int snackChance);
    // A red group of the default pacing, without figures.
    TParty(int id, int count);
    ~TParty();
    TParty(const TParty&) = delete;
    TParty& operator=(const TParty&) = delete;

    int GetID() const { return mID; }
    int GetNumCustomers() const { return static_cast<int>(mCustomers.size()); }
    const std::list<TCustomer*>& GetCustomers() const { return mCustomers; }
    const std::list<TCustomer*>& GetDrawList() const { return mDrawList; }
    const TCustomerDef& GetDefinition() const { return mDef; }

    // ---- states, patience and hearts ----

    // Advances the group; false when it is gone and must be removed. New
    // noise rings go to rings.
    bool Update(float dt, TScoreManager* score, TTutorial* tutorial, std::list<TNoiseRing>* rings, bool tableSpill,
                bool hasDessertStation);
    // The table's flag that food is on its way, read by the next Update.
    void SetFoodComing(bool on) { mFoodComing = on; }
    void SetState(eCustomerStates state, int unused);
    eCustomerStates GetState() const { return mState; }
    // Paid, leaving or ditching.
    bool Leaving() const;
    // Seconds, scaled by the multipliers, at least the minimum state time.
    float GetAdjustedTimeForState(eCustomerStates state, bool happy) const;
    void ResetStateTimer();
    float GetStagePercent() const;
    void ApplyPatience(float factor);
    void HeartBoost(int n);
    // False when the group walks out of the line.
    bool LoseHeart(int n, int direction, std::list<TNoiseRing>* rings);
    int GetHearts() const { return mHearts; }
    bool IsAngry() const;
    float GetStateTimer() const { return mStateTimer; }
    float GetTimeInState() const { return mTimeInState; }
    float GetStateTime() const { return mStateTime; }
    void SetTimeMultiplier(float m) { mTimeMultiplier = m; }
    float GetTimeMultiplier() const { return mTimeMultiplier; }
    void SetServiceMultiplier(float m) { mServiceMultiplier = m; }
    void SetWaitingLineMultiplier(float multiplier) { mWaitingLineMultiplier = multiplier; }
    float GetWaitingLineMultiplier() const { return mWaitingLineMultiplier; }
    bool SnackPending() const { return mSnackPending; }
    float GetSnackDelay() const { return mSnackDelay; }
    int GetChosenCustomer() const { return mChosenCustomer; }
    bool IsDrinking() const { return mDrinking; }
    const THeartFlip& GetHeartFlip(int i) const { return mHeartFlips[i]; }

    // ---- the line, the mouse and the bench ----

    void SetInLine(const TPoint& p, bool cancelWave);
    void StartWave(float delay);
    void CancelWave();
    bool IsWaving() const { return mWaveDelay > 0 || mWaveTime > 0; }
    // Hover: true when p is over one of its customers (the first created wins).
    bool PartyRollover(const TPoint& p);
    // Grabs the group by the customer under p.
    bool PickupParty(const TPoint& p);
    void ResetPartyMouseState();
    TCustomer* GetGrabbedCustomer() const { return mGrabbedCustomer; }
    bool IsPickingSeats() const { return mPickingSeats; }
    // Lays the group out on the station's chairs around the point.
    void PickSeats(const TPoint& p, TEatingStation* station);
    bool SitOnBench(TBench* bench, int heartBoost, float patienceMultiplier);
    void GetOffBench(TBench* bench);
    bool IsOnBench() const { return mOnBench; }
    TPoint GetLocation() const { return mLocation; }
    int GetTableNumber() const { return mTableNumber; }
    float GetRingScale() const { return mRingScale; }
    void CreateDrawList();

    // ---- seating, service and drawing (their own rules complete them) ----

    void ColorSeats(TEatingStation* station, TScoreManager* score);
    void TakeDrink(int mood);
    void DeliverSnack();
    // A customer still holds a baby (or a test says so).
    bool WantsHighChair() const;
    void SeatBaby();
    eCustomerColors GetBabyColor() const;
    bool DoSpill();
    bool WantsSnack() const { return mSnackWishShown; }
    bool WantsCleanup() const { return mCleanupWish; }
    void TriggerNoiseReaction(TPoint source);
    bool IgnoreNoise() const { return mDef.noiseEffect <= 0; }
    void Draw(bool) {}
    void DrawLegs() {}

    void SetLocation(const TPoint& location) { mLocation = location; }
    TPoint GetNoiseLocation() const { return mNoiseLocation; }
    void SetNoiseLocation(const TPoint& location) { mNoiseLocation = location; }
    void SetHeartLocation(const TPoint& location, bool upright);
    TPoint GetHeartLocation() const { return mHeartLocation; }
    bool HeartsUpright() const { return mHeartsUpright; }

    // Answers of the rules to come, as a test sets them.
    void SetWantsHighChair(bool wants, eCustomerColors baby);
    void SetSnackWish(bool on) { mSnackWishShown = on; }
    void SetCleanupWish(bool on) { mCleanupWish = on; }
    void SetSpillResult(bool spills) { mSpillResult = spills; }

    // What was done to the group.
    int GetDrinksTaken() const { return mDrinks; }
    int GetLastDrinkMood() const { return mDrinkMood; }
    int GetSnacksDelivered() const { return mSnacks; }
    int GetSpillRolls() const { return mSpillRolls; }
    bool SeatsColored() const { return mSeatsColored; }

private:
    enum ESound { kHeartSound, kPhone1, kPhone2, kBabyCry, kMenuDown, kTip1, kTip2, kTip3, kNumSounds };

    void Play(ESound sound);
    void SetHearts(int hearts);
    // Rand modulo the number of customers; 0 without customers.
    int RandomCustomer() const;
    bool HasMom() const;
    void AddRing(std::list<TNoiseRing>* rings);
    bool TutorialRunning(TTutorial* tutorial) const;

    int mID;
    TCustomerDef mDef;
    std::list<TCustomer*> mCustomers;  // owned; the last created first
    std::list<TCustomer*> mDrawList;
    eCustomerStates mState;
    TPoint mLocation;
    TPoint mNoiseLocation;
    TCustomer* mGrabbedCustomer;
    bool mPickingSeats;
    int mTableNumber;
    float mStateTimer;
    float mTimeInState;
    int mHearts;
    TPoint mHeartLocation;
    bool mHeartsUpright;
    std::shared_ptr<TTexture> mHeartTextures[3];
    THeartFlip mHeartFlips[5];
    float mStateTime;
    float mTimeMultiplier;
    float mServiceMultiplier;
    float mWaitingLineMultiplier;
    int mSnackChance;
    bool mSnackPending;
    bool mSnackWishShown;
    float mSnackPatience;
    float mSnackTimeLeft;
    float mSnackDelay;
    int mChosenCustomer;
    bool mDrinking;
    int mDrinkMood;
    bool mCleanupWish;
    float mCleanupTimer;
    std::shared_ptr<TSound> mSounds[kNumSounds];
    float mNoiseTimer;
    bool mNoiseReactionPending;
    TPoint mNoiseSource;
    float mRingScale;
    bool mOnBench;
    float mWaveDelay;
    float mWaveTime;
    bool mFoodComing;

    bool mWantsHighChair;
    bool mBabySeated;
    eCustomerColors mBabyColor;
    bool mSpillResult;
    int mDrinks;
    int mSnacks;
    int mSpillRolls;
    bool mSeatsColored;
};

#endif
