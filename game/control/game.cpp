/*
 * Plays the restaurant levels inside one window and moves from one level to the next. A task calls
 * UpdateGame, which turns the game clock into a time step and hands it either to the play tick or
 * to RunFlow, a state machine that keeps its state and timer in the shared game data. Dialogs are
 * pushed on top of the game screen; their scripts call bound methods such as RestartLevel and
 * GoToNextLevel, which only set the next state, so the real change happens in a later tick.
 * SetupLevel creates the game data on its first call, so methods that can run earlier test for
 * null. After a restaurant's last level a platform task replaces the whole screen, this window
 * included.
 */
#include "control/game.h"
#include "control/scriptglobals.h"

#include "control/coinjar.h"
#include "control/deletewindow.h"
#include "control/gamedata.h"
#include "control/levelintro.h"
#include "control/levelmanager.h"
#include "control/pauselistener.h"
#include "control/playtrace.h"
#include "control/restaurantendtask.h"
#include "control/scoremanager.h"
#include "control/screenfade.h"
#include "control/settings.h"
#include "control/updategametask.h"
#include "control/upgradepicker.h"
#include "control/windowslide.h"

#include "floor/bar.h"
#include "floor/eatingstation.h"
#include "floor/entertainer.h"
#include "floor/foodstation.h"
#include "floor/party.h"
#include "floor/table.h"
#include "floor/zel.h"

#include "base/clock.h"
#include "base/debug.h"
#include "gl/texture.h"
#include "platform/platform.h"
#include "script/luabind.h"
#include "script/script.h"
#include "sound/sound.h"
#include "store/stringtable.h"
#include "window/image.h"
#include "window/iwindowscript.h"
#include "window/modalwindow.h"
#include "window/text.h"
#include "window/windowmanager.h"

#include <algorithm>

QTYPEIMPL_DC(TGame, TWindow)

namespace {

// Indexed by ESound, so the order here must match that enum; the constructor loads exactly
// kNumSounds entries.
const char* const kSoundFiles[] = {
    "audio/sfx/sfx_seat_people_snd.ogg",
    "audio/sfx/customer_ditch.ogg",
    "audio/sfx/upgrade_flash.ogg",
    "audio/sfx/closing_time.ogg",
};

// Null when there are no settings, so callers test the result before using it.
TClock* GameClock()
{
    TSettings* settings = TSettings::GetInstance();
    return settings ? settings->GetGameClock() : nullptr;
}

// Without a platform or a string table the key itself comes back, so a label shows its key instead
// of staying blank.
str StringText(const char* key)
{
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    return strings ? strings->GetString(key) : str(key);
}

} // namespace

TGame::TGame()
    : mData(nullptr),
      mScore(nullptr),
      mScreenFade(nullptr),
      mPauseListener(nullptr),
      mPauseOpen(false),
      mRestaurantEnd(nullptr)
{
    BindScriptFunctions();

    // The tick task goes to whichever modal window is on top at this moment, so the game window
    // has to be created while its own game screen is the topmost one.
    TWindowManager* manager = TWindowManager::GetInstance();
    TModalWindow* top = manager ? TWindow::GetCast<TModalWindow>(manager->GetTopModalWindow()) : nullptr;
    if (top)
        top->AdoptTask(new TUpdateGameTask(this));
    else
        WriteDbg("GameWindow: no modal window for the game's tick");

    // An empty read leaves mConfig unparsed; the game data then finds no keys and keeps its
    // default numbers.
    if (TSettings* settings = TSettings::GetInstance()) {
        const str text = settings->ReadEncryptedFile("assets/config/global.xml");
        if (text.length())
            mConfig.ParseString(text.c_str());
    }

    mScore = new TScoreManager;

    // A sound that did not load stays null here and is skipped in Play.
    for (int i = 0; i < kNumSounds; ++i)
        mSounds[i] = TSound::Get(kSoundFiles[i], true, TSound::kSoundTypeEffects);
    mNoiseRingTexture = TTexture::Get("ui/noisering", 0);
    if (!mNoiseRingTexture)
        WriteDbg("GameWindow: no noise-ring texture \"ui/noisering\"");

    mPauseListener = new TPauseListener(this);
    if (manager)
        manager->AdoptMessageListener(mPauseListener);

    if (TClock* clock = GameClock())
        clock->Reset();
}

