// The game data: the level manager and tutorial by mode, the counter slots,
// the keys of the global configuration, the stations per mode, the level
// set-up and the upgrade hooks.

#include "gameflowfixture.h"

#include "control/coinjar.h"
#include "control/levelmanager.h"
#include "control/scoremanager.h"

#include "floor/dishcart.h"
#include "floor/entertainer.h"
#include "floor/foodstation.h"
#include "floor/party.h"
#include "floor/table.h"
#include "floor/zel.h"

#include "xml/xmlnode.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using gameflowtest::GameTest;

// Each test writes the mode, restaurant and level into the settings, builds a TGameData from them,
// usually runs InitForLevel on it and then reads the object's public state. The order matters: the
// level manager and the tutorial are settled at construction, while slots, stations, places and
// timings are checked after InitForLevel. Layout changes therefore go between the two calls. Most
// tests walk a table of cases with a new object per row, but the settings and the configuration
// tree belong to the fixture and carry over from row to row. The last test works on an opened game
// instead and calls its upgrade hooks.
class GameDataTest : public GameTest {
protected:
    // The settings are written first because the constructor picks the level manager and the
    // tutorial from them. InitForLevel is left to the caller, who can still change the layout or
    // dirty some state before it.
    std::unique_ptr<TGameData> Make(int mode, int restaurant, int level)
    {
        mSettings->SetCurrentGameMode(mode);
        mSettings->SetCurrentRestaurant(restaurant);
        mSettings->SetCurrentLevel(level);
        return std::unique_ptr<TGameData>(new TGameData(&mConfig));
    }
    // Checks on the way that each slot sits at y 148. The check is an EXPECT, so a wrong height is
    // reported and the list of x values still comes back whole.
    std::vector<int> SlotXs(TGameData* d)
    {
        std::vector<int> xs;
        for (TFoodStation* slot : d->mFoodStations) {
            xs.push_back(slot->GetPosition().x);
            EXPECT_EQ(slot->GetPosition().y, 148);
        }
        return xs;
    }
    // Repeats the positions by index modulo their count until there are 20, the number of slots a
    // level has. With {350, 440, 530} the list runs 350, 440, 530, 350 and so on, and ends on 440,
    // since 19 % 3 is 1. The positions must not be empty, or the modulo divides by zero.
    static std::vector<int> Cycle(std::vector<int> positions)
    {
        std::vector<int> out;
        for (int i = 0; i < 20; ++i)
            out.push_back(positions[i % positions.size()]);
        return out;
    }
    // Has an effect on the stations only when called before InitForLevel, which reads the layout.
    void SetAllStations(TGameData* d)
    {
        for (int s = 0; s < TLevelLayout::kNumStations; ++s)
            d->mLevelManager->GetLayout()->SetStation(static_cast<TLevelLayout::EStation>(s), true);
    }

    // Stays empty unless a test parses something into it, and an empty tree gives the default
    // timings.
    TXmlNode mConfig;
};

