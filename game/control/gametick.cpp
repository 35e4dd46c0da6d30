// The game window's play tick and the waiting line.

#include "control/game.h"

#include "control/coinjar.h"
#include "control/gamedata.h"
#include "control/levelmanager.h"
#include "control/playtrace.h"
#include "control/scoremanager.h"
#include "control/settings.h"

#include "floor/bar.h"
#include "floor/eatingstation.h"
#include "floor/foodstation.h"
#include "floor/party.h"
#include "floor/table.h"
#include "floor/zel.h"

#include "window/image.h"
#include "window/windowmanager.h"

namespace {

enum { kLineX = 60, kLineY = 500, kLineStep = 40, kUpdatedGroups = 8 };

} // namespace

// Builds a list such as "4; 7; 12"; the separator is left out before the first id.
void TGame::NoteLost(int id)
{
    str& lost = mData->mLostGroups;
    lost += lost.length() ? str::getFormatted("; %d", id) : str::getFormatted("%d", id);
}

// Does nothing outside the endless game. The lives are checked after LoseStar, so losing the last
// one ends the game within the same tick.
void TGame::LoseLife()
{
    if (!IsEndless())
        return;
    LoseStar();
    if (mData->mLives <= 0)
        EnterGameOver();
}

// The order of the steps matters: walk-outs at tables are handled before those in the line, and
// the line is closed up only after both loops that use the lists. The window's data, level manager
// and layout must exist, as they are used without a check.
void TGame::PlayTick(float dt)
{
    TGameData* d = mData;
    TLevelManager* level = d->mLevelManager;
    TLevelLayout* layout = level->GetLayout();

    // 1. Play time and the pulse of the upgrade icon.
    Mark(1);
    d->mPlayTime += dt;
    d->mUpgradeIconTimer += dt;
    if (TImage* anim = TWindow::GetCast<TImage>(GetChildWindow("upgradeanim", -1))) {
        const float t = d->mUpgradeIconTimer;
        // The icon fades in for half a second and out for the next: 0.25 and 0.75 both give an
        // alpha of 0.5. From one second on it stays invisible until the timer is set back.
        anim->SetAlpha(t < 0.5f ? 2 * t : t < 1 ? 1 - 2 * (t - 0.5f) : 0);
    }
    // 2.
    Mark(2);
    SetFade(0);

    // 3. Arrivals.
    Mark(3);
    if (level->UpdateQueue(dt, &d->mWaitingGroups, &d->mPhoneStation)) {
        d->mTutorial.AdvanceState(eTutorialGroupJoined, -1);
        AdjustQueue();
    }

    // 4. The heroine.
    Mark(4);
    d->mZel->Update(dt, &d->mStations, &d->mTables, mScore, &d->mTutorial);

    // 5. The staff join here with their rounds.
    Mark(5);

    // 6. The kitchen's counter.
    Mark(6);
    for (TFoodStation* slot : d->mFoodStations)
        slot->Update(dt, &d->mTutorial);

    // 7. Tables and bar segments; their walk-outs come before the line's.
    Mark(7);
    bool lost = false, merge = false, reevaluate = false;
    for (TEatingStation* station : d->mEatingStations) {
        TParty* party = station->GetParty();
        // The id is read before the update, because the party may be gone once the station reports
        // the walk-out.
        const int id = party ? party->GetID() : -1;
        if (station->Update(dt, d->mZel, &d->mFoodStations, mScore, &d->mTutorial, &d->mNoiseRings,
                            layout->HasMopStation(), layout->HasDessertStation(), level->GetLeavePenalty()))
            continue;
        TPlayTrace::Note("group %d walks out at table %d", id, station->GetTableNumber());
        NoteLost(id);
        for (TFoodStation* slot : d->mFoodStations) {
            if (slot->IsActive() && slot->GetTableNumber() == station->GetTableNumber()) {
                slot->CancelOrder();
                break;
            }
        }
        LoseLife();
        if (d->mBar) {
            // Merging waits until the loop is over, since BuildStationList clears the very list
            // being walked here.
            merge = true;
            // A dragged group on trial at the bar is taken off before the merge, which may change
            // the segment it was tried on.
            if (d->mBar->IsBarStation(station) && d->mDragFlag && d->mTriedStation &&
                d->mBar->IsBarStation(d->mTriedStation)) {
                d->mTriedStation->TryOutParty(nullptr);
                d->mTriedStation = nullptr;
                if (d->mDraggedParty) {
                    const TPoint& m = d->mMousePoint;
                    d->mDraggedParty->SetInLine(TPoint(m.x - d->mGrabOffset.x, m.y - d->mGrabOffset.y), true);
                    reevaluate = true;
                }
            }
        }
        lost = true;
    }
    // 8.
    Mark(8);
    if (merge && d->mBar->MergeStations())
        BuildStationList();
    // The drag finds its new target.
    if (reevaluate)
        OnMouseMove(d->mMousePoint);

    // 9. The restaurant and the other stations join here.
    Mark(9);
    // 10. The podium joins here; its show starts the wave.
    Mark(10);
    // 11. The chef joins here.
    Mark(11);

    // 12. The first eight groups of the line.
    Mark(12);
    int updated = 0;
    // The count rises for removed groups too, so at most eight groups are updated in a tick even
    // when some leave.
    for (auto it = d->mWaitingGroups.begin(); it != d->mWaitingGroups.end() && updated < kUpdatedGroups; ++updated) {
        TParty* party = *it;
        if (party->Update(dt, mScore, &d->mTutorial, &d->mNoiseRings, false, layout->HasDessertStation())) {
            ++it;
            continue;
        }
        TPlayTrace::Note("group %d walks out of the line", party->GetID());
        NoteLost(party->GetID());
        if (party->IsOnBench())
            d->mBench.SetOccupied(false);
        // The location is copied while the group still exists; it is deleted further down.
        const TPoint at = party->GetLocation();
        mScore->Penalize(level->GetLeavePenalty(), static_cast<float>(at.x), static_cast<float>(at.y));
        Play(kDitchSound);
        LoseLife();
        // The drag must let go of the group before the delete, or the next mouse event would use a
        // dead pointer.
        if (party == d->mDraggedParty) {
            d->mDraggedParty = nullptr;
            d->mDragFlag = 0;
            if (TWindowManager* manager = TWindowManager::GetInstance())
                manager->ReleaseCapture(this);
            if (d->mTriedStation) {
                d->mTriedStation->TryOutParty(nullptr);
                d->mTriedStation = nullptr;
            }
        }
        delete party;
        it = d->mWaitingGroups.erase(it);
        lost = true;
    }
    // 13.
    Mark(13);
    if (lost)
        AdjustQueue();

    // 14. Closing time and the endless goals.
    Mark(14);
    AdvanceGameState(dt);

    // 15. Score and coin jar.
    Mark(15);
    mScore->Update(dt);
    if (d->mCoinJar)
        d->mCoinJar->Update(dt, mScore, level);

    // 16. The level clock.
    Mark(16);
    d->mStateTimer += dt;
    const float duration = level->GetLevelDuration();
    // A level without a duration leaves the clock hand alone, which also avoids dividing by zero.
    // Otherwise the hand makes one full turn: 60 of 120 seconds give half a turn, and the share
    // stops at 1.
    if (duration > 0) {
        float share = d->mStateTimer / duration;
        if (share >= 1) {
            share = 1;
            SetText("openclosed", "closed");
        }
        d->mClockAngle = share * 6.2831855f;
    }

    // 17. Time spent at the goal and the expert score.
    Mark(17);
    // Only points earned in this level count: a score of 1500 after starting at 1200 is 300
    // towards the goal.
    const int levelScore = mScore->GetScore() - mScore->GetLevelStartScore();
    if (levelScore >= level->GetCurrentGoal())
        d->mTimeAtGoal += dt;
    if (levelScore >= level->GetCurrentExpert())
        d->mTimeAtExpert += dt;

    // 18. The noise rings join here with their rules.
    Mark(18);

    // 19.
    Mark(19);
    // Unlike step 8, this runs in every tick with a bar, whether or not a group has walked out.
    if (d->mBar && d->mBar->MergeStations())
        BuildStationList();

    // 20. The tutorial; the endless one that ends starts the endless game.
    Mark(20);
    // The state is taken before the update so that the one tick in which the tutorial ends can be
    // recognised.
    const bool tutorial = d->mTutorial.IsActive();
    d->mTutorial.Update(dt);
    if (tutorial && !d->mTutorial.IsActive() && IsEndless())
        DoSkipTutorial();

    // 21.
    Mark(21);
    UpdateText();
}

// Groups on the bench take no place in the line: if the second of three sits there, the first
// stands at y 500 and the third at 460.
void TGame::AdjustQueue()
{
    if (!mData)
        return;
    int y = kLineY;
    for (TParty* party : mData->mWaitingGroups) {
        if (party->IsOnBench())
            continue;
        // A dragged group stays with the pointer; only the spot it returns to moves up.
        if (mData->mDragFlag && party == mData->mDraggedParty)
            mData->mDraggedHome = TPoint(kLineX, y);
        else
            party->SetInLine(TPoint(kLineX, y), false);
        y -= kLineStep;
    }
}

// The delay grows for the dragged group as well, so the others keep their timing: the third group
// starts after 0.5 whether or not the second is being dragged.
void TGame::StartWave()
{
    if (!mData)
        return;
    float delay = 0;
    for (TParty* party : mData->mWaitingGroups) {
        if (party != mData->mDraggedParty)
            party->StartWave(delay);
        delay += 0.25f;
    }
}
