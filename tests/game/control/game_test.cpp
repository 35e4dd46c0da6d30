// The game window's level flow on the real window system: the states and
// their fades and dialogs, closing time, pause, the end of a restaurant,
// game over, skipping the tutorial and the script functions' life.

#include "gameflowfixture.h"

#include "control/levelmanager.h"
#include "control/restaurant.h"
#include "control/scoremanager.h"
#include "control/tutorial.h"
#include "control/upgrades.h"

#include "floor/eatingstation.h"
#include "floor/party.h"
#include "floor/table.h"
#include "floor/zel.h"

#include "control/pauselistener.h"
#include "control/windowslide.h"

#include "base/clock.h"
#include "window/text.h"

#include <cstdio>
#include <functional>

namespace {

using gameflowtest::GameTest;

class GameFlowTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A career level away from the tutorial and the restaurant's end.
        mSettings->SetCurrentGameMode(TSettings::kCareerMode);
        mSettings->SetCurrentRestaurant(0);
        mSettings->SetCurrentLevel(3);
    }

    // One step of the flow: after the trigger, the state is reached on the
    // expected turn (and not before), with the fade and the top modal.
    struct Step {
        const char* what;
        std::function<void()> trigger;
        int turns;
        int state;
        float fade;
        const char* top;
    };
    void Walk(const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            if (s.trigger)
                s.trigger();
            if (s.turns > 0) {
                EXPECT_EQ(TurnsUntil([&] { return State() == s.state; }, s.turns + 5), s.turns);
            }
            EXPECT_EQ(State(), s.state);
            EXPECT_NEAR(Fade(), s.fade, 1e-4);
            EXPECT_EQ(TopName(), str(s.top));
        }
    }
    // Turns until the level-over panel has slid in and the button shows.
    void WaitForPanel(const char* button)
    {
        ASSERT_GT(TurnsUntil([&] {
                      TWindow* b = Find(button);
                      TWindow* panel = Find("overbackground");
                      return b && panel && panel->mRect.top == 100;
                  }),
                  0);
    }
    // Clicks a level-over button and waits for the panel to leave. The game's
    // first tick comes in the drawing pass of the turn that closes it.
    void LeaveLevelOver(const char* button)
    {
        WaitForPanel(button);
        ASSERT_TRUE(Click(button));
        ASSERT_GT(TurnsUntil([&] { return TopName() == str("scripts/game.lua"); }), 0);
    }
};

TEST_F(GameFlowTest, TheLevelRunsThroughItsStates)
{
    TGame* game = OpenGame();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->GetScreenFade(), nullptr);
    // A table to watch the decor flash on.
    TTable* table = new TTable("", 0, 2, nullptr, TPoint(300, 300));
    Data()->mTables.push_back(table);

    const float none = 0, half = 0.5f;
    Walk({
        {"the first introduction", nullptr, 0, TGame::kIntroduction, half, "scripts/levelintro.lua"},
        {"letsplay closes it", [&] { ASSERT_GE(PlayIntro(), 20); }, 1, TGame::kBrightening, half,
         "scripts/game.lua"},
        {"brightening", nullptr, StepsPast(0.5f), TGame::kPlaying, none, "scripts/game.lua"},
        {"closed with a clean floor", nullptr, StepsPast(1.0f), TGame::kLevelOver, half, "scripts/levelover.lua"},
        {"continue", [&] { LeaveLevelOver("continue"); }, StepsPast(1.0f), TGame::kArriving, 1.0f,
         "scripts/game.lua"},
        {"arriving at the next level", nullptr, StepsPast(1.0f), TGame::kUpgradeChosen, none,
         "scripts/careerupgrade.lua"},
        {"the upgrade is chosen",
         [&] {
             Data()->mRestaurant.SetTableDecorLevel(1);
             ASSERT_TRUE(Click("upgradeok"));
         },
         1, TGame::kUpgradeFlash, none, "scripts/game.lua"},
        {"the flash", nullptr, StepsPast(2.0f), TGame::kDimming, none, "scripts/game.lua"},
        {"dimming", nullptr, StepsPast(0.5f), TGame::kIntroduction, half, "scripts/levelintro.lua"},
    });
    EXPECT_EQ(mSettings->GetCurrentLevel(), 4);
    EXPECT_EQ(mSettings->GetLastCareerLevel(), 4);
    EXPECT_EQ(table->GetUpgradeLevel(), 1);
    // The next level's introduction pauses the game clock.
    EXPECT_TRUE(mSettings->GetGameClock()->IsPaused());
    EXPECT_EQ(Plays("audio/sfx/upgrade_flash.ogg"), 1);
}

