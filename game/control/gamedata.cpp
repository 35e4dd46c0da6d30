/*
 * Holds what a running level needs: staff, stations, tables, waiting groups, timers and the level
 * manager. The constructor builds the parts that last as long as the window, and InitForLevel must
 * run before each level to reset them and create the rest. It first drops the old bar, groups and
 * counter slots through ClearLevelData, then merges the layout, reads the configuration and
 * switches stations on or off. Numbers from the configuration are checked, and a bad or absent one
 * leaves the default in place.
 */
#include "control/gamedata.h"

#include "control/coinjar.h"
#include "control/levelmanager.h"
#include "control/settings.h"

#include "floor/bar.h"
#include "floor/busboy.h"
#include "floor/dishcart.h"
#include "floor/drinkserver.h"
#include "floor/entertainer.h"
#include "floor/foodstation.h"
#include "floor/hostess.h"
#include "floor/party.h"
#include "floor/table.h"
#include "floor/zel.h"

#include "base/color.h"
#include "base/debug.h"
#include "gl/texture.h"
#include "platform/platform.h"
#include "store/stringtable.h"
#include "text/textgraphic.h"
#include "xml/xmlnode.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

// These tables have one entry per restaurant and are read through RestaurantIndex, which keeps the
// index within 0 to 5.
const int TGameData::kDishCartX[6] = {735, 735, 745, 735, 635, 735};
const float TGameData::kClosedY[6] = {180, 230, 180, 180, 210, 230};
const int TGameData::kNumFoodStationSlots[6] = {5, 5, 5, 5, 4, 5};
const int TGameData::kFoodStationSpacing[6] = {45, 45, 45, 40, 35, 45};
const int TGameData::kFoodStationStartX[6] = {350, 350, 350, 365, 350, 350};

