#ifndef GAME_ZEL_H
#define GAME_ZEL_H

#include <list>

class IStation;
class TBar;
class TFoodStation;
class TTable;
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
    int value;
};

// The heroine. This first form keeps her hands and her walk queue; her
// walking, drawing and the shadow come with the heroine's own rules.
class TZel {
public:
    enum { kMaxHands = 4 };

    explicit TZel(TXmlNode* globalConfig);
    ~TZel();
    TZel(const TZel&) = delete;
    TZel& operator=(const TZel&) = delete;

    // Level start: empty hands and queue, no current station.
    void Reset();
    void SetTables(std::list<TTable*>* tables, TBar* bar);
    void SetFoodStations(std::list<TFoodStation*>* slots) { mFoodStations = slots; }
    std::list<TFoodStation*>* GetFoodStations() const { return mFoodStations; }

    // Hands: filled hands come first, in pick-up order.
    bool PickupItem(ECarryables kind, int key, int value);
    // Empties the first hand of that kind with that key (-1: any) and
    // returns its key; -1 when none matches.
    int DropItem(ECarryables kind, int key, int* value);
    bool CarryingItem(ECarryables kind, int key) const;
    int NumCarrying(ECarryables kind) const;
    int NumActiveHands() const;
    int GetHandCount() const { return mHandCount; }
    int GetHighChairHeartBoost() const { return mHighChairHeartBoost; }
    float GetWalkingSpeed() const { return mSpeed; }

    // Walk queue.
    void AddDestination(IStation* station, std::list<IStation*>* stations, std::list<TTable*>* tables, int value,
                        float shadowOffset);
    bool IsStationQueued(IStation* station) const;
    IStation* GetCurrentStation() const { return mCurrentStation; }

private:
    struct THand {
        ECarryables kind;
        int key;
        int value;
    };

    THand mHands[kMaxHands];
    float mSpeed;
    float mSpeedMultiplier;
    std::list<TDestination> mQueue;
    std::list<TFoodStation*>* mFoodStations;
    IStation* mCurrentStation;
    float mShadowOffset;
    int mHandCount;
    int mHighChairHeartBoost;
};

#endif