TGame::~TGame()
{
    // Calls from Lua after this point raise an error instead of reaching us.
    lua_cutdirectclosures(this);
    // The task was made with a pointer to this window, so it is withdrawn from the platform before
    // it is deleted. This applies only when the window dies with a restaurant change still
    // pending: LeaveFinishedRestaurant clears the pointer before it destroys the window.
    if (mRestaurantEnd) {
        if (TPlatform* platform = TPlatform::GetInstance())
            platform->OrphanTask(mRestaurantEnd);
        delete mRestaurantEnd;
        mRestaurantEnd = nullptr;
    }
    delete mData;
    delete mScore;
    // The window manager is asked for only while the platform still exists, and the listener is
    // deleted only if the manager hands it back.
    TWindowManager* manager = TPlatform::GetInstance() ? TWindowManager::GetInstance() : nullptr;
    if (manager && manager->OrphanMessageListener(mPauseListener))
        delete mPauseListener;
    mPauseListener = nullptr;
}

void TGame::BindScriptFunctions()
{
    lua_State* L = WindowScriptState();
    if (!L) {
        WriteDbg("GameWindow: no window script to bind the game's functions into");
        return;
    }
    BindGlobal(L, "QuitGame", this, &TGame::QuitGame);
    BindGlobal(L, "PauseGame", this, &TGame::PauseGame);
    BindGlobal(L, "SetupUpgradeScreen", this, &TGame::SetupUpgradeScreen);
    BindGlobal(L, "GoToNextLevel", this, &TGame::GoToNextLevel);
    BindGlobal(L, "RestartLevel", this, &TGame::RestartLevel);
    BindGlobal(L, "DoSkipTutorial", this, &TGame::DoSkipTutorial);
}

// Without settings the game counts as a career game.
bool TGame::IsEndless() const
{
    TSettings* settings = TSettings::GetInstance();
    return settings && settings->GetCurrentGameModeInt() == TSettings::kEndlessMode;
}

// The trace entry is written before the null test, so a sound that failed to load is still noted.
void TGame::Play(ESound sound)
{
    TPlayTrace::Note("sound %s", kSoundFiles[sound]);
    if (mSounds[sound])
        mSounds[sound]->Play(false);
}

// Higher is darker: RunFlow goes up to 1 before it changes the level, holds 0.5 behind the
// introduction and uses 0 for play. Calls made before PostChildrenInit has found the fade window
// do nothing.
void TGame::SetFade(float fade)
{
    if (mScreenFade)
        mScreenFade->SetFade(fade);
}

void TGame::Show(const char* name, bool on)
{
    if (TWindow* w = GetChildWindow(name, -1))
        w->SetVisible(on);
}

// Takes a string-table key, not the text to display; a name that is no text window is ignored.
void TGame::SetText(const char* name, str key)
{
    if (TText* text = TWindow::GetCast<TText>(GetChildWindow(name, -1)))
        text->SetText(StringText(key.c_str()));
}

void TGame::ShowTableDecor(int level)
{
    if (!mData)
        return;
    for (TTable* table : mData->mTables)
        table->SetUpgradeLevel(level);
}

TZel* TGame::GetZel()
{
    return mData ? mData->mZel : nullptr;
}

// ---- set-up ----

void TGame::PostChildrenInit()
{
    // This first call builds mData, which SetupStars and the state assignment below depend on.
    SetupLevel();
    SetupStars();
    SetupGameMode();
    TCoinJar* jar = TWindow::GetCast<TCoinJar>(GetChildWindow("coinjar", -1));
    mScore->SetCoinJar(jar);
    Show("upgrade", false);
    Show("upgradeanim", false);
    // SetFade is ignored until this pointer is set, so the lookup has to come before the fade
    // below.
    mScreenFade = TWindow::GetCast<TScreenFade>(GetChildWindow("screenfade", -1));
    // The state is set before the dialog opens: the first tick after it closes finds kIntroduction
    // and starts brightening from the 0.5 fade.
    mData->mGameState = kIntroduction;
    SetFade(0.5f);
    DoLevelIntro();
}