TEST_F(GameFlowTest, TheFlashShowsTheNewDecorOnOddFifths)
{
    OpenGame();
    TTable* table = new TTable("", 0, 2, nullptr, TPoint(300, 300));
    Data()->mTables.push_back(table);
    Data()->mRestaurant.SetTableDecorLevel(2);
    Data()->mStartDecorLevel = 0;
    ASSERT_GE(PlayIntro(), 0);
    Turn();
    Data()->mGameState = TGame::kUpgradeChosen;
    Turn();
    ASSERT_EQ(State(), TGame::kUpgradeFlash);
    float t = 0;
    for (int i = 0; i < StepsPast(2.0f) - 1; ++i) {
        Turn();
        t += 0.016f;
        const bool odd = static_cast<int>(t / 0.2f) % 2 == 1;
        ASSERT_EQ(table->GetUpgradeLevel(), odd ? 2 : 0) << "at " << t;
        ASSERT_EQ(Data()->mFlashPhase, odd);
    }
    Turn();
    EXPECT_EQ(State(), TGame::kDimming);
    EXPECT_EQ(table->GetUpgradeLevel(), 2);
}

TEST_F(GameFlowTest, RestartAndAMissingCareerUpgrade)
{
    ASSERT_EQ(std::remove((mRoot + "/scripts/careerupgrade.lua").c_str()), 0);
    OpenGame();
    const float half = 0.5f;
    TLevelManager* level = Data()->mLevelManager;
    Walk({
        {"play", [&] { StartPlaying(); }, 0, TGame::kPlaying, 0, "scripts/game.lua"},
        {"level over", nullptr, StepsPast(1.0f), TGame::kLevelOver, half, "scripts/levelover.lua"},
        {"try again", [&] { LeaveLevelOver("tryagain"); }, StepsPast(1.0f), TGame::kArriving, 1.0f,
         "scripts/game.lua"},
        {"a restart arrives in half a second", nullptr, StepsPast(0.5f), TGame::kIntroduction, half,
         "scripts/levelintro.lua"},
    });
    EXPECT_EQ(mSettings->GetCurrentLevel(), 3);
    EXPECT_EQ(level->GetRestarts(), 1);
    EXPECT_EQ(Game()->GetUpgrades()->GetResets(), 1);
    EXPECT_TRUE(Data()->mRestart);
    // The restart flag is cleared on reaching play.
    StartPlaying();
    EXPECT_FALSE(Data()->mRestart);

    // Without the career upgrade screen the next level goes straight on.
    Walk({
        {"level over", nullptr, StepsPast(1.0f), TGame::kLevelOver, half, "scripts/levelover.lua"},
        {"continue", [&] { LeaveLevelOver("continue"); }, StepsPast(1.0f), TGame::kArriving, 1.0f,
         "scripts/game.lua"},
        {"no upgrade screen", nullptr, StepsPast(1.0f), TGame::kIntroduction, half, "scripts/levelintro.lua"},
    });
    EXPECT_EQ(mSettings->GetCurrentLevel(), 4);
}

TEST_F(GameFlowTest, ClosingWaitsForTheFloor)
{
    OpenGame();
    StartPlaying();
    TGameData* d = Data();
    EXPECT_FLOAT_EQ(d->mClosingDelay, 10.0f);  // the bundled configuration

    // Dishes in her hands wait the whole closing delay.
    d->mZel->PickupItem(eDirtyDishes, 0, 0);
    const int turns = TurnsUntil([&] { return State() == TGame::kLevelOver; }, 1000);
    EXPECT_EQ(turns, StepsPast(10.0f));
    EXPECT_EQ(Plays("audio/sfx/closing_time.ogg"), 1);
    EXPECT_FLOAT_EQ(d->mClosedSign.x, 105);
    EXPECT_FLOAT_EQ(d->mClosedSign.y, 180);
}