TEST_F(GameDataTest, CounterSlotsCycleOverTheRestaurantsPositions)
{
    struct Case {
        const char* what;
        int restaurant, level;
        std::vector<int> xs;
    };
    // The tutorial row uses entries 0, 2 and 4 of the cafe's five positions; the next level of the
    // same restaurant uses all five.
    const Case cases[] = {
        {"cafe, tutorial: every second position", 0, 0, Cycle({350, 440, 530})},
        {"cafe", 0, 1, Cycle({350, 395, 440, 485, 530})},
        {"japanese", 3, 2, Cycle({365, 405, 445, 485, 525})},
        {"skylight", 4, 1, Cycle({350, 385, 420, 455})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TGameData> d = Make(TSettings::kCareerMode, c.restaurant, c.level);
        EXPECT_EQ(d->mTutorial.IsActive(), c.restaurant == 0 && c.level == 0);
        d->InitForLevel(&mConfig);
        EXPECT_EQ(SlotXs(d.get()), c.xs);
        // Compares addresses, not contents: the ticket station and Zel must look at the game
        // data's own list, so that they see the slots it holds now.
        EXPECT_EQ(d->mTicketStation.GetFoodStations(), &d->mFoodStations);
        EXPECT_EQ(d->mZel->GetFoodStations(), &d->mFoodStations);
    }
}

TEST_F(GameDataTest, PerRestaurantPlaces)
{
    // Both arrays are indexed by restaurant, 0 to 5. Level 1 is used throughout, which keeps the
    // cafe out of its tutorial level.
    const int cartX[] = {735, 735, 745, 735, 635, 735};
    const float signY[] = {180, 230, 180, 180, 210, 230};
    for (int r = 0; r < 6; ++r) {
        std::unique_ptr<TGameData> d = Make(TSettings::kCareerMode, r, 1);
        d->InitForLevel(&mConfig);
        EXPECT_EQ(d->mDishCart->GetPosition(), TPoint(cartX[r], 185)) << r;
        EXPECT_EQ(d->mClosedSign.x, -30) << r;
        EXPECT_EQ(d->mClosedSign.y, signY[r]) << r;
    }
}

TEST_F(GameDataTest, GlobalKeys)
{
    struct Case {
        const char* what;
        const char* xml;  // null: no file at all
        // Times are expected in seconds although the keys hold milliseconds.
        float patience, cook, cold, closing;
        int benchBoost;
        float benchMultiplier, drinkRefresh;
        int drinkMood;
        bool logs;
    };
    // The first four rows expect the defaults; a globals element outside dataroot is not read, so
    // its 5000 does not become 5. Whole-number keys drop the fraction: 2500.7 gives 2500 ms or 2.5
    // s, 2.9 gives 2 and 1.5 gives 1. A value that is not entirely a number is refused as a whole,
    // so "12x" leaves 2 s and not 0.012. Negative times also fall back to the default and are
    // logged, but a negative drinkMood is a valid value and stays -2.
    const Case cases[] = {
        {"no file", nullptr, 1.0f, 2.0f, 0, 10, 0, 1.0f, 10, 0, false},
        {"no globals", "<dataroot><other/></dataroot>", 1.0f, 2.0f, 0, 10, 0, 1.0f, 10, 0, false},
        {"no dataroot", "<globals><foodReadyMS>5000</foodReadyMS></globals>", 1.0f, 2.0f, 0, 10, 0, 1.0f, 10, 0,
         false},
        {"keys absent", "<dataroot><globals/></dataroot>", 1.0f, 2.0f, 0, 10, 0, 1.0f, 10, 0, false},
        {"every key",
         "<dataroot><globals><highChairPatience>1.25</highChairPatience><foodReadyMS>3500</foodReadyMS>"
         "<foodColdMS>12000</foodColdMS><closingTimeMS>7000</closingTimeMS><benchHeartBoost>2</benchHeartBoost>"
         "<benchPatienceMultiplier>3</benchPatienceMultiplier><drinkRefreshMS>8000</drinkRefreshMS>"
         "<drinkMood>4</drinkMood></globals></dataroot>",
         1.25f, 3.5f, 12, 7, 2, 3, 8, 4, false},
        {"a fraction where a whole number is read",
         "<dataroot><globals><benchPatienceMultiplier>1.5</benchPatienceMultiplier>"
         "<benchHeartBoost>2.9</benchHeartBoost><foodReadyMS>2500.7</foodReadyMS></globals></dataroot>",
         1.0f, 2.5f, 0, 10, 2, 1, 10, 0, false},
        {"damaged values",
         "<dataroot><globals><highChairPatience>lots</highChairPatience><foodReadyMS>12x</foodReadyMS>"
         "<foodColdMS></foodColdMS><closingTimeMS>soon</closingTimeMS><benchHeartBoost>two</benchHeartBoost>"
         "<drinkRefreshMS>-</drinkRefreshMS><drinkMood>high</drinkMood></globals></dataroot>",
         1.0f, 2.0f, 0, 10, 0, 1.0f, 10, 0, true},
        {"negative times",
         "<dataroot><globals><foodReadyMS>-1000</foodReadyMS><foodColdMS>-1</foodColdMS>"
         "<closingTimeMS>-5000</closingTimeMS><drinkRefreshMS>-3000</drinkRefreshMS>"
         "<drinkMood>-2</drinkMood></globals></dataroot>",
         1.0f, 2.0f, 0, 10, 0, 1.0f, 10, -2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous row's tree; a row with null XML then runs on an empty one.
        mConfig.Clear();
        if (c.xml)
            mConfig.ParseString(c.xml);
        // Started before construction, so that messages from the constructor count as well as
        // those from InitForLevel.
        testing::internal::CaptureStderr();
        std::unique_ptr<TGameData> d = Make(TSettings::kCareerMode, 1, 2);
        // The drink station is enabled only if the layout has it, and the checks below expect it
        // enabled.
        d->mLevelManager->GetLayout()->SetStation(TLevelLayout::kDrink, true);
        d->InitForLevel(&mConfig);
        // Ends the capture before the ASSERT below, which could leave the test with stderr still
        // redirected.
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("global.xml") != std::string::npos, c.logs) << log;
        EXPECT_FLOAT_EQ(d->mHighChairStation.GetHighChairPatience(), c.patience);
        // An ASSERT, because front() and back() on an empty vector are undefined.
        ASSERT_FALSE(d->mFoodStations.empty());
        EXPECT_FLOAT_EQ(d->mFoodStations.front()->GetCookTime(), c.cook);
        EXPECT_FLOAT_EQ(d->mFoodStations.back()->GetColdTime(), c.cold);
        EXPECT_FLOAT_EQ(d->mClosingDelay, c.closing);
        EXPECT_EQ(d->mBenchHeartBoost, c.benchBoost);
        EXPECT_FLOAT_EQ(d->mBenchPatienceMultiplier, c.benchMultiplier);
        EXPECT_TRUE(d->mDrinkStation.IsEnabled());
        EXPECT_FLOAT_EQ(d->mDrinkStation.GetRefreshTime(), c.drinkRefresh);
        EXPECT_EQ(d->mDrinkStation.GetDrinkMood(), c.drinkMood);
    }
}

// Runs InitForLevel twice on one object. The closing delay and both bench values survive a second
// configuration without their keys, while the cooking time goes back to 2 s.
TEST_F(GameDataTest, KeysThatKeepTheirValueWhenAbsent)
{
    mConfig.ParseString("<dataroot><globals><closingTimeMS>4000</closingTimeMS><benchHeartBoost>3</benchHeartBoost>"
                        "<benchPatienceMultiplier>2</benchPatienceMultiplier></globals></dataroot>");
    std::unique_ptr<TGameData> d = Make(TSettings::kCareerMode, 0, 1);
    d->InitForLevel(&mConfig);
    EXPECT_FLOAT_EQ(d->mClosingDelay, 4);
    // Holds the cold time only, 1000 ms or 1 s. A closing delay reset to its default would show as
    // 10 instead of 4.
    TXmlNode other;
    other.ParseString("<dataroot><globals><foodColdMS>1000</foodColdMS></globals></dataroot>");
    d->InitForLevel(&other);
    EXPECT_FLOAT_EQ(d->mClosingDelay, 4);
    EXPECT_EQ(d->mBenchHeartBoost, 3);
    EXPECT_FLOAT_EQ(d->mBenchPatienceMultiplier, 2);
    // The cooking and cold times fall back to their defaults.
    EXPECT_FLOAT_EQ(d->mFoodStations.front()->GetCookTime(), 2);
    EXPECT_FLOAT_EQ(d->mFoodStations.front()->GetColdTime(), 1);
}

TEST_F(GameDataTest, TheBundledConfigurationIsComplete)
{
    const str text = mSettings->ReadEncryptedFile("assets/config/global.xml");
    ASSERT_GT(text.length(), 0);
    mConfig.ParseString(text.c_str());
    // Goes down one level at a time, so that a missing dataroot ends in the ASSERT below and not
    // in a call through null.
    TXmlNode* globals = mConfig.GetChild("dataroot") ? mConfig.GetChild("dataroot")->GetChild("globals") : nullptr;
    ASSERT_NE(globals, nullptr);
    // These must be above zero, not just present. atof returns 0 for text that is no number, so
    // such a value fails too.
    const char* times[] = {"foodReadyMS", "closingTimeMS", "foodColdMS", "drinkRefreshMS", "podiumChargeTime",
                           "podiumActiveTime", "podiumDelayTime", "entertainerTime"};
    for (const char* key : times) {
        ASSERT_NE(globals->GetChild(key), nullptr) << key;
        EXPECT_GT(std::atof(globals->GetChild(key)->GetContent().c_str()), 0) << key;
    }
    // For these keys presence is enough; their values are not compared here.
    const char* others[] = {"highChairPatience", "benchHeartBoost", "benchPatienceMultiplier", "drinkMood",
                            "waiterSpeed", "highchairboost", "podiumMoodBoost"};
    for (const char* key : others)
        EXPECT_NE(globals->GetChild(key), nullptr) << key;
    // The same search as in the key table: a refused value would leave a line naming global.xml.
    testing::internal::CaptureStderr();
    std::unique_ptr<TGameData> d = Make(TSettings::kCareerMode, 0, 1);
    d->InitForLevel(&mConfig);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("global.xml"), std::string::npos);
}