// Runs once when the window is built and again from ChangeLevel for each next or restarted level.
// The game clock is paused during the work, and the tick's time mark is taken after it starts
// again, so loading time does not count as play.
void TGame::SetupLevel()
{
    TSettings* settings = TSettings::GetInstance();
    TClock* clock = GameClock();
    if (clock)
        clock->Pause();
    // Built once and kept across levels; InitForLevel brings it back to a level's starting state.
    if (!mData)
        mData = new TGameData(&mConfig);

    // The jar has to be known before InitForLevel, which resets it.
    mData->mCoinJar = TWindow::GetCast<TCoinJar>(GetChildWindow("coinjar", -1));
    mScore->SetCoinJar(mData->mCoinJar);
    Show("upgrade", false);
    Show("upgradeanim", false);

    mData->InitForLevel(&mConfig);
    // InitForLevel has replaced the counter slots and the bar, so lists that point at them have to
    // be built again.
    AdjustQueue();
    BuildStationList();

    if (settings && !IsEndless()) {
        const int level =
            TSettings::RestaurantAndLevelToLevel(settings->GetCurrentRestaurant(), settings->GetCurrentLevel());
        mScore->SetScore(settings->GetCareerScore(level));
    }
    mScore->StartLevel();
    UpdateText();

    if (clock) {
        clock->Start();
        // The first tick measures its step from this mark.
        mData->mClockMark = static_cast<unsigned int>(clock->GetTime());
    }
    SetText("openclosed", "open");
    if (!mData->mTutorial.IsActive())
        Show("skiptutorial", false);
    mData->mRestaurant.StartMusic();
}

// Outside the endless mode the single life is never counted down, because LoseStar acts only in
// the endless mode.
void TGame::SetupStars()
{
    if (!mData)
        return;
    mData->mLives = IsEndless() ? mData->mLevelManager->GetLives() : 1;
}

void TGame::LoseStar()
{
    if (mData && IsEndless())
        --mData->mLives;
}

// Deletes the background belonging to the other mode. The deletion is final, so this is called
// once per window and not for each level.
void TGame::SetupGameMode()
{
    DeleteWindow(GetChildWindow(IsEndless() ? "careerlevelbackground" : "levelbackground", 1));
}

// ---- dialogs ----

TModalWindow* TGame::OpenDialog(const char* script)
{
    TPlatform* platform = TPlatform::GetInstance();
    TWindowManager* manager = TWindowManager::GetInstance();
    if (!platform || !manager)
        return nullptr;
    // Tested before anything changes, so a missing dialog neither ends a drag nor leaves an empty
    // modal window on the stack.
    if (platform->TranslateResource(script).length() == 0) {
        WriteDbg("GameWindow: the dialog \"%s\" is missing", script);
        return nullptr;
    }
    // A dialog takes the mouse: a drag ends as a pause key ends it.
    if (mData && mData->mDragFlag)
        EndDrag();
    TModalWindow* modal = new TModalWindow;
    manager->PushModal(modal);
    modal->SetName(script);
    // The window is popped only while it is still on top; if the failed script left another window
    // above it, that one must not be removed by mistake.
    if (!manager->RunScript(modal, script)) {
        // It failed (and said so): as if it were missing.
        if (manager->GetTopModalWindow() == modal)
            manager->PopModal();
        return nullptr;
    }
    return modal;
}

// Accepts a null modal, so callers can pass on OpenDialog's result untested. The return value
// tells them whether a dialog is really showing, and they pause the game only then.
bool TGame::SlideIn(TModalWindow* modal, TWindow* panel, str childName)
{
    if (!modal)
        return false;
    TWindowManager* manager = TWindowManager::GetInstance();
    if (!panel) {
        // A dialog without its panel would block the game with nothing to click, so it is taken
        // down again.
        WriteDbg("GameWindow: \"%s\" has no panel to show; it is closed", modal->GetName().c_str());
        if (manager && manager->GetTopModalWindow() == modal)
            manager->PopModal();
        return false;
    }
    // The 1 slides the panel in; SlideOutLevelOver passes -1 for the way out.
    modal->AdoptTask(new TWindowSlide(panel, 1, childName));
    return true;
}

void TGame::DoLevelIntro()
{
    TModalWindow* modal = OpenDialog("scripts/levelintro.lua");
    if (!modal)
        return;
    TWindow* win = modal->GetChildWindow("levelintrowin", -1);
    if (TLevelIntro* intro = TWindow::GetCast<TLevelIntro>(win)) {
        TLevelManager* level = mData->mLevelManager;
        const bool tutorial = mData->mTutorial.IsActive();
        // An endless game has no intro text, goal or expert score to show, so blanks and zeros are
        // passed.
        if (IsEndless())
            intro->SetupText(TSettings::kEndlessMode, tutorial, "", 0, 0);
        else
            intro->SetupText(TSettings::kCareerMode, tutorial, level->GetLevelIntroText(), level->GetCurrentGoal(),
                             level->GetCurrentExpert());
        intro->SetDoodle(level->GetDoodle());
    }
    TWindow* panel = win ? win->GetChildWindow("introbackground", -1) : nullptr;
    // Paused only when the dialog is up. If it failed, no script would be there to resume the
    // game, and the clock would stand still.
    if (SlideIn(modal, panel, "letsplay"))
        PauseGame(true);
}