TEST_F(GameFlowTest, AGroupOnTheFloorHoldsTheLevelOpen)
{
    OpenGame();
    StartPlaying();
    TGameData* d = Data();
    TTable* table = new TTable("", 0, 2, nullptr, TPoint(300, 300));
    d->mTables.push_back(table);
    d->mEatingStations.push_back(table);
    table->AdoptParty(new TParty(0, 2), Game()->GetScoreManager());
    for (int i = 0; i < StepsPast(12.0f); ++i)
        Turn();
    EXPECT_EQ(State(), TGame::kPlaying);
    EXPECT_FLOAT_EQ(d->mEmptyTime, 0);

    // Once it has gone, the dishes it left wait the delay; a clean floor 1 s.
    table->ClearCheck();
    table->GetParty()->SetState(eLeaving, 0);
    table->Update(0, d->mZel, &d->mFoodStations, Game()->GetScoreManager(), &d->mTutorial, &d->mNoiseRings, false,
                  false, -500);
    ASSERT_EQ(table->GetParty(), nullptr);
    for (int i = 0; i < StepsPast(5.0f); ++i)
        Turn();
    EXPECT_EQ(State(), TGame::kPlaying);
    table->ClearPlates();
    const float empty = d->mEmptyTime;
    EXPECT_GT(empty, 1.0f);
    Turn();
    EXPECT_EQ(State(), TGame::kLevelOver);
    EXPECT_EQ(Plays("audio/sfx/closing_time.ogg"), 1);
}

TEST_F(GameFlowTest, TheTutorialLevelNeverCloses)
{
    mSettings->SetCurrentLevel(0);
    OpenGame();
    EXPECT_TRUE(Data()->mTutorial.IsActive());
    EXPECT_TRUE(Find("skiptutorial")->IsVisible());
    StartPlaying();
    for (int i = 0; i < StepsPast(12.0f); ++i)
        Turn();
    EXPECT_EQ(State(), TGame::kPlaying);
    EXPECT_GT(Data()->mEmptyTime, 11.0f);

    // Skipping it in the career mode only ends the tutorial.
    Click("skiptutorial");
    Turn();
    EXPECT_FALSE(Data()->mTutorial.IsActive());
    EXPECT_FALSE(Find("skiptutorial")->IsVisible());
    EXPECT_FALSE(mSettings->HasPlayedEndlessTutorial());
    Turn();
    EXPECT_EQ(State(), TGame::kLevelOver);
}

TEST_F(GameFlowTest, SkippingTheEndlessTutorialStartsTheEndlessGame)
{
    mSettings->SetCurrentGameMode(TSettings::kEndlessMode);
    mSettings->SetCurrentRestaurant(2);
    mSettings->SetCurrentLevel(1);
    OpenGame();
    // The first endless game plays the career tutorial level.
    EXPECT_EQ(Data()->mLevelManager->GetMode(), TLevelManager::eCareer);
    EXPECT_TRUE(Data()->mTutorial.IsActive());
    EXPECT_EQ(mSettings->GetCurrentGameModeInt(), TSettings::kEndlessMode);
    EXPECT_EQ(mSettings->GetCurrentRestaurant(), 2);
    EXPECT_EQ(mSettings->GetCurrentLevel(), 1);
    StartPlaying();

    ASSERT_TRUE(Click("skiptutorial"));
    Turn();
    EXPECT_FALSE(Data()->mTutorial.IsActive());
    EXPECT_EQ(Data()->mLevelManager->GetMode(), TLevelManager::eEndless);
    EXPECT_TRUE(mSettings->HasPlayedEndlessTutorial());
    EXPECT_TRUE(Data()->mRestart);
    EXPECT_EQ(TurnsUntil([&] { return State() == TGame::kIntroduction; }),
              StepsPast(1.0f) + StepsPast(0.5f) - 1);
    EXPECT_EQ(TopName(), str("scripts/levelintro.lua"));
    EXPECT_EQ(Data()->mLives, 3);
}

