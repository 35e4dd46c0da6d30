// Input on the floor: which station a click queues, picking up, dragging
// and dropping groups on tables, the bench and the bar, refused drops, the
// cursor, the pause keys and a dialog that opens during a drag.

#include "floorgamefixture.h"

#include "control/cursor.h"
#include "control/game.h"
#include "control/gamedata.h"
#include "control/tutorial.h"

#include "floor/bar.h"
#include "floor/chair.h"
#include "floor/foodstation.h"

#include "base/message.h"

namespace {

using floorgametest::FloorGameTest;

class GameInputTest : public FloorGameTest {
protected:
    // "tryagain" once the level-over panel is in, then the next introduction.
    void WaitForRestart()
    {
        ASSERT_GT(TurnsUntil([&] {
                      TWindow* b = Find("tryagain");
                      TWindow* panel = Find("overbackground");
                      return b && panel && panel->mRect.top == 100;
                  }),
                  0);
        ASSERT_TRUE(Click("tryagain"));
        ASSERT_GT(TurnsUntil([&] { return State() == TGame::kIntroduction; }), 0);
    }
};

// A bar segment with its stools in a column.
class Segment : public TEatingStation {
public:
    Segment(int number, int first, int end, TPoint at) : TEatingStation(number, 8, false, at)
    {
        for (int i = 0; i < 8; ++i)
            mChairs.push_back(new TChair("", TPoint(at.x - 30, at.y + 30 * i), eNoColor, true, i + 1));
        SetSeatRange(first, end);
        SetBoundingBox(TRect(at.x - 40, at.y + 30 * first - 15, at.x + 20, at.y + 30 * end - 15));
        SetStandLocation(TPoint(at.x + 30, at.y + 30 * first));
    }
};

TEST_F(GameInputTest, ClicksGoToStationsInTheirOrder)
{
    Play();
    TGameData* d = Data();
    TTable* first = AddTable(0, 2, TRect(300, 300, 380, 360));
    TTable* second = AddTable(1, 2, TRect(340, 320, 420, 380));
    d->mTicketStation.SetHitBox(TRect(330, 100, 390, 310));
    const int clicks = TCursor::GetInstance()->GetClicks();
    // The later table of the list takes a click both cover; a table wins
    // over the ticket station.
    Down(TPoint(350, 330));
    Up(TPoint(350, 330));
    ASSERT_EQ(d->mZel->GetQueue().size(), 1u);
    EXPECT_EQ(d->mZel->GetQueue().back().station, second);
    EXPECT_EQ(TCursor::GetInstance()->GetClicks(), clicks + 1);
    Down(TPoint(350, 305));
    EXPECT_EQ(d->mZel->GetQueue().back().station, first);
    Down(TPoint(350, 200));
    EXPECT_EQ(d->mZel->GetQueue().back().station, &d->mTicketStation);
    d->mTicketStation.SetHitBox(TRect(600, 100, 650, 140));
    // A counter slot only while its food is ready, and after the stations.
    TFoodStation* slot = d->mFoodStations.front();
    const TPoint s = slot->GetPosition();
    Down(s);
    EXPECT_EQ(d->mZel->GetQueue().size(), 3u);
    slot->PlaceOrder(0);
    for (int i = 0; i < 300 && !slot->IsOrderReady(); ++i)
        slot->Update(0.016f, nullptr);
    Down(s);
    EXPECT_EQ(d->mZel->GetQueue().size(), 4u);
    EXPECT_EQ(d->mZel->GetQueue().back().station, slot);
    d->mTicketStation.SetHitBox(TRect(s.x - 5, s.y - 5, s.x + 5, s.y + 5));
    Down(s);
    EXPECT_EQ(d->mZel->GetQueue().back().station, &d->mTicketStation);
    // Nothing there: nothing queued.
    Down(TPoint(700, 560));
    EXPECT_EQ(d->mZel->GetQueue().size(), 5u);

    // The cursor over them.
    Move(TPoint(350, 330));
    EXPECT_EQ(TCursor::GetInstance()->GetState(), TCursor::kPoint);
    Move(TPoint(700, 560));
    EXPECT_EQ(TCursor::GetInstance()->GetState(), TCursor::kArrow);
    TParty* p = LineGroup(0);
    Move(At(p));
    EXPECT_EQ(TCursor::GetInstance()->GetState(), TCursor::kOpenHand);
}

TEST_F(GameInputTest, ADropOnATableSeatsTheGroup)
{
    Play();
    TGameData* d = Data();
    TTable* table = AddTable(0, 4, TRect(400, 300, 480, 360));
    TParty* p = LineGroup(3);
    TParty* behind = LineGroup(4);
    const TPoint home = p->GetLocation();
    Down(At(p));
    EXPECT_EQ(d->mDragFlag, 1);
    EXPECT_EQ(d->mGrabOffset, TPoint(At(p).x - home.x, At(p).y - home.y));
    EXPECT_EQ(TCursor::GetInstance()->GetState(), TCursor::kGrab);
    // Over the widened box, and on to the table.
    Move(TPoint(395, 290));
    EXPECT_EQ(d->mTriedStation, table);
    EXPECT_TRUE(p->IsPickingSeats());
    const int seats = Plays("audio/sfx/sfx_seat_people_snd.ogg");
    Up(TPoint(395, 290));
    EXPECT_EQ(table->GetParty(), p);
    EXPECT_EQ(p->GetState(), eDeciding);
    EXPECT_EQ(Plays("audio/sfx/sfx_seat_people_snd.ogg"), seats + 1);
    EXPECT_EQ(d->mWaitingGroups.size(), 1u);
    EXPECT_EQ(d->mDraggedParty, nullptr);
    EXPECT_EQ(d->mTriedStation, nullptr);
    EXPECT_FALSE(Captured());
    // The line closes up.
    EXPECT_EQ(behind->GetLocation(), TPoint(60, 500));
}

TEST_F(GameInputTest, RefusedDropsSendTheGroupBack)
{
    Play();
    TGameData* d = Data();
    TTable* small = AddTable(0, 2, TRect(300, 300, 360, 340));
    TTable* taken = AddTable(1, 4, TRect(420, 300, 500, 340));
    TTable* dirty = AddTable(2, 4, TRect(560, 300, 640, 340));
    taken->AdoptParty(new TParty(9, 2), Game()->GetScoreManager());
    TParty* leaving = new TParty(10, 2);
    dirty->AdoptParty(leaving, Game()->GetScoreManager());
    dirty->ClearCheck();
    leaving->SetState(eLeaving, 0);
    Turn();
    ASSERT_TRUE(dirty->HasDirtyPlates());
    ASSERT_EQ(dirty->GetParty(), nullptr);

    d->mTutorial.SetActive(true);
    d->mTutorial.SetStep(eTutorialGroupSeated, -1);
    TParty* p = LineGroup(1, 3);
    const TPoint home = p->GetLocation();
    for (TPoint over : {TPoint(330, 320), TPoint(460, 320), TPoint(600, 320), TPoint(400, 450)}) {
        Down(At(p));
        ASSERT_EQ(d->mDraggedParty, p);
        Move(over);
        EXPECT_EQ(d->mTriedStation, nullptr) << over.x;
        Up(over);
        EXPECT_EQ(p->GetLocation(), home) << over.x;
        EXPECT_FALSE(p->IsPickingSeats());
    }
    // Each drop that seated nobody stepped the tutorial back.
    EXPECT_EQ(d->mTutorial.GetReverts(), 4);
    EXPECT_EQ(small->GetParty(), nullptr);

    // Dragged off a table it was tried on: the table is free again.
    d->mTutorial.SetActive(false);
    TParty* two = LineGroup(2, 2);
    Down(At(two));
    Move(TPoint(330, 320));
    EXPECT_EQ(small->GetTriedOutParty(), two);
    Move(TPoint(250, 450));
    EXPECT_EQ(small->GetTriedOutParty(), nullptr);
    Up(TPoint(250, 450));
    EXPECT_EQ(two->GetLocation(), TPoint(60, 460));
}

TEST_F(GameInputTest, TheBench)
{
    Play();
    TGameData* d = Data();
    d->mBench.SetPresent(true);
    const TRect bench = d->mBench.BoundingBox();
    const TPoint on((bench.left + bench.right) / 2, (bench.top + bench.bottom) / 2);
    TTable* table = AddTable(0, 4, TRect(400, 300, 480, 360));

    // From the line: the configured heart boost.
    TParty* p = LineGroup(0, 2);
    Down(At(p));
    Move(TPoint(430, 320));
    ASSERT_EQ(table->GetTriedOutParty(), p);
    // Straight from a table to the bench: off the table first.
    Move(on);
    EXPECT_TRUE(p->IsOnBench());
    EXPECT_EQ(table->GetTriedOutParty(), nullptr);
    EXPECT_EQ(d->mTriedStation, nullptr);
    Up(on);
    EXPECT_TRUE(p->IsOnBench());
    EXPECT_TRUE(d->mBench.IsOccupied());
    EXPECT_EQ(p->GetHearts(), 6 + d->mBenchHeartBoost);
    EXPECT_GT(d->mBenchHeartBoost, 0);

    // Picked up from the bench by its grab offset, and back: no boost.
    const int hearts = p->GetHearts();
    Down(At(p));
    ASSERT_EQ(d->mDraggedParty, p);
    EXPECT_TRUE(d->mDraggedFromBench);
    EXPECT_EQ(d->mGrabOffset, TPoint(0, -50));
    Move(TPoint(700, 560));
    EXPECT_FALSE(d->mBench.IsOccupied());
    Up(TPoint(700, 560));
    EXPECT_TRUE(p->IsOnBench());
    EXPECT_EQ(p->GetHearts(), hearts);

    // From the bench straight onto a table: the bench is free.
    Down(At(p));
    Move(TPoint(430, 320));
    EXPECT_FALSE(p->IsOnBench());
    EXPECT_FALSE(d->mBench.IsOccupied());
    Up(TPoint(430, 320));
    EXPECT_EQ(table->GetParty(), p);
    EXPECT_FALSE(d->mBench.IsOccupied());

    // Seven are too many for it.
    TParty* seven = LineGroup(1, 7);
    Down(At(seven));
    Move(on);
    EXPECT_FALSE(seven->IsOnBench());
    Up(on);
    EXPECT_FALSE(seven->IsOnBench());
    EXPECT_EQ(seven->GetLocation(), TPoint(60, 500));

    // A group in the line over one on the bench is picked up first.
    TParty* sitting = LineGroup(2, 2);
    ASSERT_TRUE(sitting->SitOnBench(&d->mBench, 0, 1.0f));
    TParty* over = LineGroup(3, 1);
    over->SetInLine(At(sitting), false);
    Down(At(sitting));
    EXPECT_EQ(d->mDraggedParty, over);
    Up(TPoint(700, 560));
}

TEST_F(GameInputTest, ADropOnABarSegment)
{
    Play();
    TGameData* d = Data();
    TBar* bar = new TBar(8, nullptr, TPoint(600, 250));
    Segment* segment = new Segment(100, 0, 8, TPoint(600, 250));
    bar->AddStation(segment);
    d->mBar = bar;
    Game()->BuildStationList();
    EXPECT_EQ(d->mEatingStations.front(), segment);
    EXPECT_EQ(d->mStations.back(), segment);
    TParty* p = LineGroup(0, 3);
    Down(At(p));
    Move(TPoint(580, 320));
    EXPECT_EQ(d->mTriedStation, segment);
    Up(TPoint(580, 320));
    EXPECT_EQ(segment->GetParty(), p);
    Down(TPoint(580, 300));
    EXPECT_EQ(d->mZel->GetQueue().back().station, segment);
}

TEST_F(GameInputTest, OnlyTheFirstEightCanBePickedUp)
{
    Play();
    TGameData* d = Data();
    std::vector<TParty*> line;
    for (int i = 0; i < 9; ++i)
        line.push_back(LineGroup(i, 1));
    Down(At(line[8]));
    EXPECT_EQ(d->mDragFlag, 0);
    Move(At(line[8]));
    EXPECT_STRNE(line[8]->GetCustomers().front()->GetClip().c_str(), "StandRollover");
    Move(At(line[7]));
    EXPECT_STREQ(line[7]->GetCustomers().front()->GetClip().c_str(), "StandRollover");
    Down(At(line[7]));
    EXPECT_EQ(d->mDraggedParty, line[7]);
    Up(TPoint(700, 560));
}

TEST_F(GameInputTest, PauseKeysEndTheDragFirst)
{
    Play();
    TGameData* d = Data();
    AddTable(0, 4, TRect(400, 300, 480, 360));
    TParty* p = LineGroup(0);
    const TPoint home = p->GetLocation();
    for (int key : {int('P'), TEvent::kEscape}) {
        Down(At(p));
        Move(TPoint(430, 320));
        ASSERT_TRUE(p->IsPickingSeats());
        // The tick gives the game window the keys' focus again.
        Turn();
        Key(key);
        EXPECT_EQ(d->mDragFlag, 0);
        EXPECT_EQ(d->mDraggedParty, nullptr);
        EXPECT_EQ(p->GetLocation(), home);
        EXPECT_FALSE(p->IsPickingSeats());
        EXPECT_FALSE(Captured());
        EXPECT_EQ(TopName(), str("scripts/pause.lua"));
        EXPECT_TRUE(mSettings->GetGameClock()->IsPaused());
        ASSERT_TRUE(Click("resume"));
        Turn();
        ASSERT_EQ(TopName(), str("scripts/game.lua"));
    }
    Turn();
    Key('X');
    EXPECT_EQ(TopName(), str("scripts/game.lua"));
}

TEST_F(GameInputTest, ADialogDuringADragEndsIt)
{
    // The deactivation pause.
    Play();
    TGameData* d = Data();
    AddTable(0, 4, TRect(400, 300, 480, 360));
    TParty* p = LineGroup(0);
    const TPoint home = p->GetLocation();
    Down(At(p));
    Move(TPoint(430, 320));
    mManager->PostWindowMessage(new TMessage(TMessage::kPauseGame, "", nullptr));
    Turn();
    ASSERT_EQ(TopName(), str("scripts/pause.lua"));
    EXPECT_EQ(d->mDragFlag, 0);
    EXPECT_EQ(d->mDraggedParty, nullptr);
    EXPECT_EQ(p->GetLocation(), home);
    EXPECT_FALSE(Captured());
}

TEST_F(GameInputTest, AnEndlessGameOverDuringADragAndTheRestart)
{
    mSettings->SetCurrentGameMode(TSettings::kEndlessMode);
    mSettings->PlayedEndlessTutorial();
    OpenGame();
    StartPlaying();
    TGameData* d = Data();
    d->mLives = 1;
    AddTable(0, 4, TRect(400, 300, 480, 360));
    TParty* p = LineGroup(0);
    TParty* ditching = LineGroup(1);
    ditching->LoseHeart(5, -1, nullptr);
    ditching->TriggerNoiseReaction(TPoint(0, 0));
    Down(At(p));
    Move(TPoint(430, 320));
    ASSERT_EQ(d->mDragFlag, 1);
    // The second group's walk-out ends the game over the drag.
    Turn();
    ASSERT_EQ(State(), TGame::kLevelOver);
    EXPECT_EQ(d->mDragFlag, 0);
    EXPECT_EQ(d->mDraggedParty, nullptr);
    EXPECT_FALSE(Captured());
    EXPECT_EQ(p->GetLocation(), TPoint(60, 500));

    // Tried again: the new level starts without a drag, and moves are safe.
    d->mDragFlag = 1;
    WaitForRestart();
    EXPECT_EQ(Data()->mDragFlag, 0);
    Move(TPoint(300, 300));
    Up(TPoint(300, 300));
}

} // namespace