bool TGame::OpenPauseScreen()
{
    // The pause comes after the dialog has opened, so a failure leaves the game running.
    if (!OpenDialog("scripts/pause.lua"))
        return false;
    PauseGame(true);
    return true;
}

// The game clock stops during a pause, so the length of the pause is measured on the help clock.
// With a mark of 4000 and a resume at 6500, mPausedHelpTime grows by 2.5 seconds. The subtraction
// is unsigned and stays correct if the counter wraps in between.
void TGame::PauseGame(bool pause)
{
    if (!mData)
        return;
    TSettings* settings = TSettings::GetInstance();
    TClock* clock = GameClock();
    const unsigned int help = settings ? static_cast<unsigned int>(settings->GetHelpClockTime()) : 0;
    if (pause) {
        mData->mPauseMark = help;
        mPauseOpen = true;
        if (clock)
            clock->Pause();
    } else {
        // A resume without a pause adds no help time.
        if (mPauseOpen)
            mData->mPausedHelpTime += static_cast<unsigned int>(help - mData->mPauseMark) / 1000.0f;
        // The clock is started even when no pause was open; only the help time depends on the
        // flag.
        mPauseOpen = false;
        if (clock)
            clock->Start();
    }
}

void TGame::QuitGame(bool quit)
{
    if (quit)
        RecordEndOfGameMetric();
}

// Ends a career level once the restaurant has emptied. The dialog may be null; the steps below
// accept that, and the state becomes kLevelOver either way.
void TGame::EnterLevelOver()
{
    TSettings* settings = TSettings::GetInstance();
    TModalWindow* modal = OpenDialog("scripts/levelover.lua");
    // The score runs on from level to level, so the level's own part is a difference: a total of
    // 1500 with a start of 1200 gives 300.
    const int levelScore = mScore->GetScore() - mScore->GetLevelStartScore();
    TLevelManager* level = mData->mLevelManager;
    bool win = false;
    bool record = false;
    // Reaching the goal exactly is a win. The level score is recorded only for a win, together
    // with whether it also reached the expert score.
    if (levelScore >= level->GetCurrentGoal()) {
        win = true;
        if (settings && settings->RecordLevelScore(settings->GetCurrentRestaurant(), settings->GetCurrentLevel(),
                                                   levelScore, levelScore >= level->GetCurrentExpert()))
            record = LogScore();
    }
    RecordEndOfGameMetric();
    SetupLevelOverStats(modal, win, false, record);
    TWindow* panel = modal ? modal->GetChildWindow("overbackground", -1) : nullptr;
    if (SlideIn(modal, panel, ""))
        PauseGame(true);
    SetFade(0.5f);
    // In this state UpdateGame runs neither play nor flow, so the level waits until RestartLevel
    // or GoToNextLevel sets kLeaving.
    mData->mGameState = kLevelOver;
}

void TGame::EnterGameOver()
{
    // A second walk-out in the same tick finds the game over already open.
    if (!mData || mData->mGameState == kLevelOver)
        return;
    TModalWindow* modal = OpenDialog("scripts/levelover.lua");
    bool record = false;
    // AdvanceGameState returns before EnterLevelOver in the endless mode, so an endless score is
    // logged here instead.
    if (IsEndless()) {
        record = LogScore();
        RecordEndOfGameMetric();
    }
    SetupLevelOverStats(modal, false, true, record);
    TWindow* panel = modal ? modal->GetChildWindow("overbackground", -1) : nullptr;
    if (SlideIn(modal, panel, ""))
        PauseGame(true);
    SetFade(0.5f);
    mData->mGameState = kLevelOver;
}