TEST_F(GameFlowTest, EndlessGoalsAndLives)
{
    mSettings->SetCurrentGameMode(TSettings::kEndlessMode);
    mSettings->PlayedEndlessTutorial();
    OpenGame();
    StartPlaying();
    TGameData* d = Data();
    TLevelManager* level = d->mLevelManager;
    EXPECT_EQ(d->mLives, 3);

    // A reached goal is reported every tick it holds; the upgrade shows only
    // with something to offer.
    level->SetGoals(100, 0);
    Game()->GetScoreManager()->SetScore(150);
    Turn();
    EXPECT_EQ(level->GetGoalsReached(), 1);
    EXPECT_FALSE(d->mLevelManager->IsClosed());
    Game()->GetUpgrades()->SetAvailable(true);
    Turn();
    EXPECT_EQ(level->GetGoalsReached(), 2);

    Game()->LoseStar();
    Game()->LoseStar();
    EXPECT_EQ(d->mLives, 1);
}

TEST_F(GameFlowTest, GameOverTwiceInOneTickOpensOneDialog)
{
    mSettings->SetCurrentGameMode(TSettings::kEndlessMode);
    mSettings->PlayedEndlessTutorial();
    OpenGame();
    StartPlaying();
    Game()->EnterGameOver();
    Game()->EnterGameOver();
    EXPECT_EQ(ModalsNamed("scripts/levelover.lua"), 1);
    EXPECT_EQ(State(), TGame::kLevelOver);
    EXPECT_TRUE(mSettings->GetGameClock()->IsPaused());
}

TEST_F(GameFlowTest, DeactivationPausesOnlyTheGameInFront)
{
    OpenGame();
    // Under the introduction: no pause screen.
    mManager->PostWindowMessage(new TMessage(TMessage::kPauseGame, "", nullptr));
    Turn();
    EXPECT_EQ(ModalsNamed("scripts/pause.lua"), 0);
    StartPlaying();

    mManager->PostWindowMessage(new TMessage(TMessage::kPauseGame, "", nullptr));
    Turn();
    EXPECT_EQ(TopName(), str("scripts/pause.lua"));
    EXPECT_TRUE(mSettings->GetGameClock()->IsPaused());
    const int state = State();
    const float timer = Data()->mStateTimer;

    // A second deactivation while paused opens nothing more.
    mManager->PostWindowMessage(new TMessage(TMessage::kPauseGame, "", nullptr));
    for (int i = 0; i < 20; ++i)
        Turn();
    EXPECT_EQ(ModalsNamed("scripts/pause.lua"), 1);
    EXPECT_EQ(Data()->mStateTimer, timer);

    // Resume: the floor goes on where it stood.
    mSettings->ActivateHelpClock(true);
    Turn(500);
    ASSERT_TRUE(Click("resume"));
    Turn();
    EXPECT_EQ(TopName(), str("scripts/game.lua"));
    EXPECT_FALSE(mSettings->GetGameClock()->IsPaused());
    EXPECT_EQ(State(), state);
    EXPECT_NEAR(Data()->mPausedHelpTime, 0.5f, 0.05f);
    EXPECT_NEAR(Data()->mStateTimer, timer + 0.016f, 1e-4);

    // A resume without a pause adds no help time.
    const float help = Data()->mPausedHelpTime;
    Turn(1000);
    ASSERT_EQ(Lua("PauseGame(false)"), "");
    EXPECT_EQ(Data()->mPausedHelpTime, help);
}

TEST_F(GameFlowTest, LeavingThroughThePauseScreen)
{
    OpenGame();
    StartPlaying();
    mManager->PostWindowMessage(new TMessage(TMessage::kPauseGame, "", nullptr));
    Turn();
    ASSERT_TRUE(Click("leavegame"));
    Turn();
    EXPECT_EQ(TopName(), str("scripts/game.lua"));
    EXPECT_EQ(Lua("for _, name in ipairs(gMessages) do if name == 'LuaAction:leavegame' then gLeft = 1 end end"),
              "");
    EXPECT_EQ(LuaNumber("gLeft"), 1);
}

// ---- the end of a restaurant ----

class RestaurantEndTest : public GameFlowTest, public ::testing::WithParamInterface<int> {};

