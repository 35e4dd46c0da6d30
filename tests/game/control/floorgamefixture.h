#ifndef GAME_TESTS_FLOORGAMEFIXTURE_H
#define GAME_TESTS_FLOORGAMEFIXTURE_H

// The game window in play on the headless window system, with helpers that
// put groups in the line and tables on the floor.

#include "gameflowfixture.h"

#include "control/levelmanager.h"
#include "control/scoremanager.h"

#include "floor/customer.h"
#include "floor/eatingstation.h"
#include "floor/party.h"
#include "floor/table.h"
#include "floor/zel.h"

#include <string>
#include <vector>

namespace floorgametest {

class FloorGameTest : public gameflowtest::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mSettings->SetCurrentGameMode(TSettings::kCareerMode);
        mSettings->SetCurrentRestaurant(0);
        mSettings->SetCurrentLevel(3);
    }
    // The game open and playing, held open (nothing is scheduled).
    void Play()
    {
        ASSERT_NE(OpenGame(), nullptr);
        Data()->mLevelManager->SetClosed(false);
        StartPlaying();
    }
    // A group without figures at the end of the line; its customers stand
    // 25 px apart from x 60 at its place.
    TParty* LineGroup(int id, int count = 2)
    {
        TParty* p = new TParty(id, count);
        p->ResetStateTimer();
        Data()->mWaitingGroups.push_back(p);
        Game()->AdjustQueue();
        return p;
    }
    // A table with a chair per seat in a row, its box and spot placed.
    TTable* AddTable(int number, int seats, TRect box)
    {
        TTable* t = new TTable("", number, seats, nullptr, TPoint((box.left + box.right) / 2, box.bottom - 10));
        t->SetBoundingBox(box);
        t->SetStandLocation(TPoint((box.left + box.right) / 2, box.top - 10));
        Data()->mTables.push_back(t);
        Game()->BuildStationList();
        return t;
    }
    void Down(TPoint p) { Send(TEvent::kEventMouseDown, p.x, p.y); }
    void Move(TPoint p) { Send(TEvent::kEventMouseMove, p.x, p.y); }
    void Up(TPoint p) { Send(TEvent::kEventMouseUp, p.x, p.y); }
    void Key(int key) { Send(TEvent::kEventKeyDown, 0, 0, key); }
    // The place of a group's first customer in its list (where it is picked up).
    TPoint At(TParty* p)
    {
        const TVec2 v = p->GetCustomers().front()->GetPosition();
        return TPoint(static_cast<int>(v.x), static_cast<int>(v.y));
    }
    bool Captured() { return !mManager->GetCaptureList().empty(); }
};

} // namespace floorgametest

#endif