namespace {

// The "dataroot"/"globals" node of the global configuration, or null.
TXmlNode* Globals(TXmlNode* config)
{
    TXmlNode* root = config ? config->GetChild("dataroot") : nullptr;
    return root ? root->GetChild("globals") : nullptr;
}

// Reads a numeric key: false when it is absent, or (logged) not a number or
// a negative time; the caller then keeps its default.
bool ReadNumber(TXmlNode* globals, const char* key, bool time, double* out)
{
    TXmlNode* node = globals ? globals->GetChild(key) : nullptr;
    // Each refusal returns before *out is written, so a caller can store its default there
    // beforehand.
    if (!node)
        return false;
    // Kept in a local because begin and end point into its characters.
    const str text = node->GetContent();
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // White space after the number is allowed: "500 " is read as 500, while "500ms" is refused.
    while (end && *end && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    // strtod also accepts words such as "inf" and "nan"; the finite test turns those away.
    if (end == begin || (end && *end) || !std::isfinite(value)) {
        WriteDbg("global.xml: \"%s\" is not a number (\"%s\"); the default is kept", key, begin);
        return false;
    }
    // Only keys read as times refuse a negative value; the others may go below zero.
    if (time && value < 0) {
        WriteDbg("global.xml: \"%s\" is a negative time (%s); the default is kept", key, begin);
        return false;
    }
    *out = value;
    return true;
}

// The whole part, as the configuration's integers are read.
int WholePart(double value)
{
    // Converting a double outside the range of int is undefined, so both ends are clamped first.
    // Inside the range the fraction is cut off: 2.9 becomes 2 and -2.9 becomes -2.
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// Fractions of a millisecond are dropped before the division: 1500.7 gives 1.5 seconds.
float Seconds(double milliseconds)
{
    return static_cast<float>(WholePart(milliseconds) / 1000.0);
}

} // namespace

// Clamped so that the tables above are never read out of bounds: -1 gives 0 and 7 gives 5. Without
// settings the first restaurant is used.
int TGameData::RestaurantIndex()
{
    TSettings* settings = TSettings::GetInstance();
    const int r = settings ? settings->GetCurrentRestaurant() : 0;
    return r < 0 ? 0 : r > 5 ? 5 : r;
}

// Leaves tables, bar and counter slots empty and the coin jar null; TGame::SetupLevel supplies the
// jar and then calls InitForLevel for the rest.
TGameData::TGameData(TXmlNode* config)
    : mDragFlag(0),
      mGameState(0),
      mZel(nullptr),
      mDishCart(nullptr),
      mCoinJar(nullptr),
      mDraggedFromBench(false),
      mDraggedParty(nullptr),
      mTriedStation(nullptr),
      mClockMark(0),
      mLevelManager(nullptr),
      mLives(1),
      mStateTimer(0),
      mTimeAtGoal(0),
      mTimeAtExpert(0),
      mStatusText(nullptr),
      mClosedText(nullptr),
      mClosedSign(-30, 180),
      mEmptyTime(0),
      mClosingDelay(10),
      mClockAngle(0),
      mBenchHeartBoost(0),
      mBenchPatienceMultiplier(1.0f),
      mBenchUpgradeMultiplier(1.0f),
      mRestart(false),
      mFlashPhase(false),
      mHadDrink(false),
      mHadDessert(false),
      mHadSnack(false),
      mHadHighChair(false),
      mHadMop(false),
      mHadBench(false),
      mHadPhone(false),
      mHadPodium(false),
      mStartDecorLevel(0),
      mBusBoy(nullptr),
      mEntertainer(nullptr),
      mHostess(nullptr),
      mDrinkServer(nullptr),
      mBar(nullptr),
      mPlayTime(0),
      mLevelTime(0),
      mPausedHelpTime(0),
      mPauseMark(0),
      mUpgradeIconTimer(0)
{
    TSettings* settings = TSettings::GetInstance();

    // The level manager and the tutorial by the game mode.
    const int mode = settings ? settings->GetCurrentGameModeInt() : 0;
    if (mode != TSettings::kEndlessMode) {
        mLevelManager = new TLevelManager(TLevelManager::eCareer);
        // In the career only the very first level, restaurant 0 and level 0, has the tutorial.
        mTutorial.SetActive(settings && settings->GetCurrentRestaurant() == 0 && settings->GetCurrentLevel() == 0);
    } else if (settings->HasPlayedEndlessTutorial()) {
        mLevelManager = new TLevelManager(TLevelManager::eEndless);
    } else {
        // The first endless game plays the career tutorial level.
        mTutorial.SetActive(true);
        // The settings point at restaurant 0, level 0 only while the manager is built, then the
        // player's own position is put back. Nothing may leave this block between the two, or that
        // position would be lost.
        const int restaurant = settings->GetCurrentRestaurant();
        const int level = settings->GetCurrentLevel();
        settings->SetCurrentRestaurant(0);
        settings->SetCurrentLevel(0);
        mLevelManager = new TLevelManager(TLevelManager::eCareer);
        settings->SetCurrentRestaurant(restaurant);
        settings->SetCurrentLevel(level);
    }

    const int r = RestaurantIndex();
    mDishCart = new TDishCart(TPoint(kDishCartX[r], kDishCartY));
    mZel = new TZel(config);
    mBusBoy = new TBusBoy(config);
    mEntertainer = new TEntertainer(config);
    mDrinkServer = new TDrinkServer(config);
    // The hostess keeps to the podium of this same object; the destructor deletes her in its body,
    // before the podium member goes.
    mHostess = new THostess(&mPodium);

    mClosedTexture = TTexture::Get("ui/closed", 0);
    if (!mClosedTexture)
        WriteDbg("Game data: no closed-sign texture \"ui/closed\"");

    mRestaurant.Initialize();
    // The decor at the start of the level, which the upgrade flash alternates with the new one. It
    // can be read only after Initialize.
    mStartDecorLevel = mRestaurant.GetTableDecorLevel();

    mPodium.SetDefaults(config);
    mPhoneStation.SetDefaults(config);
    double patience = 1.0;
    ReadNumber(Globals(config), "highChairPatience", false, &patience);
    mHighChairStation.SetHighChairPatience(static_cast<float>(patience));

    // Has to follow the creation of the staff above, whose pointers are handed over here.
    mPhoneStation.SetPowerups(mZel, mBusBoy, mDrinkServer, mHostess, mEntertainer);

    mOutlineStart = "<outline \"color=000000\" size=\"2\">";
    mOutlineEnd = "</outline>";
    mStatusText = TTextGraphic::Create("", 800, 600, 5, "assets/fonts/mercurius.mvec", 64,
                                       TColor(0.9f, 0.05f, 0.05f, 1.0f));
    TStringTable* strings = TPlatform::GetInstance() ? TPlatform::GetInstance()->GetStringTable() : nullptr;
    mClosedText = TTextGraphic::Create(strings ? strings->GetString("closed") : str(), 60, 20, 5,
                                       "assets/fonts/mercurius.mvec", 17, TColor(0, 0, 0, 1));
}

TGameData::~TGameData()
{
    // Sets mBar to null, so the delete further down does not free the bar twice.
    ClearLevelData();
    TTextGraphic::Destroy(mStatusText);
    TTextGraphic::Destroy(mClosedText);
    // The tables are not part of ClearLevelData because they carry over from level to level, so
    // they are freed here.
    while (!mTables.empty()) {
        delete mTables.back();
        mTables.pop_back();
    }
    delete mBar;
    delete mDishCart;
    delete mZel;
    delete mBusBoy;
    delete mEntertainer;
    delete mHostess;
    delete mDrinkServer;
    delete mLevelManager;
}

// Adds the counter slots to the list without emptying it, so ClearLevelData has to come first. A
// refused key leaves the member at its earlier value.
void TGameData::ReadLevelKeys(TXmlNode* config)
{
    TXmlNode* globals = Globals(config);
    double value = 0;

    float cookTime = 2.0f;
    if (ReadNumber(globals, "foodReadyMS", true, &value))
        cookTime = Seconds(value);
    float coldTime = 0;
    if (ReadNumber(globals, "foodColdMS", true, &value))
        coldTime = Seconds(value);
    if (ReadNumber(globals, "closingTimeMS", true, &value))
        mClosingDelay = Seconds(value);
    if (ReadNumber(globals, "benchHeartBoost", false, &value))
        mBenchHeartBoost = WholePart(value);
    // Read as a whole number: "1.5" counts as 1.
    if (ReadNumber(globals, "benchPatienceMultiplier", false, &value))
        mBenchPatienceMultiplier = static_cast<float>(WholePart(value));

    // The counter slots cycle over the restaurant's positions (every second
    // one during the tutorial).
    const int r = RestaurantIndex();
    const int start = kFoodStationStartX[r];
    const int spacing = kFoodStationSpacing[r];
    // The last pixel that still belongs to the counter. Restaurant 0 has 350 + 5 * 45 - 1 = 574,
    // so the slots stand at 350, 395, 440, 485 and 530, and the next one, at 575, goes back to
    // 350.
    const int limit = start + kNumFoodStationSlots[r] * spacing - 1;
    int x = start;
    for (int i = 0; i < kNumFoodStations; ++i) {
        if (x > limit)
            x = start;
        mFoodStations.push_back(new TFoodStation(cookTime, coldTime, TPoint(x, kFoodStationY)));
        x += spacing;
        // The second step doubles the distance: restaurant 0 then uses only 350, 440 and 530
        // before it starts over.
        if (mTutorial.IsActive())
            x += spacing;
    }
}

void TGameData::InitForLevel(TXmlNode* config)
{
    TSettings* settings = TSettings::GetInstance();
    // A game without settings is treated as a career game.
    const bool career = !settings || settings->GetCurrentGameModeInt() != TSettings::kEndlessMode;

    mStateTimer = 0;
    mEmptyTime = 0;
    mPlayTime = 0;
    mLevelTime = 0;
    mPausedHelpTime = 0;
    mPauseMark = 0;
    mUpgradeIconTimer = 0;
    mBenchUpgradeMultiplier = 1.0f;
    mLostGroups = "";
    mDragFlag = 0;
    // The dragged group may be one of those deleted below, so the pointer is dropped first.
    mDraggedParty = nullptr;
    mTriedStation = nullptr;

    const int r = RestaurantIndex();
    mClosedSign = TVec2(-30, kClosedY[r]);
    // Taken before the upgrade screen for this level can open, so it still holds the old decor
    // when the flash runs.
    mStartDecorLevel = mRestaurant.GetTableDecorLevel();

    // Empties the slot list that ReadLevelKeys appends to, and removes the old bar before the
    // layouts are merged.
    ClearLevelData();

    const str folder = settings ? settings->GetCurrentRestaurantFolder() : str();
    mLevelManager->MergeLayouts(&mTables, &mBar, folder);
    mLevelManager->StartLevel();

    ReadLevelKeys(config);

    mTicketStation.SetFoodStations(&mFoodStations);
    mZel->Reset();
    mZel->SetFoodStations(&mFoodStations);
    // The staff may still point at the bar just deleted, so they are given the new one before play
    // goes on.
    UpdateTables();

    // All resets come before the stations are switched below, so the layout has the last word on
    // what is present.
    mEntertainer->Reset();
    mBusBoy->Reset();
    mDrinkServer->Reset();
    mDishCart->Reset();
    mBench.Reset();
    mHostess->Reset();
    mPodium.Reset();
    mDrinkStation.Reset();
    mPhoneStation.Reset();
    mTutorial.Reset();

    mClockAngle = 0;
    mTimeAtGoal = 0;
    mTimeAtExpert = 0;
    if (mCoinJar)
        mCoinJar->Reset();

    // The level's stations, from its layout; in the endless mode the upgrades
    // switch on all but the high-chair and mop stations.
    TLevelLayout* layout = mLevelManager->GetLayout();
    if (career && layout->HasDrinkStation()) {
        TXmlNode* globals = Globals(config);
        double value = 0;
        // Without usable keys a drink takes 10 seconds to refresh and adds no mood.
        float refresh = 10.0f;
        if (ReadNumber(globals, "drinkRefreshMS", true, &value))
            refresh = Seconds(value);
        int mood = 0;
        if (ReadNumber(globals, "drinkMood", false, &value))
            mood = WholePart(value);
        mDrinkStation.Enable(refresh, mood);
    } else {
        mDrinkStation.SetEnabled(false);
    }
    mDessertStation.SetEnabled(career && layout->HasDessertStation());
    mSnackStation.SetEnabled(career && layout->HasSnackStation());
    mBench.SetPresent(career && layout->HasBench());
    mBench.SetLuxury(false);
    mPhoneStation.SetEnabled(career && layout->HasPhoneStation());
    mPodium.SetEnabled(career && layout->HasPodiumStation());
    mHighChairStation.SetEnabled(layout->HasHighChairStation());
    mMopStation.SetEnabled(layout->HasMopStation());

    const int level = settings ? settings->GetCurrentLevel() : 0;
    // A level outside 0 to 9 leaves the decor slot as it was.
    if (level >= 0 && level <= 9)
        mRestaurant.SetDecorSlot(level);

    mNoiseRings.clear();

    if (career && settings)
        settings->SetLastCareerLevel(TSettings::RestaurantAndLevelToLevel(settings->GetCurrentRestaurant(), level));
}

// Frees what belongs to a single level; the tables are left for the next layout to build on. A
// second call finds a null bar and empty lists, so it does no harm.
void TGameData::ClearLevelData()
{
    delete mBar;
    mBar = nullptr;
    while (!mWaitingGroups.empty()) {
        delete mWaitingGroups.back();
        mWaitingGroups.pop_back();
    }
    while (!mFoodStations.empty()) {
        delete mFoodStations.back();
        mFoodStations.pop_back();
    }
}

// Has to run whenever the tables or the bar change, because the staff are given the bar's pointer
// itself and would go on using a deleted one. InitForLevel and TGame::TableUpgrade both do this.
void TGameData::UpdateTables()
{
    mZel->SetTables(&mTables, mBar);
    mBusBoy->SetTables(&mTables, mBar);
    mDrinkServer->SetTables(&mTables, mBar);
    // Newly added tables have to take on the decor the restaurant already has.
    const int level = mRestaurant.GetTableDecorLevel();
    for (TTable* table : mTables)
        table->SetUpgradeLevel(level);
}
