#ifndef GAME_GAME_H
#define GAME_GAME_H

#include "control/upgrades.h"

#include "base/str.h"
#include "window/window.h"
#include "xml/xmlnode.h"

#include <functional>
#include <memory>

class TGameData;
class TModalWindow;
class TPauseListener;
class TRestaurantEndTask;
class TScoreManager;
class TScreenFade;
class TSound;
class TTexture;
class TZel;

// The window in which a level is played ("GameWindow"). It owns the game
// data, the score manager, the upgrades and the parsed global configuration,
// and runs the level flow inside its 16 ms tick:
//
//   0 playing       closing time and goals are evaluated
//   1 leaving       1 s fade out, then the level changes
//   2 arriving      1 s fade in (0.5 s after a restart)
//   3 upgrade chosen, 4 upgrade flash (2 s), 5 dimming (0.5 s)
//   6 introduction  (on top; the first tick after it closes)
//   7 brightening   0.5 s
//   8 level over    (also game over) until the level-over script acts
//
// "Past" a threshold means strictly greater. The level's dialogs are pushed
// over the game screen's modal window, so the tick stands still meanwhile;
// they call back through six Lua functions bound to this window.
class TGame : public TWindow {
    QTYPEDEF_DC(TGame);

    enum EGameState {
        kPlaying = 0,
        kLeaving = 1,
        kArriving = 2,
        kUpgradeChosen = 3,
        kUpgradeFlash = 4,
        kDimming = 5,
        kIntroduction = 6,
        kBrightening = 7,
        kLevelOver = 8
    };

    TGame();
    ~TGame() override;

    void PostChildrenInit() override;

    // Input on the floor: a press picks up a waiting group or queues the
    // first station that takes the point; moving drags the group over the
    // tables and the bench; releasing seats it or sends it back. "p", "P"
    // and Escape pause.
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnKeyDown(char key, int modifiers) override;
    // Queues the first station (then ready counter slot) that takes the point.
    bool CheckStationClicks(const TPoint& point);
    // Ends a drag as a pause key does: the group goes back to its place.
    void EndDrag();

    // Script functions.
    void QuitGame(bool quit);
    void PauseGame(bool pause);
    void SetupUpgradeScreen();
    void GoToNextLevel();
    void RestartLevel();
    void DoSkipTutorial();

    // Level flow.
    void SetupLevel();
    void SetupStars();
    void LoseStar();
    void SetupGameMode();
    void DoLevelIntro();
    void AdvanceGameState(float dt);
    void EnterLevelOver();
    void EnterGameOver();
    // Pauses and opens the pause screen; false when it cannot open.
    bool OpenPauseScreen();
    // One tick.
    void UpdateGame();
    // The change to the main menu after a restaurant's last level.
    void LeaveFinishedRestaurant();

    // Re-spaces the waiting line from (60, 500) up, 40 px a group; a group on
    // the bench takes no place.
    void AdjustQueue();
    // The clickable stations in click order, and the eating stations.
    void BuildStationList();
    // The waiting groups wave one after the other.
    void StartWave();
    // Each step of the play tick reports its number here (tests).
    void SetStepMarks(std::function<void(int)> marks) { mStepMarks = std::move(marks); }

    // Members of the floor's drawing and results.
    void UpdateText() {}
    bool LogScore() { return false; }
    void RecordEndOfGameMetric() {}
    void SetupLevelOverStats(TWindow*, bool, bool, bool) {}

    // Upgrade hooks.
    void EnableStereo(int level, float frequency);
    void EnableBench(float patienceMultiplier, bool luxury);
    void EnableDrinkStation(float refreshSeconds, int mood);
    void EnablePodium(float charge, float active, float delay, int mood);
    void EnableOven(float seconds);
    void EnableHeatLamp(float multiplier);
    void EnableMaitreD(float multiplier);
    void TableUpgrade();
    bool TableUpgradeAvailable();

    TZel* GetZel();
    TGameData* GetGameData() const { return mData; }
    TScoreManager* GetScoreManager() const { return mScore; }
    TUpgrades* GetUpgrades() { return &mUpgrades; }
    TScreenFade* GetScreenFade() const { return mScreenFade; }
    TXmlNode* GetConfig() { return &mConfig; }
    bool RestaurantEndPending() const { return mRestaurantEnd != nullptr; }

private:
    enum ESound { kSeatSound, kDitchSound, kFlashSound, kClosingSound, kNumSounds };

    void BindScriptFunctions();
    // The level flow of states 1 to 7; false when the tick must end at once.
    bool RunFlow(float dt);
    void PlayTick(float dt);
    void Mark(int step)
    {
        if (mStepMarks)
            mStepMarks(step);
    }
    // A lost group's id joins the list of lost groups.
    void NoteLost(int id);
    // A walk-out costs a life in the endless mode; the last one ends the game.
    void LoseLife();
    // The first eight groups of the line that are on the bench (or not).
    template <class F>
    bool ForLine(bool onBench, F f);
    // The level change past state 1; false when the restaurant is finished.
    bool ChangeLevel();
    void LeaveArriving();
    void SlideOutLevelOver();
    // Pushes a modal window named after the script and runs the script in
    // it; null (logged) when the script is missing or fails.
    TModalWindow* OpenDialog(const char* script);
    // Slides the panel in over its modal window, or pops that window when
    // the panel is missing; true when it slides.
    bool SlideIn(TModalWindow* modal, TWindow* panel, str childName);
    void SetFade(float fade);
    void Show(const char* name, bool on);
    void SetText(const char* name, str key);
    void ShowTableDecor(int level);
    void Play(ESound sound);
    bool IsEndless() const;

    TGameData* mData;
    TScoreManager* mScore;
    TXmlNode mConfig;
    TUpgrades mUpgrades;
    std::shared_ptr<TSound> mSounds[kNumSounds];
    TScreenFade* mScreenFade;
    TPauseListener* mPauseListener;
    std::shared_ptr<TTexture> mNoiseRingTexture;
    // A pause is open: its help-clock time is added on resume.
    bool mPauseOpen;
    // The restaurant change waiting for the platform's task pass, with the
    // script it opens over the main menu.
    TRestaurantEndTask* mRestaurantEnd;
    str mRestaurantEndScript;
    std::function<void(int)> mStepMarks;
};

QTYPEDECL_DC(TGame);

#endif