// Does nothing when the level-over dialog is not on top, as when skipping the endless tutorial
// restarts the level in the middle of play.
void TGame::SlideOutLevelOver()
{
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    TWindow* over = top ? top->GetChildWindow("leveloverwin", -1) : nullptr;
    if (!over)
        return;
    TModalWindow* modal = TWindow::GetCast<TModalWindow>(top);
    TWindow* panel = over->GetChildWindow("overbackground", -1);
    if (panel && modal) {
        modal->AdoptTask(new TWindowSlide(panel, -1, ""));
    } else {
        // Popping the dialog lets the tick go on into the kLeaving state that the caller has just
        // set.
        WriteDbg("GameWindow: the level-over screen has no panel; it is closed");
        manager->PopModal();
    }
}

// Only requests the restart. RunFlow fades out for a second, then ChangeLevel reads mRestart and
// rebuilds the same level. The flag stays set until brightening ends, because the fade-in and
// LeaveArriving depend on it too.
void TGame::RestartLevel()
{
    if (!mData)
        return;
    mData->mGameState = kLeaving;
    mData->mStateTimer = 0;
    SlideOutLevelOver();
    mData->mRestart = true;
}

// Requests the next level in the same way as a restart, but leaves mRestart alone: it was cleared
// when play began, so ChangeLevel advances.
void TGame::GoToNextLevel()
{
    if (!mData)
        return;
    mData->mTutorial.SetActive(false);
    mData->mGameState = kLeaving;
    mData->mStateTimer = 0;
    SlideOutLevelOver();
    // Judged now, while the level manager still holds the finished level; ChangeLevel moves it on
    // about a second later.
    const int levelScore = mScore->GetScore() - mScore->GetLevelStartScore();
    mData->mRestaurant.SetExpertEarned(levelScore >= mData->mLevelManager->GetCurrentExpert());
}

// In a career game this just turns the tutorial off and the level goes on. In the endless mode the
// tutorial ran on a career level manager, so that one is replaced and the level restarted.
void TGame::DoSkipTutorial()
{
    if (!mData)
        return;
    mData->mTutorial.SetActive(false);
    Show("skiptutorial", false);
    if (!IsEndless())
        return;
    // The new manager has to be in place before the restart, because ChangeLevel and SetupLevel
    // work on whatever mLevelManager points to by then.
    delete mData->mLevelManager;
    mData->mLevelManager = new TLevelManager(TLevelManager::eEndless);
    if (TSettings* settings = TSettings::GetInstance())
        settings->PlayedEndlessTutorial();
    RestartLevel();
}

void TGame::SetupUpgradeScreen()
{
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    // The picker is looked up in the topmost modal window, so the upgrade script has to call this
    // while its own window is on top. The tutorial step below advances even if no picker is found.
    if (TUpgradePicker* picker = TWindow::GetCast<TUpgradePicker>(top ? top->GetChildWindow("upgradepicker", -1)
                                                                      : nullptr))
        picker->PickUpgrades(this, mData && mData->mTutorial.IsActive());
    if (mData)
        mData->mTutorial.AdvanceState(eTutorialUpgradeScreen, -1);
}

// ---- the tick ----

void TGame::UpdateGame()
{
    // Once a restaurant change is pending the level is finished, and no further tick may touch it.
    if (!mData || mRestaurantEnd)
        return;
    // The focus is taken again at each tick, so the pause keys reach this window after a dialog
    // has held it.
    if (TWindowManager* manager = TWindowManager::GetInstance()) {
        TWindow* previous = manager->SetFocusWindow(this);
        OnSetFocus(previous);
    }

    // Seconds since the last tick: a mark of 2000 and a time of 2016 give 0.016. The mark moves
    // even while the clock is paused, so no skipped time piles up for the next tick.
    float dt = 0;
    if (TClock* clock = GameClock()) {
        const unsigned int now = static_cast<unsigned int>(clock->GetTime());
        // A clock that went back (reset) gives no time.
        if (!clock->IsPaused() && now >= mData->mClockMark)
            dt = (now - mData->mClockMark) / 1000.0f;
        mData->mClockMark = now;
    }
    // Counts in all states that tick, fades included, and not only during play.
    mData->mLevelTime += dt;

    if (mData->mGameState == kPlaying)
        PlayTick(dt);
    else if (mData->mGameState != kLevelOver && !RunFlow(dt))
        return;
    InvalidateRect(nullptr);
}

