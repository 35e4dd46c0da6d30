#ifndef GAME_GAMEDATA_H
#define GAME_GAMEDATA_H

#include "control/drawsorted.h"
#include "control/restaurant.h"
#include "control/tutorial.h"

#include "floor/bench.h"
#include "floor/chef.h"
#include "floor/dessertstation.h"
#include "floor/drinkstation.h"
#include "floor/highchairstation.h"
#include "floor/mopstation.h"
#include "floor/noisering.h"
#include "floor/phonestation.h"
#include "floor/podium.h"
#include "floor/snackstation.h"
#include "floor/ticketstation.h"

#include "base/point.h"
#include "base/str.h"
#include "base/vec2.h"

#include <list>
#include <memory>
#include <vector>

class IStation;
class TBar;
class TBusBoy;
class TCoinJar;
class TDishCart;
class TDrinkServer;
class TEatingStation;
class TEntertainer;
class TFoodStation;
class THostess;
class TLevelManager;
class TParty;
class TTable;
class TTextGraphic;
class TTexture;
class TXmlNode;
class TZel;

// Every object of the restaurant floor for the life of one game window, the
// lists through which the tick, the input and the drawing reach them, and the
// level-flow fields. Built by the window's first level set-up; InitForLevel
// prepares the floor for every level.
class TGameData {
public:
    // The per-restaurant constants, by restaurant index 0..5.
    static const int kDishCartX[6];
    static const float kClosedY[6];
    static const int kNumFoodStationSlots[6];
    static const int kFoodStationSpacing[6];
    static const int kFoodStationStartX[6];
    enum { kNumFoodStations = 20, kFoodStationY = 148, kDishCartY = 185 };

    // config: the window's parsed global configuration (the document).
    explicit TGameData(TXmlNode* config);
    ~TGameData();
    TGameData(const TGameData&) = delete;
    TGameData& operator=(const TGameData&) = delete;

    // Prepares the floor for the level the settings and the level manager
    // select.
    void InitForLevel(TXmlNode* config);
    // Deletes the bar, the waiting groups and the counter slots; the tables
    // stay.
    void ClearLevelData();
    // Hands the tables to the heroine and the staff; sets their decor level.
    void UpdateTables();

    // The settings' restaurant index, kept within the per-restaurant tables.
    static int RestaurantIndex();

    int mDragFlag;
    TPoint mMousePoint;
    int mGameState;
    std::list<TParty*> mWaitingGroups;  // owned
    std::list<TTable*> mTables;         // owned
    TZel* mZel;                         // owned
    TTicketStation mTicketStation;
    TDrinkStation mDrinkStation;
    TDessertStation mDessertStation;
    TSnackStation mSnackStation;
    THighChairStation mHighChairStation;
    TMopStation mMopStation;
    TBench mBench;
    TPhoneStation mPhoneStation;
    TPodium mPodium;
    TChef mChef;
    TDishCart* mDishCart;  // owned
    TCoinJar* mCoinJar;    // the window's child "coinjar", or null
    TRestaurant mRestaurant;
    TTutorial mTutorial;
    TPoint mDraggedHome;
    TPoint mGrabOffset;
    bool mDraggedFromBench;
    TParty* mDraggedParty;
    TEatingStation* mTriedStation;
    unsigned int mClockMark;
    TLevelManager* mLevelManager;  // owned
    std::list<IStation*> mStations;
    std::list<TEatingStation*> mEatingStations;
    std::list<TFoodStation*> mFoodStations;  // owned
    std::vector<TDrawSorted> mDisplayList;
    int mLives;
    float mStateTimer;
    float mTimeAtGoal;
    float mTimeAtExpert;
    std::shared_ptr<TTexture> mClosedTexture;
    TTextGraphic* mStatusText;  // owned
    str mOutlineStart;
    str mOutlineEnd;
    TTextGraphic* mClosedText;  // owned
    TVec2 mClosedSign;
    float mEmptyTime;
    float mClosingDelay;
    float mClockAngle;
    int mBenchHeartBoost;
    float mBenchPatienceMultiplier;
    float mBenchUpgradeMultiplier;
    bool mRestart;
    bool mFlashPhase;
    // The finished level's stations.
    bool mHadDrink, mHadDessert, mHadSnack, mHadHighChair, mHadMop, mHadBench, mHadPhone, mHadPodium;
    int mStartDecorLevel;
    std::list<TNoiseRing> mNoiseRings;
    TBusBoy* mBusBoy;            // owned
    TEntertainer* mEntertainer;  // owned
    THostess* mHostess;          // owned
    TDrinkServer* mDrinkServer;  // owned
    TBar* mBar;                  // owned
    str mLostGroups;
    float mPlayTime;
    float mLevelTime;
    float mPausedHelpTime;
    unsigned int mPauseMark;
    float mUpgradeIconTimer;

private:
    void ReadLevelKeys(TXmlNode* config);
};

#endif
