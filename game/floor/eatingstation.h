#ifndef GAME_EATINGSTATION_H
#define GAME_EATINGSTATION_H

#include "floor/customercolors.h"
#include "floor/istation.h"

#include "anim/animation.h"
#include "base/point.h"
#include "base/rect.h"

#include <list>
#include <memory>
#include <vector>

class TChair;
class TFoodStation;
class TNoiseRing;
class TParty;
class TSound;

// A table or one segment of the bar, where one group sits and is served.
// The heroine's arrival performs the one service step that fits the group:
// take the order, serve food, dessert, a snack or a drink, place a high
// chair, collect the check, bus the dishes, mop a spill. Every tick the
// station updates its group, rolls the meal's spill chance and notices when
// the group has gone.
//
// The points (standing spot, boxes, heart, noise, spill and table-number
// locations) are set through the setters; their set-up from the art comes
// with the tables.
class TEatingStation : public IStation {
public:
    TEatingStation(int tableNumber, int seatEnd, bool isTable, const TPoint& position);
    virtual ~TEatingStation();

    // IStation.
    TPoint GetStandingSpot() override { return mStandingSpot; }
    TPoint GetCheckmarkSpot() override { return mCheckmarkSpot; }
    bool HitTest(const TPoint& point, TTutorial* tutorial, int* out) override;
    bool ArrivedAtStation(TZel* heroine, TScoreManager* score, TTutorial* tutorial, int value) override;

    // One tick; false exactly when the group walked out in it.
    bool Update(float dt, TZel* heroine, std::list<TFoodStation*>* counterSlots, TScoreManager* score,
                TTutorial* tutorial, std::list<TNoiseRing>* rings, bool spillsPossible, bool dessertsPossible,
                int walkOutPenalty);
    // Seats a group for service (the station owns it from now on).
    void AdoptParty(TParty* party, TScoreManager* score);
    // Sets or clears the group dragged over the station.
    void TryOutParty(TParty* party);

    // Service steps, also used by the staff.
    void MopupSpill(TZel* heroine, TScoreManager* score);
    void ClearCheck();
    void ClearPlates();

    // Seats.
    void SetSeatRange(int first, int end);
    int GetFirstSeat() const { return mFirstSeat; }
    int GetEndSeat() const { return mEndSeat; }
    int GetMinOccupiedSeat() const;
    int GetMaxOccupiedSeat() const;
    int GetClosestChair(const TPoint& point) const;
    void OccupyChair(int seat, bool occupied);
    TPoint GetChairLocation(int seat, bool* flipped) const;
    void SwapSeats(int a, int b);
    bool NeedsHighChair() const;
    void PlaceHighChair(eCustomerColors colour);
    int GetNumChairs() const { return static_cast<int>(mChairs.size()); }
    TChair* GetChair(int seat) const;

    // Points.
    TPoint GetHeartLocation() const { return mHeartLocation; }
    void SetHeartLocation(TPoint location, bool upright);
    void SetNoiseLocation(TPoint location);
    TPoint GetNoiseLocation() const { return mNoiseLocation; }
    void SetStandLocation(TPoint location) { mStandingSpot = location; }
    void SetCheckMarkLocation(TPoint location) { mCheckmarkSpot = location; }
    void SetSpillLocation(TPoint location) { mSpillLocation = location; }
    TPoint GetSpillLocation() const { return mSpillLocation; }
    void SetTableNumberLocation(TPoint location) { mTableNumberLocation = location; }
    void SetBoundingBox(TRect box) { mBoundingBox = box; }
    TRect BoundingBox() const { return mBoundingBox; }
    // Where a dragged group is tried out: the box widened by 10 px left and
    // right, 20 px up and 15 px down.
    TRect MouseOverBox() const;
    // The spill art's area placed at the spill location (empty without art).
    TRect SpillBox() const;

    // The furniture's upgrade level, also shown by the chairs.
    void SetUpgradeLevel(int level);
    int GetUpgradeLevel() const { return mUpgradeLevel; }

    int GetTableNumber() const { return mTableNumber; }
    TPoint GetPosition() const { return mPosition; }
    TPoint GetLayoutPosition() const { return mLayoutPosition; }
    bool IsTable() const { return mIsTable; }
    TParty* GetParty() const { return mParty; }
    TParty* GetTriedOutParty() const { return mTriedOutParty; }
    bool HasDirtyPlates() const { return mDirtyPlates; }
    bool HasSpill() const { return mSpill; }
    bool HasPlate(int seat) const;
    bool IsFoodCarried() const { return mFoodCarried; }
    bool IsFoodQueued() const { return mFoodQueued; }

protected:
    // Chairs in the order of the art's anchors; owned.
    std::vector<TChair*> mChairs;

private:
    enum ESound {
        kServed1,
        kServed2,
        kOrderTaken,
        kHighChairPlaced,
        kSpilled,
        kMopped,
        kWalkedOut,
        kDrinkServed,
        kNumSounds
    };

    void Play(ESound sound);
    void PlayServed();
    void Score(TScoreManager* score, int action);
    void Advance(TTutorial* tutorial, int action);
    bool CarryingMopForSpill(TZel* heroine) const;
    bool DropOwnFood(TZel* heroine);

    int mFirstSeat;
    int mEndSeat;
    int mTableNumber;
    TPoint mPosition;
    TPoint mLayoutPosition;
    TPoint mStandingSpot;
    TPoint mCheckmarkSpot;
    TPoint mHeartLocation;
    TPoint mSpillLocation;
    TPoint mNoiseLocation;
    TPoint mTableNumberLocation;
    TRect mBoundingBox;
    TAnimation mSpillAnim;
    std::vector<TChair*> mDrawChairs;
    TParty* mParty;
    TParty* mTriedOutParty;
    bool mDirtyPlates;
    std::vector<unsigned char> mPlates;
    bool mIsTable;
    bool mSpillRolled;
    bool mSpill;
    bool mFoodCarried;
    bool mFoodQueued;
    int mUpgradeLevel;
    std::shared_ptr<TSound> mSounds[kNumSounds];
};

#endif