// Handles one state per call, so a change of state takes effect in the next tick. Each timed state
// adds dt to mStateTimer and has to leave it at zero for its successor.
bool TGame::RunFlow(float dt)
{
    TGameData* d = mData;
    switch (d->mGameState) {
    // The level-over dialog paused the game clock. Without this start dt would stay 0 and the fade
    // would never end.
    case kLeaving:
        if (TClock* clock = GameClock())
            clock->Start();
        d->mStateTimer += dt;
        SetFade(std::min(1.0f, d->mStateTimer));
        if (d->mStateTimer > 1.0f) {
            d->mStateTimer = 0;
            // Set before ChangeLevel, so the rebuilt level already continues with the fade-in. A
            // false result means the restaurant is finished, and the tick stops without redrawing.
            d->mGameState = kArriving;
            if (!ChangeLevel())
                return false;
        }
        break;
    case kArriving: {
        d->mStateTimer += dt;
        float threshold = 1.0f;
        // After a restart the fade goes only from 1 to 0.5, the level the introduction needs; at
        // 0.3 seconds it is 0.7. Otherwise it clears completely, so the floor can be seen behind
        // the upgrade screen.
        if (d->mRestart) {
            SetFade(1 - d->mStateTimer);
            threshold = 0.5f;
        } else {
            SetFade(d->mStateTimer > 1.0f ? 0 : 1 - d->mStateTimer);
        }
        if (d->mStateTimer > threshold)
            LeaveArriving();
        break;
    }
    case kUpgradeChosen:
        d->mStateTimer = 0;
        Play(kFlashSound);
        d->mGameState = kUpgradeFlash;
        break;
    case kUpgradeFlash: {
        SetFade(0);
        d->mStateTimer += dt;
        // Cuts the time into slices of 0.2 seconds; odd ones show the new decor, even ones the
        // old. At 0.3 seconds k is 1 and the new decor shows, at 0.5 seconds k is 2 and the old
        // one does.
        const int k = static_cast<int>(d->mStateTimer / 0.2f);
        d->mFlashPhase = k % 2 == 1;
        ShowTableDecor(d->mFlashPhase ? d->mRestaurant.GetTableDecorLevel() : d->mStartDecorLevel);
        if (d->mStateTimer > 2.0f) {
            d->mGameState = kDimming;
            d->mStateTimer = 0;
            // The flash can stop in an old-decor slice, so the new decor is set once more for
            // good.
            ShowTableDecor(d->mRestaurant.GetTableDecorLevel());
        }
        break;
    }
    case kDimming:
        d->mStateTimer += dt;
        SetFade(d->mStateTimer);
        if (d->mStateTimer > 0.5f) {
            // The last step overshoots a little, so the fade is pinned to the value that the
            // introduction and brightening start from.
            SetFade(0.5f);
            d->mStateTimer = 0;
            d->mGameState = kIntroduction;
            DoLevelIntro();
        }
        break;
    case kIntroduction:
        d->mStateTimer = 0;
        d->mGameState = kBrightening;
        break;
    case kBrightening:
        d->mStateTimer += dt;
        SetFade(0.5f - d->mStateTimer);
        if (d->mStateTimer > 0.5f) {
            SetFade(0);
            d->mStateTimer = 0;
            d->mGameState = kPlaying;
            // The last state that belongs to a restart. Left set, the flag would make the next
            // GoToNextLevel repeat the level.
            d->mRestart = false;
        }
        break;
    default:
        break;
    }
    return true;
}