TEST_P(RestaurantEndTest, TheLastLevelLeavesForTheMenuOnce)
{
    const int restaurant = GetParam();
    mSettings->SetCurrentRestaurant(restaurant);
    mSettings->SetCurrentLevel(restaurant == 5 ? 4 : 9);
    OpenGame();
    StartPlaying();
    ASSERT_GT(TurnsUntil([&] { return State() == TGame::kLevelOver; }), 0);
    LeaveLevelOver("continue");

    // The tick that changes the level only records the change (the first
    // tick of state 1 came with the closing of the level-over screen).
    const int turns = TurnsUntil([&] { return Game() && Game()->RestaurantEndPending(); });
    EXPECT_EQ(turns, StepsPast(1.0f));
    EXPECT_STREQ(TopName().c_str(), "scripts/game.lua");
    EXPECT_EQ(LuaNumber("gMenuBuilt"), -1);

    // It runs in the next platform pass; the old game is gone by the tick.
    Turn();
    EXPECT_EQ(LuaNumber("gMenuBuilt"), 1);
    const str follow = restaurant == 5 ? str("scripts/chooserestaurant.lua") : str("scripts/comic_2_1.lua");
    EXPECT_EQ(TopName(), follow);
    ASSERT_EQ(mManager->GetModalStack().size(), 3u);  // follow-up, menu, root
    TModalWindow* menu = *std::next(mManager->GetModalStack().begin());
    EXPECT_EQ(menu, mGameModal);
    EXPECT_EQ(menu->GetName(), str("scripts/mainmenu.lua"));
    EXPECT_NE(menu->GetChildWindow("menustandin", -1), nullptr);
    EXPECT_EQ(Find("gamewindow"), nullptr);
    EXPECT_EQ(Find("screenfade"), nullptr);
    EXPECT_TRUE(menu->GetTaskList()->IsEmpty());
    EXPECT_NE(Find(restaurant == 5 ? "mapstandin" : "comicstandin"), nullptr);

    // Nothing of the old game answers any more.
    for (int i = 0; i < 30; ++i)
        Turn();
    EXPECT_EQ(LuaNumber("gMenuBuilt"), 1);
    EXPECT_EQ(LuaNumber(restaurant == 5 ? "gMapBuilt" : "gComicBuilt"), 1);
    EXPECT_NE(Lua("QuitGame(true)"), "");
    EXPECT_NE(Lua("PauseGame(true)"), "");
    mManager->PostWindowMessage(new TMessage(TMessage::kPauseGame, "", nullptr));
    Turn();
    EXPECT_EQ(ModalsNamed("scripts/pause.lua"), 0);
}

INSTANTIATE_TEST_SUITE_P(CafeAndBonus, RestaurantEndTest, ::testing::Values(0, 5));

// ---- script functions and dialogs ----

TEST_F(GameFlowTest, ALevelOverWithoutItsPanel)
{
    WriteScript("levelover.lua", "MakeDialog { Window { name = \"leveloverwin\", x = 0, y = 0, w = 800, h = 600 } }\n");
    OpenGame();
    StartPlaying();
    ASSERT_GT(TurnsUntil([&] { return State() == TGame::kLevelOver; }), 0);
    // The dialog without its panel is closed; the game stays in state 8.
    EXPECT_EQ(TopName(), str("scripts/game.lua"));
    EXPECT_EQ(ModalsNamed("scripts/levelover.lua"), 0);
    EXPECT_FALSE(mSettings->GetGameClock()->IsPaused());
    for (int i = 0; i < 10; ++i)
        Turn();
    EXPECT_EQ(State(), TGame::kLevelOver);

    // No slide for a level over that is not there: the restart still goes.
    ASSERT_EQ(Lua("RestartLevel()"), "");
    EXPECT_EQ(State(), TGame::kLeaving);
    EXPECT_EQ(TopName(), str("scripts/game.lua"));
}

TEST_F(GameFlowTest, MissingDialogsAreLoggedAndSkipped)
{
    RemoveScript("levelintro.lua");
    RemoveScript("levelover.lua");
    RemoveScript("pause.lua");
    testing::internal::CaptureStderr();
    OpenGame();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("scripts/levelintro.lua"), std::string::npos) << log;
    // No introduction: no pause, and the next tick brightens.
    EXPECT_EQ(TopName(), str("scripts/game.lua"));
    EXPECT_FALSE(mSettings->GetGameClock()->IsPaused());
    Turn();
    EXPECT_EQ(State(), TGame::kBrightening);
    ASSERT_GT(TurnsUntil([&] { return State() == TGame::kPlaying; }), 0);

    // No pause screen: nothing opens and the game goes on.
    mManager->PostWindowMessage(new TMessage(TMessage::kPauseGame, "", nullptr));
    Turn();
    EXPECT_EQ(TopName(), str("scripts/game.lua"));
    EXPECT_FALSE(mSettings->GetGameClock()->IsPaused());

    // No level over: state 8 over the game screen.
    ASSERT_GT(TurnsUntil([&] { return State() == TGame::kLevelOver; }), 0);
    EXPECT_EQ(TopName(), str("scripts/game.lua"));
    EXPECT_NEAR(Fade(), 0.5f, 1e-4);
}