TEST_F(GameDataTest, StationsPerMode)
{
    struct Case {
        const char* what;
        int mode;
        bool all;
    };
    const Case cases[] = {
        {"career, layout with every station", TSettings::kCareerMode, true},
        {"career, layout with none", TSettings::kCareerMode, false},
        {"endless, layout with every station", TSettings::kEndlessMode, true},
        {"endless, layout with none", TSettings::kEndlessMode, false},
    };
    // Without this the endless rows would count as a first endless game, which gets the career
    // level manager. The flag stays set for all rows.
    mSettings->PlayedEndlessTutorial();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TGameData> d = Make(c.mode, 1, 1);
        if (c.all)
            SetAllStations(d.get());
        // Luxury and the drink station are switched on beforehand, so the checks for false below
        // prove that InitForLevel resets them and does not merely leave them alone.
        d->mBench.SetLuxury(true);
        d->mDrinkStation.Enable(3, 3);
        d->InitForLevel(&mConfig);
        // True for the first row only. The high chair and the mop follow the layout in both modes;
        // the other stations also need career mode.
        const bool career = c.mode == TSettings::kCareerMode && c.all;
        EXPECT_EQ(d->mDrinkStation.IsEnabled(), career);
        EXPECT_FALSE(d->mDrinkStation.IsReady());
        EXPECT_EQ(d->mDessertStation.IsEnabled(), career);
        EXPECT_EQ(d->mSnackStation.IsEnabled(), career);
        EXPECT_EQ(d->mBench.IsPresent(), career);
        EXPECT_FALSE(d->mBench.IsLuxury());
        EXPECT_EQ(d->mPhoneStation.IsEnabled(), career);
        EXPECT_EQ(d->mPodium.IsEnabled(), career);
        EXPECT_EQ(d->mHighChairStation.IsEnabled(), c.all);
        EXPECT_EQ(d->mMopStation.IsEnabled(), c.all);
    }
}