bool TGame::ChangeLevel()
{
    TGameData* d = mData;
    TSettings* settings = TSettings::GetInstance();
    TLevelManager* level = d->mLevelManager;
    if (!d->mRestart) {
        // These flags describe the level being left, so they are read before AdvanceLevel changes
        // the level.
        TLevelLayout* layout = level->GetLayout();
        d->mHadDrink = layout->HasDrinkStation();
        d->mHadDessert = layout->HasDessertStation();
        d->mHadSnack = layout->HasSnackStation();
        d->mHadMop = layout->HasMopStation();
        d->mHadBench = layout->HasBench();
        d->mHadPhone = layout->HasPhoneStation();
        d->mHadPodium = layout->HasPodiumStation();
        d->mHadHighChair = layout->HasHighChairStation();

        // Also read before advancing, because AdvanceLevel may move on to the next restaurant.
        // Leaving restaurant 1 opens "scripts/comic_3_1.lua"; leaving restaurant 5 opens the
        // restaurant choice.
        const int left = settings ? settings->GetCurrentRestaurant() : 0;
        level->AdvanceLevel();
        if (settings && !IsEndless())
            settings->SetLastCareerLevel(
                TSettings::RestaurantAndLevelToLevel(settings->GetCurrentRestaurant(), settings->GetCurrentLevel()));
        if (settings && settings->GetCurrentLevel() == 0) {
            // The restaurant is finished. Leaving empties the game screen's
            // modal window, whose task list runs this tick: the change waits
            // for the platform's task pass. The settings keep the restaurant
            // within 0..5, so the bonus restaurant is told by the one left.
            mRestaurantEndScript =
                left >= 5 ? str("scripts/chooserestaurant.lua") : str::getFormatted("scripts/comic_%d_1.lua", left + 2);
            // The pointer does double duty: UpdateGame stops while it is set, and the destructor
            // uses it to withdraw the task.
            mRestaurantEnd = new TRestaurantEndTask(this);
            if (TPlatform* platform = TPlatform::GetInstance())
                platform->AdoptTask(mRestaurantEnd);
            return false;
        }
    } else {
        // An endless restart begins with no tables, so all of them go and the layout builds new
        // ones. A career restart keeps its tables.
        if (IsEndless()) {
            while (!d->mTables.empty()) {
                delete d->mTables.back();
                d->mTables.pop_back();
            }
            delete d->mBar;
            // Has to be null, since ClearLevelData deletes mBar again during SetupLevel.
            d->mBar = nullptr;
            // Its entries point at the seats just deleted; BuildStationList fills it again.
            d->mEatingStations.clear();
            SetupStars();
        }
        level->RestartLevel();
        mUpgrades.Reset();
        mScore->ResetLevel();
    }
    SetupLevel();
    if (d->mCoinJar)
        d->mCoinJar->Update(0, mScore, d->mLevelManager);
    return true;
}

void TGame::LeaveArriving()
{
    TGameData* d = mData;
    TSettings* settings = TSettings::GetInstance();
    d->mStateTimer = 0;
    // The upgrade screen comes only after moving on within restaurants 0 to 4. Restaurant 2, level
    // 3 opens it; a restaurant's first level, restaurant 5 and a restart go straight to the
    // introduction.
    if (!d->mRestart && settings && settings->GetCurrentLevel() != 0 && settings->GetCurrentRestaurant() <= 4) {
        if (OpenDialog("scripts/careerupgrade.lua")) {
            d->mGameState = kUpgradeChosen;
            return;
        }
        // Without the upgrade screen the level goes on as after a restart.
    }
    // A normal arrival has faded to 0 by now, so the half-dark background for the introduction is
    // set directly.
    SetFade(0.5f);
    d->mGameState = kIntroduction;
    DoLevelIntro();
}

void TGame::LeaveFinishedRestaurant()
{
    // Cleared first, or the destructor that runs further down would delete the task while it is
    // executing.
    mRestaurantEnd = nullptr;  // the platform's task list deletes the task
    TWindowManager* manager = TWindowManager::GetInstance();
    TModalWindow* modal = TWindow::GetCast<TModalWindow>(FindParentModal());
    if (!manager || !modal) {
        WriteDbg("GameWindow: the finished restaurant's game screen is gone");
        return;
    }
    // Copied to a local because destroying the children below destroys this object. After that
    // call no member may be used, only locals.
    const str script = mRestaurantEndScript;
    if (mData)
        mData->mRestaurant.PauseMusic(true);
    // This window goes with the game screen's children.
    modal->DestroyAllChildren();
    // The game screen's tasks include the tick, which holds a pointer to the window that has just
    // gone.
    modal->DestroyTasks();
    modal->SetName("scripts/mainmenu.lua");
    manager->RunScript(modal, "scripts/mainmenu.lua");
    // The comic or restaurant choice lies over the main menu, which appears when it closes.
    TModalWindow* next = new TModalWindow;
    manager->PushModal(next);
    next->SetName(script);
    manager->RunScript(next, script.c_str());
}