TEST_F(GameFlowTest, AGameScreenWithoutAFadeHasNoFades)
{
    WriteScript("game.lua", "MakeDialog { GameWindow { name = \"gamewindow\", x = 0, y = 0, w = 800, h = 600 } }\n");
    TGame* game = OpenGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetScreenFade(), nullptr);
    EXPECT_EQ(game->GetGameData()->mCoinJar, nullptr);
    StartPlaying();
    ASSERT_GT(TurnsUntil([&] { return State() == TGame::kLevelOver; }), 0);
}

TEST_F(GameFlowTest, TheScriptFunctionsReachTheLatestWindow)
{
    TGame* game = OpenGame();
    ASSERT_GE(PlayIntro(), 0);
    Turn();
    ASSERT_EQ(Lua("SetupUpgradeScreen()"), "");
    ASSERT_EQ(Lua("QuitGame(false) QuitGame(true)"), "");
    EXPECT_NE(Lua("QuitGame(1)"), "");  // a bool only
    ASSERT_EQ(Lua("PauseGame(true)"), "");
    EXPECT_TRUE(mSettings->GetGameClock()->IsPaused());
    ASSERT_EQ(Lua("PauseGame(false)"), "");
    EXPECT_FALSE(mSettings->GetGameClock()->IsPaused());
    ASSERT_EQ(Lua("GoToNextLevel()"), "");
    EXPECT_EQ(State(), TGame::kLeaving);
    EXPECT_EQ(game, Game());
}

TEST_F(GameFlowTest, ThePauseListenerNeedsTheGamesModalOnTop)
{
    TGame* game = OpenGame();
    StartPlaying();
    TPauseListener listener(game);
    TMessage other(TMessage::kButtonPress, "", nullptr);
    EXPECT_FALSE(listener.OnMessage(&other));

    // A window taken out of its modal window finds none.
    mGameModal->OrphanChild(game);
    TMessage pause(TMessage::kPauseGame, "", nullptr);
    EXPECT_FALSE(listener.OnMessage(&pause));
    EXPECT_EQ(ModalsNamed("scripts/pause.lua"), 0);
    mGameModal->AdoptChild(game, false);

    EXPECT_TRUE(listener.OnMessage(&pause));
    EXPECT_EQ(TopName(), str("scripts/pause.lua"));
}

TEST_F(GameFlowTest, APanelSlidesInTwentyPixelsATick)
{
    OpenGame();
    TWindow* panel = Find("introbackground");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Plays("audio/sfx/dialog_down.ogg"), 1);
    // It starts its own height above its place, "letsplay" hidden.
    EXPECT_EQ(panel->mRect.top, 110 - 490);
    EXPECT_FALSE(Find("letsplay")->IsVisible());
    Turn();
    EXPECT_EQ(panel->mRect.top, 110 - 490 + 20);
    // A late turn catches up.
    Turn(48);
    EXPECT_EQ(panel->mRect.top, 110 - 490 + 80);
    for (int i = 0; i < 20; ++i)
        Turn();
    EXPECT_EQ(panel->mRect.top, 100);
    EXPECT_FALSE(Find("letsplay")->IsVisible());
    Turn();
    EXPECT_EQ(panel->mRect.top, 110);
    EXPECT_TRUE(Find("letsplay")->IsVisible());
    EXPECT_EQ(TopName(), str("scripts/levelintro.lua"));

    // A slide out ends above the screen and closes the dialog.
    TModalWindow* intro = TWindow::GetCast<TModalWindow>(mManager->GetTopModalWindow());
    intro->AdoptTask(new TWindowSlide(panel, -1, ""));
    EXPECT_EQ(Plays("audio/sfx/dialog_up.ogg"), 1);
    EXPECT_EQ(TurnsUntil([&] { return TopName() == str("scripts/game.lua"); }), 25);
}

} // namespace
