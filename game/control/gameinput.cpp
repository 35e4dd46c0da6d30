// The game window's input on the floor and its station lists.

#include "control/game.h"

#include "control/cursor.h"
#include "control/gamedata.h"
#include "control/playtrace.h"
#include "control/scoremanager.h"

#include "floor/bar.h"
#include "floor/dishcart.h"
#include "floor/eatingstation.h"
#include "floor/foodstation.h"
#include "floor/party.h"
#include "floor/table.h"
#include "floor/zel.h"

#include "base/event.h"
#include "window/windowmanager.h"

namespace {

// ForLine stops after the first eight groups of the list, the same number PlayTick updates. A
// group of more than six customers is not offered the bench.
enum { kReachableGroups = 8, kBenchSeats = 6 };

// All four edges count as inside: a box from 10 to 20 contains both 10 and 20.
bool Inside(const TRect& r, const TPoint& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

void SetCursor(int state)
{
    TCursor::GetInstance()->SetState(state);
}

} // namespace

// Calls f for the groups whose bench state matches until one call returns true. The count n also
// runs over the groups that are skipped, so with three of the first eight on the bench,
// ForLine(false) visits at most five. The iterator stays live across the calls, so f must not
// remove groups from the list.
template <class F>
bool TGame::ForLine(bool onBench, F f)
{
    int n = 0;
    for (auto it = mData->mWaitingGroups.begin(); it != mData->mWaitingGroups.end() && n < kReachableGroups;
         ++it, ++n) {
        if ((*it)->IsOnBench() == onBench && f(*it))
            return true;
    }
    return false;
}

// Both lists hold plain pointers, so this has to run again whenever the bar splits or merges its
// segments. The order matters because clicks and hovering stop at the first station hit: tables A,
// B, C give C, B, A, then the ticket station, the dish cart and the rest.
void TGame::BuildStationList()
{
    if (!mData)
        return;
    TGameData* d = mData;
    std::list<IStation*>& stations = d->mStations;
    std::list<TEatingStation*>& eating = d->mEatingStations;
    stations.clear();
    eating.clear();
    stations.push_front(&d->mTicketStation);
    // The tables, the last of the list first.
    for (TTable* table : d->mTables) {
        stations.push_front(table);
        eating.push_front(table);
    }
    stations.push_back(d->mDishCart);
    stations.push_back(&d->mDrinkStation);
    stations.push_back(&d->mPodium);
    stations.push_back(&d->mDessertStation);
    stations.push_back(&d->mSnackStation);
    stations.push_back(&d->mHighChairStation);
    stations.push_back(&d->mMopStation);
    stations.push_back(&d->mPhoneStation);
    // Bar segments are hit-tested after all the other stations for a click, but come before the
    // tables when a dragged group looks for seats.
    if (d->mBar) {
        for (TEatingStation* segment : d->mBar->GetStations()) {
            stations.push_back(segment);
            eating.push_front(segment);
        }
    }
}

// Queues one destination for the first station under the point, and looks at the kitchen's slots
// only when no station is hit. The value HitTest fills in tells which part was hit and travels on
// to the heroine's queue. Returns false when nothing was queued.
bool TGame::CheckStationClicks(const TPoint& point)
{
    TGameData* d = mData;
    for (IStation* station : d->mStations) {
        int value = 0;
        if (!station->HitTest(point, &d->mTutorial, &value))
            continue;
        const float offset = station == &d->mPodium                          ? 30.0f
                             : d->mBar && d->mBar->IsBarStation(station) ? 20.0f
                                                                         : -20.0f;
        const TPoint spot = station->GetStandingSpot();
        TPlayTrace::Note("zel queues the station at %d,%d part %d", spot.x, spot.y, value);
        d->mZel->AddDestination(station, &d->mStations, &d->mTables, value, offset);
        return true;
    }
    for (TFoodStation* slot : d->mFoodStations) {
        int value = 0;
        if (!slot->IsOrderReady() || !slot->HitTest(point, &d->mTutorial, &value))
            continue;
        TPlayTrace::Note("zel queues the food of table %d", slot->GetTableNumber());
        d->mZel->AddDestination(slot, &d->mStations, &d->mTables, value, -20.0f);
        return true;
    }
    return false;
}

// Picking up a group has precedence over a station click at the same point. Outside of play the
// press is refused before any drag state changes.
bool TGame::OnMouseDown(const TPoint& point)
{
    if (!mData || mData->mGameState != kPlaying)
        return false;
    TGameData* d = mData;
    d->mDragFlag = 0;
    for (TParty* party : d->mWaitingGroups)
        party->ResetPartyMouseState();

    if (d->mTutorial.AllowCustomerPickup()) {
        TParty* picked = nullptr;
        const auto pick = [&](TParty* party) {
            if (!party->PickupParty(point))
                return false;
            picked = party;
            return true;
        };
        // A group in the line before one on the bench.
        if (ForLine(false, pick) || ForLine(true, pick)) {
            d->mDragFlag = 1;
            d->mDraggedParty = picked;
            // OnMouseUp puts a group from the line back at this spot if the drop fails;
            // AdjustQueue moves the spot when the line changes during the drag.
            d->mDraggedHome = picked->GetLocation();
            d->mDraggedFromBench = picked->IsOnBench();
            // The offset keeps the grabbed point under the mouse: pressing at (70, 510) on a group
            // at (60, 500) gives (10, 10), so a move to (200, 300) places the group at (190, 290).
            // A group from the bench gets a fixed offset that adds 50 to y.
            d->mGrabOffset = d->mDraggedFromBench ? TPoint(0, -50)
                                                  : TPoint(point.x - d->mDraggedHome.x, point.y - d->mDraggedHome.y);
            // The capture ends in OnMouseUp, or in PlayTick when the dragged group walks out.
            if (TWindowManager* manager = TWindowManager::GetInstance())
                manager->SetCapture(this);
            SetCursor(TCursor::kGrab);
            TPlayTrace::Note("group %d picked up", picked->GetID());
            return true;
        }
    }
    if (CheckStationClicks(point)) {
        TCursor::GetInstance()->Click();
        return true;
    }
    return false;
}

// While dragging, the group goes to the first match among a free station, the bench and the open
// floor at the pointer. Otherwise only the cursor and the groups' rollover change. EndDrag and
// PlayTick also call this directly, so it must not rely on a real mouse event.
bool TGame::OnMouseMove(const TPoint& point)
{
    if (!mData)
        return false;
    TGameData* d = mData;
    d->mMousePoint = point;
    TParty* group = d->mDraggedParty;
    if (d->mDragFlag == 1 && group) {
        d->mTutorial.AdvanceState(eTutorialGroupPickedUp, -1);
        const TPoint at(point.x - d->mGrabOffset.x, point.y - d->mGrabOffset.y);
        for (TEatingStation* station : d->mEatingStations) {
            // The difference of the seat numbers is the seat count: first 2 and end 5 seat a group
            // of three, but not of four.
            if (station->GetParty() || station->HasDirtyPlates() ||
                station->GetEndSeat() - station->GetFirstSeat() < group->GetNumCustomers())
                continue;
            if (!Inside(station->MouseOverBox(), point) ||
                !d->mTutorial.AllowCustomerDropoff(station->GetTableNumber()))
                continue;
            // The previous station lets go of the group before the next one tries it, so the group
            // is never on trial at two stations.
            if (d->mTriedStation && d->mTriedStation != station) {
                d->mTriedStation->TryOutParty(nullptr);
                group->SetInLine(at, true);
                d->mTriedStation = nullptr;
            }
            // Straight from the bench onto a table: the bench is free again.
            group->GetOffBench(&d->mBench);
            d->mTriedStation = station;
            station->TryOutParty(group);
            group->PickSeats(point, station);
            return false;
        }
        if (d->mBench.IsPresent() && group->GetNumCustomers() <= kBenchSeats &&
            Inside(d->mBench.BoundingBox(), point)) {
            // Off the table it was tried on before it sits down.
            if (d->mTriedStation) {
                d->mTriedStation->TryOutParty(nullptr);
                d->mTriedStation = nullptr;
            }
            // The bench is only a preview here, with no boost and a neutral multiplier; OnMouseUp
            // applies the real values. If the group can't sit, the code below lets it follow the
            // pointer.
            if (group->SitOnBench(&d->mBench, 0, 1.0f))
                return false;
        }
        if (d->mTriedStation)
            d->mTriedStation->TryOutParty(nullptr);
        group->GetOffBench(&d->mBench);
        group->SetInLine(at, true);
        d->mTriedStation = nullptr;
        return false;
    }
    // A drag whose group has gone ends here.
    d->mDragFlag = 0;

    if (d->mTutorial.AllowCustomerPickup()) {
        bool found = false;
        // The first group hit takes the rollover and the later ones are reset. Returning false
        // each time makes ForLine visit them all, where a true would leave an old highlight
        // standing.
        const auto hover = [&](TParty* party) {
            if (found) {
                party->ResetPartyMouseState();
            } else if (party->PartyRollover(point)) {
                found = true;
                SetCursor(TCursor::kOpenHand);
            }
            return false;
        };
        ForLine(false, hover);
        ForLine(true, hover);
        if (found)
            return false;
    }
    // Stations are tested in the same order as in CheckStationClicks, so the pointing hand matches
    // what a click would reach. The part hit is not needed here, hence the null.
    for (IStation* station : d->mStations) {
        if (station->HitTest(point, &d->mTutorial, nullptr)) {
            SetCursor(TCursor::kPoint);
            return false;
        }
    }
    for (TFoodStation* slot : d->mFoodStations) {
        if (slot->IsOrderReady() && slot->HitTest(point, &d->mTutorial, nullptr)) {
            SetCursor(TCursor::kPoint);
            return false;
        }
    }
    SetCursor(TCursor::kArrow);
    return false;
}

// A drag ends in one of three ways: on the bench, at the station it was tried on, or back where it
// started. The pointer position is ignored, because the last OnMouseMove has already chosen the
// target.
bool TGame::OnMouseUp(const TPoint&)
{
    if (!mData)
        return false;
    TGameData* d = mData;
    TParty* group = d->mDraggedParty;
    if (d->mDragFlag == 1 && group) {
        TEatingStation* tried = d->mTriedStation;
        if (group->IsPickingSeats() && group->IsOnBench()) {
            // A group that came from the bench sits down again without the boost, so lifting and
            // dropping it gains nothing. One from the line gets the heart boost and the product of
            // both multipliers, for example 1.5 * 1.2 = 1.8.
            if (d->mDraggedFromBench)
                group->SitOnBench(&d->mBench, 0, 1.0f);
            else
                group->SitOnBench(&d->mBench, d->mBenchHeartBoost,
                                  d->mBenchPatienceMultiplier * d->mBenchUpgradeMultiplier);
            TPlayTrace::Note("group %d sits on the bench", group->GetID());
        } else if (group->IsPickingSeats() && tried) {
            d->mTutorial.AdvanceState(eTutorialGroupPickedUp, -1);
            d->mTutorial.AdvanceState(eTutorialGroupSeated, tried->GetTableNumber());
            // The group must leave the line before the station adopts it, since PlayTick updates
            // the groups in this list and deletes those that walk out.
            d->mWaitingGroups.remove(group);
            TPlayTrace::Note("group %d seated at table %d", group->GetID(), tried->GetTableNumber());
            tried->AdoptParty(group, mScore);
            group->SetState(eDeciding, 0);
            Play(kSeatSound);
            if (d->mBar) {
                d->mBar->SplitEatingStation(tried);
                BuildStationList();
            }
        } else {
            if (tried)
                tried->TryOutParty(nullptr);
            if (d->mDraggedFromBench) {
                group->SitOnBench(&d->mBench, 0, 1.0f);
            } else {
                group->GetOffBench(&d->mBench);
                group->SetInLine(d->mDraggedHome, true);
            }
            d->mTutorial.RevertState(eTutorialGroupSeated);
            TPlayTrace::Note("group %d goes back", group->GetID());
        }
        d->mDraggedParty = nullptr;
        d->mTriedStation = nullptr;
        if (TWindowManager* manager = TWindowManager::GetInstance())
            manager->ReleaseCapture(this);
    }
    // The flag is cleared before AdjustQueue, which would otherwise treat a dragged group as still
    // in the air and not place it.
    d->mDragFlag = 0;
    AdjustQueue();
    return false;
}

// Plays a move and a release at a point left of and above the origin. The move takes the group off
// its trial station or the bench, and the release then finds no target and sends it back.
void TGame::EndDrag()
{
    OnMouseMove(TPoint(-1, -1));
    OnMouseUp(TPoint(-1, -1));
}

bool TGame::OnKeyDown(char key, int)
{
    if (key != 'p' && key != 'P' && key != TEvent::kEscape)
        return false;
    // The drag ends first: the group goes back to its place.
    EndDrag();
    SetCursor(TCursor::kArrow);
    OpenPauseScreen();
    return false;
}