// Endless games only check the goal here and have no closing time. A career level ends once it is
// closed, no guest is left and the room has stayed empty long enough.
void TGame::AdvanceGameState(float dt)
{
    TGameData* d = mData;
    TLevelManager* level = d->mLevelManager;
    if (IsEndless()) {
        if (mScore->GetScore() >= level->GetCurrentGoal()) {
            level->GoalReached();
            if (mUpgrades.UpgradeAvailable() || level->TableUpgradeAvailable()) {
                Show("upgrade", true);
                Show("upgradeanim", true);
                // Starts the icon invisible with its timer at zero, ready to be faded in.
                if (TImage* anim = TWindow::GetCast<TImage>(GetChildWindow("upgradeanim", -1))) {
                    anim->SetAlpha(0);
                    d->mUpgradeIconTimer = 0;
                }
            }
        }
        return;
    }
    if (!level->IsClosed()) {
        d->mEmptyTime = 0;
        return;
    }
    // The sign slides from -30 to 105 at 200 pixels a second, which takes about 0.7 seconds.
    if (d->mClosedSign.x < 105) {
        // Exactly -30 is the value InitForLevel sets, so it marks a sign that has not moved yet.
        if (d->mClosedSign.x == -30)
            Play(kClosingSound);
        d->mClosedSign.x = std::min(105.0f, d->mClosedSign.x + 200 * dt);
    }
    d->mClosedSign.y = TGameData::kClosedY[TGameData::RestaurantIndex()];

    // Guests in line, at a table or just held over one keep the restaurant occupied. Dirty plates,
    // on a table or carried, only make it unclean, which delays the end but does not prevent it.
    bool occupied = !d->mWaitingGroups.empty();
    bool clean = true;
    for (TEatingStation* station : d->mEatingStations) {
        if (station->GetParty() || station->GetTriedOutParty())
            occupied = true;
        if (station->GetParty() || station->HasDirtyPlates())
            clean = false;
    }
    if (occupied) {
        d->mEmptyTime = 0;
        return;
    }
    d->mEmptyTime += dt;
    if (d->mZel->CarryingItem(eDirtyDishes, -1))
        clean = false;
    // The level cannot end while the tutorial is active, though the empty time keeps counting.
    if (d->mTutorial.IsActive())
        return;
    // With a closing delay of 10 seconds, a clean room ends the level after 1 second and one with
    // dirty plates after 10.
    if (d->mEmptyTime > d->mClosingDelay || (clean && d->mEmptyTime > 1.0f))
        EnterLevelOver();
}

// ---- upgrade hooks ----

void TGame::EnableStereo(int level, float frequency)
{
    if (mData)
        mData->mEntertainer->EnableEntertainer(level, frequency);
}

void TGame::EnableBench(float patienceMultiplier, bool luxury)
{
    if (!mData)
        return;
    // Lasts for this level only; InitForLevel sets the factor back to 1.
    mData->mBenchUpgradeMultiplier = patienceMultiplier;
    mData->mBench.SetPresent(true);
    mData->mBench.SetLuxury(luxury);
}

void TGame::EnableDrinkStation(float refreshSeconds, int mood)
{
    if (mData)
        mData->mDrinkStation.Enable(refreshSeconds, mood);
}

void TGame::EnablePodium(float charge, float active, float delay, int mood)
{
    if (mData)
        mData->mPodium.Setup(charge, active, delay, mood);
}

// Changes the slots that exist now. InitForLevel makes new ones with the configured times, so the
// upgrade has to be applied again after each set-up; the same holds for the heat lamp.
void TGame::EnableOven(float seconds)
{
    if (!mData)
        return;
    for (TFoodStation* slot : mData->mFoodStations)
        slot->SetCookTime(seconds);
}

void TGame::EnableHeatLamp(float multiplier)
{
    if (!mData)
        return;
    for (TFoodStation* slot : mData->mFoodStations)
        slot->SetColdMultiplier(multiplier);
}

// Groups already in line are changed directly, so the upgrade works at once; the level manager is
// given the same factor.
void TGame::EnableMaitreD(float multiplier)
{
    if (!mData)
        return;
    for (TParty* party : mData->mWaitingGroups)
        party->SetWaitingLineMultiplier(multiplier);
    mData->mLevelManager->SetWaitingLineMultiplier(multiplier);
}

void TGame::TableUpgrade()
{
    if (!mData)
        return;
    TSettings* settings = TSettings::GetInstance();
    // Tables and bar are passed by address because the upgrade may add or replace them. The two
    // calls below then renew the staff's pointers, the decor and the click list.
    mData->mLevelManager->TableUpgrade(&mData->mTables, &mData->mBar,
                                       settings ? settings->GetCurrentRestaurantFolder() : str());
    mData->UpdateTables();
    BuildStationList();
}

bool TGame::TableUpgradeAvailable()
{
    return mData && mData->mLevelManager->TableUpgradeAvailable();
}