TEST_F(GameDataTest, ModeChoosesTheLevelManagerAndTheTutorial)
{
    struct Case {
        const char* what;
        int mode;
        bool played;
        int restaurant, level;
        // The first endless game is the odd row: it expects the career manager with an active
        // tutorial, though the mode in the settings remains endless.
        int manager;
        bool tutorial;
    };
    const Case cases[] = {
        {"career tutorial level", TSettings::kCareerMode, false, 0, 0, TLevelManager::eCareer, true},
        {"career, later level", TSettings::kCareerMode, false, 0, 1, TLevelManager::eCareer, false},
        {"career, second restaurant", TSettings::kCareerMode, false, 1, 0, TLevelManager::eCareer, false},
        {"endless, tutorial played", TSettings::kEndlessMode, true, 2, 1, TLevelManager::eEndless, false},
        {"first endless game", TSettings::kEndlessMode, false, 2, 1, TLevelManager::eCareer, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings are made anew for each row because the played flag would otherwise carry
        // over: the fourth row sets it and the fifth needs it unset. mSettings has to be assigned
        // again, as the old object is gone.
        TSettings::DeleteSettings();
        mSettings = gameflowtest::MakeSettings();
        if (c.played)
            mSettings->PlayedEndlessTutorial();
        std::unique_ptr<TGameData> d = Make(c.mode, c.restaurant, c.level);
        EXPECT_EQ(d->mLevelManager->GetMode(), c.manager);
        EXPECT_EQ(d->mTutorial.IsActive(), c.tutorial);
        // The settings are as they were.
        EXPECT_EQ(mSettings->GetCurrentGameModeInt(), c.mode);
        EXPECT_EQ(mSettings->GetCurrentRestaurant(), c.restaurant);
        EXPECT_EQ(mSettings->GetCurrentLevel(), c.level);
    }
}

// Sets a level up, clutters every kind of per-level state, then sets it up again on the same
// object to see what is cleared and what stays.
TEST_F(GameDataTest, LevelSetUpReplacesThePerLevelObjects)
{
    std::unique_ptr<TGameData> d = Make(TSettings::kCareerMode, 2, 7);
    TCoinJar jar;
    d->mCoinJar = &jar;
    d->InitForLevel(&mConfig);
    EXPECT_EQ(jar.GetResets(), 1);
    EXPECT_EQ(d->mRestaurant.GetDecorSlot(), 7);
    // Restaurant 2 and level 7 are stored as one number, 2 * 10 + 7.
    EXPECT_EQ(mSettings->GetLastCareerLevel(), 27);

    TTable* table = new TTable("", 0, 2, nullptr, TPoint(300, 300));
    d->mTables.push_back(table);
    d->mWaitingGroups.push_back(new TParty(0, 2));
    d->mWaitingGroups.push_back(new TParty(1, 3));
    d->mNoiseRings.push_back(TNoiseRing(TVec2(1, 2), 10, 10, 1));
    d->mZel->PickupItem(eMop, 0, 0);
    d->mStateTimer = 12;
    d->mEmptyTime = 3;
    d->mLostGroups = "4; 7";
    d->mRestaurant.SetTableDecorLevel(2);

    d->InitForLevel(&mConfig);
    EXPECT_TRUE(d->mWaitingGroups.empty());
    // Still 20 and not 40: the slots are replaced, not added to the old ones.
    EXPECT_EQ(d->mFoodStations.size(), 20u);
    // Tables are the exception and outlive the set-up. The same object remains and takes over the
    // restaurant's table decor level, 2, as its upgrade level.
    ASSERT_EQ(d->mTables.size(), 1u);
    EXPECT_EQ(d->mTables.front(), table);
    EXPECT_EQ(table->GetUpgradeLevel(), 2);
    EXPECT_EQ(d->mStartDecorLevel, 2);
    EXPECT_TRUE(d->mNoiseRings.empty());
    EXPECT_EQ(d->mZel->NumActiveHands(), 0);
    EXPECT_EQ(d->mStateTimer, 0);
    EXPECT_EQ(d->mEmptyTime, 0);
    EXPECT_EQ(d->mLostGroups, str(""));
    EXPECT_EQ(jar.GetResets(), 2);
    // The jar was declared after the game data and is destroyed before it, so the pointer is
    // cleared while both still exist.
    d->mCoinJar = nullptr;

    // No decor slot for a level beyond the nine upgrades, and the endless
    // mode stores no career level.
    std::unique_ptr<TGameData> endless = Make(TSettings::kEndlessMode, 1, 2);
    // A marker value. Had the endless set-up stored its level, the 5 would be overwritten.
    mSettings->SetLastCareerLevel(5);
    endless->InitForLevel(&mConfig);
    EXPECT_EQ(mSettings->GetLastCareerLevel(), 5);
}

TEST_F(GameDataTest, UpgradeHooksChangeTheFloor)
{
    // Mode and played flag must be set before the game opens, since its data is built from them.
    mSettings->SetCurrentGameMode(TSettings::kEndlessMode);
    mSettings->PlayedEndlessTutorial();
    TGame* game = OpenGame();
    ASSERT_NE(game, nullptr);
    TGameData* d = game->GetGameData();
    // Joins the line before the maitre d' is enabled, to show that the hook reaches groups already
    // waiting as well as the level manager.
    d->mWaitingGroups.push_back(new TParty(0, 2));

    // The hooks take seconds and plain factors, which arrive unchanged; nothing is divided by 1000
    // as with the configuration keys.
    game->EnableOven(1.5f);
    game->EnableHeatLamp(2.0f);
    game->EnableBench(1.75f, true);
    game->EnableDrinkStation(6.0f, 2);
    game->EnablePodium(4.0f, 5.0f, 6.0f, 1);
    game->EnableStereo(3, 2.5f);
    game->EnableMaitreD(1.4f);

    for (TFoodStation* slot : d->mFoodStations) {
        EXPECT_FLOAT_EQ(slot->GetCookTime(), 1.5f);
        EXPECT_FLOAT_EQ(slot->GetColdMultiplier(), 2.0f);
    }
    EXPECT_TRUE(d->mBench.IsPresent());
    EXPECT_TRUE(d->mBench.IsLuxury());
    EXPECT_FLOAT_EQ(d->mBenchUpgradeMultiplier, 1.75f);
    EXPECT_TRUE(d->mDrinkStation.IsEnabled());
    // Enabling the station does not make a drink ready at once.
    EXPECT_FALSE(d->mDrinkStation.IsReady());
    EXPECT_FLOAT_EQ(d->mDrinkStation.GetRefreshTime(), 6.0f);
    EXPECT_EQ(d->mDrinkStation.GetDrinkMood(), 2);
    EXPECT_TRUE(d->mPodium.IsEnabled());
    EXPECT_FLOAT_EQ(d->mPodium.GetChargeTime(), 4.0f);
    EXPECT_FLOAT_EQ(d->mPodium.GetActiveTime(), 5.0f);
    EXPECT_FLOAT_EQ(d->mPodium.GetDelayTime(), 6.0f);
    EXPECT_EQ(d->mPodium.GetMoodBoost(), 1);
    EXPECT_TRUE(d->mEntertainer->IsOn());
    EXPECT_TRUE(d->mEntertainer->IsPermanent());
    EXPECT_EQ(d->mEntertainer->GetLevel(), 3);
    EXPECT_FLOAT_EQ(d->mEntertainer->GetNoteInterval(), 2.5f);
    EXPECT_FLOAT_EQ(d->mWaitingGroups.front()->GetWaitingLineMultiplier(), 1.4f);
    EXPECT_FLOAT_EQ(d->mLevelManager->GetWaitingLineMultiplier(), 1.4f);

    // The offer is a flag in the level manager, off at first, and the game only passes it on.
    // Taking the upgrade raises the manager's count to 1.
    EXPECT_FALSE(game->TableUpgradeAvailable());
    d->mLevelManager->SetTableUpgradeAvailable(true);
    EXPECT_TRUE(game->TableUpgradeAvailable());
    game->TableUpgrade();
    EXPECT_EQ(d->mLevelManager->GetTableUpgrades(), 1);
}

} // namespace
