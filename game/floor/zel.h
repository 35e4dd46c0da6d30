#ifndef GAME_ZEL_H
#define GAME_ZEL_H

#include "floor/foodtray.h"
#include "floor/pathfinder.h"

#include "anim/animation.h"
#include "base/vec2.h"

#include <list>
#include <memory>

class IStation;
class TBar;
class TFoodStation;
class TScoreManager;
class TTable;
class TTexture;
class TTutorial;
class TXmlNode;

// The kind of item in one of the heroine's hands.
enum ECarryables {
    eNoItem = 0,
    eOrderTicket = 1,  // key: the table number
    eFood = 2,         // key: the table number; value: freshness
    eDirtyDishes = 3,  // key: the table number
    eDrink = 4,        // key: the drink station's mood value
    eDessert = 5,
    eHighChair = 6,    // value: the patience it gives, in ms
    eMop = 7,
    eSnackItem = 8
};

// One visit in the walk queue.
struct TDestination {
    IStation* station;
    int value;  // the hit part the station's hit test gave
};

// The heroine. She carries items in her hands (filled hands first, in
// pick-up order; 2 hands, 4 in the skylight restaurant) and visits the
// stations the player clicks, in click order: she walks the path her path
// finder found to the first one's standing spot and hands herself to it on
// arrival. A second character, the shadow, walks her trail behind her and
// carries her third and fourth items (drawn only where she has four hands).
//
// A station is only called while it is in the game's station list or her
// counter slots, so one the level removed is never reached.
class TZel {
public:
    enum { kMaxHands = 4 };

    explicit TZel(TXmlNode* globalConfig);
    ~TZel();
    TZel(const TZel&) = delete;
    TZel& operator=(const TZel&) = delete;

    // Level start: empty hands and queue, back at her starting place.
    void Reset();
    void SetTables(std::list<TTable*>* tables, TBar* bar);
    void SetFoodStations(std::list<TFoodStation*>* slots) { mFoodStations = slots; }
    std::list<TFoodStation*>* GetFoodStations() const { return mFoodStations; }

    // Hands.
    bool PickupItem(ECarryables kind, int key, int value);
    // Empties the first hand of that kind with that key (-1: any) and
    // returns its key; -1 when none matches.
    int DropItem(ECarryables kind, int key, int* value);
    bool CarryingItem(ECarryables kind, int key) const;
    int NumCarrying(ECarryables kind) const;
    int NumActiveHands() const;
    ECarryables GetHandItem(int hand) const { return mHands[hand].kind; }
    int GetHandKey(int hand) const { return mHands[hand].key; }
    int GetHandCount() const { return mHandCount; }
    int GetHighChairHeartBoost() const { return mHighChairHeartBoost; }
    float GetWalkingSpeed() const { return mSpeed; }
    void SetSpeedMultiplier(float m) { mSpeedMultiplier = m; }
    float GetSpeedMultiplier() const { return mSpeedMultiplier; }
    // The table's order again on the first idle counter slot.
    void ReorderFood(int table);

    // Walk queue.
    void AddDestination(IStation* station, std::list<IStation*>* stations, std::list<TTable*>* tables, int value,
                        float shadowOffset);
    bool IsStationQueued(IStation* station) const;
    bool ValidStation(IStation* station, std::list<IStation*>* stations) const;
    const std::list<TDestination>& GetQueue() const { return mQueue; }
    IStation* GetCurrentStation() const { return mCurrentStation; }
    // One check mark per queued visit, at most three per station.
    void DrawDestinations(std::list<IStation*>* stations);

    // One tick.
    void Update(float dt, std::list<IStation*>* stations, std::list<TTable*>* tables, TScoreManager* score,
                TTutorial* tutorial);
    void UpdateShadow(float dt);

    // Poses of the phone and the podium.
    void TalkingOnPhone(bool on);
    void AtPodium(bool at, bool animate);
    void StopPodiumAnim();
    void SetPodiumShadowAnim(bool back);
    bool IsAtPodium() const { return mAtPodium; }
    bool IsOnPhone() const { return mOnPhone; }
    // The upper-body clip for the filled hands and the facing.
    void SetupUpperAnim(bool idle, bool shadow);

    TVec2 GetPosition() const { return mPosition; }
    TVec2 GetShadowPosition() const { return mShadowPosition; }
    int GetFacing() const { return mFacing; }
    int GetShadowFacing() const { return mShadowFacing; }
    float GetIdleTime() const { return mIdleTime; }
    const TPathfinder& GetPathfinder() const { return mPathfinder; }
    const TPathfinder& GetShadowPathfinder() const { return mShadowPathfinder; }
    const TAnimation& GetOverlay() const { return mOverlay; }
    bool HasFourHands() const { return mFourHands; }

private:
    struct THand {
        ECarryables kind;
        int key;
        int value;
    };
    enum { kUpper, kLower, kOverlay, kShadowUpper, kShadowLower, kShadowOverlay, kNumAnims };

    void Stop();
    void NoteHands() const;
    void PlayLowerWalk(TAnimation& lower, int facing);

    int mFacing;
    int mShadowFacing;
    THand mHands[kMaxHands];
    TAnimation mAnims[kNumAnims];
    TAnimation& mUpper;
    TAnimation& mLower;
    TAnimation& mOverlay;
    float mIdleTime;
    float mShadowIdleTime;
    std::shared_ptr<TTexture> mCheckmark;
    TFoodTray mFoodTray;
    TPathfinder mPathfinder;
    TPathfinder mShadowPathfinder;
    bool mShadowTrail;
    TVec2 mPosition;
    TVec2 mShadowPosition;
    std::list<TDestination> mQueue;
    float mSpeed;
    float mSpeedMultiplier;
    std::list<TFoodStation*>* mFoodStations;
    IStation* mCurrentStation;
    bool mAtPodium;
    bool mOnPhone;
    bool mFourHands;
    float mShadowOffset;
    int mHandCount;
    int mHighChairHeartBoost;
};

#endif
