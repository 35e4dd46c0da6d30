// The play tick: its order, walk-outs at tables and in the line, a dragged
// group walking out, the ninth group, the line's places and the wave.

#include "floorgamefixture.h"

#include "control/game.h"
#include "control/gamedata.h"

#include "floor/noisering.h"

#include <vector>

namespace {

using floorgametest::FloorGameTest;

using GameTickTest = FloorGameTest;

// A waiting group with one heart left that loses it on its next update.
void WalksOutNext(TParty* p)
{
    p->LoseHeart(5, -1, nullptr);
    p->TriggerNoiseReaction(TPoint(0, 0));
}

TEST_F(GameTickTest, StepsRunInTheirOrder)
{
    Play();
    std::vector<int> marks;
    Game()->SetStepMarks([&](int step) { marks.push_back(step); });
    Turn();
    std::vector<int> expected;
    for (int i = 1; i <= 21; ++i)
        expected.push_back(i);
    EXPECT_EQ(marks, expected);
    // Outside play the steps do not run.
    marks.clear();
    Data()->mGameState = TGame::kBrightening;
    Turn();
    EXPECT_TRUE(marks.empty());
    Game()->SetStepMarks(nullptr);
}

TEST_F(GameTickTest, TablesWalkOutBeforeTheLine)
{
    Play();
    TGameData* d = Data();
    TTable* table = AddTable(0, 2, TRect(400, 300, 460, 340));
    TParty* seated = new TParty(4, 2);
    table->AdoptParty(seated, Game()->GetScoreManager());
    seated->SetState(eDitching, 0);
    TParty* waiting = LineGroup(7);
    WalksOutNext(waiting);
    const int ditches = Plays("audio/sfx/customer_ditch.ogg");
    Turn();
    EXPECT_EQ(d->mLostGroups, str("4; 7"));
    EXPECT_EQ(table->GetParty(), nullptr);
    EXPECT_TRUE(d->mWaitingGroups.empty());
    EXPECT_EQ(Game()->GetScoreManager()->GetPenalties(), 2);
    EXPECT_EQ(Plays("audio/sfx/customer_ditch.ogg"), ditches + 2);
    // A group leaving after paying is no walk-out.
    TParty* paid = new TParty(5, 2);
    table->AdoptParty(paid, Game()->GetScoreManager());
    paid->SetState(eLeaving, 0);
    Turn();
    EXPECT_EQ(d->mLostGroups, str("4; 7"));
}

TEST_F(GameTickTest, ADraggedGroupThatWalksOutEndsTheDrag)
{
    Play();
    TGameData* d = Data();
    TTable* table = AddTable(0, 2, TRect(400, 300, 460, 340));
    TParty* p = LineGroup(0);
    Down(At(p));
    ASSERT_EQ(d->mDraggedParty, p);
    ASSERT_TRUE(Captured());
    Move(TPoint(430, 320));
    ASSERT_EQ(d->mTriedStation, table);
    ASSERT_EQ(table->GetTriedOutParty(), p);
    WalksOutNext(p);
    Turn();
    EXPECT_EQ(d->mDraggedParty, nullptr);
    EXPECT_EQ(d->mDragFlag, 0);
    EXPECT_FALSE(Captured());
    EXPECT_EQ(d->mTriedStation, nullptr);
    EXPECT_EQ(table->GetTriedOutParty(), nullptr);
    EXPECT_TRUE(d->mWaitingGroups.empty());
    // The next move finds no drag.
    Move(TPoint(300, 300));
    Up(TPoint(300, 300));
}

TEST_F(GameTickTest, TheNinthGroupStandsStill)
{
    Play();
    std::vector<TParty*> line;
    for (int i = 0; i < 9; ++i)
        line.push_back(LineGroup(i));
    for (int i = 0; i < 10; ++i)
        Turn();
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(line[i]->GetTimeInState(), 0.16f, 1e-4f) << i;
    EXPECT_EQ(line[8]->GetTimeInState(), 0);
    // Once one ahead has gone, it moves up and its patience runs.
    WalksOutNext(line[2]);
    Turn();
    EXPECT_EQ(line[8]->GetTimeInState(), 0);
    Turn();
    EXPECT_NEAR(line[8]->GetTimeInState(), 0.016f, 1e-5f);
    EXPECT_EQ(line[8]->GetLocation(), TPoint(60, 500 - 7 * 40));
}

TEST_F(GameTickTest, TheLineClosesUpAroundTheBench)
{
    Play();
    TGameData* d = Data();
    d->mBench.SetPresent(true);
    TParty* a = LineGroup(0);
    TParty* b = LineGroup(1);
    TParty* c = LineGroup(2);
    EXPECT_EQ(b->GetLocation(), TPoint(60, 460));
    ASSERT_TRUE(b->SitOnBench(&d->mBench, 0, 1.0f));
    Game()->AdjustQueue();
    EXPECT_EQ(a->GetLocation(), TPoint(60, 500));
    EXPECT_EQ(c->GetLocation(), TPoint(60, 460));

    // The wave: a quarter of a second apart, counting the dragged group.
    Down(At(a));
    ASSERT_EQ(d->mDraggedParty, a);
    Game()->StartWave();
    EXPECT_FALSE(a->IsWaving());
    EXPECT_TRUE(b->IsWaving());
    EXPECT_TRUE(c->IsWaving());
    for (int i = 0; i < 16; ++i)
        Turn();
    // b's wave began after 0.25 s, c's waits for 0.5 s.
    EXPECT_STREQ(b->GetCustomers().front()->GetClip().c_str(), "StandRollover");
    EXPECT_STREQ(c->GetCustomers().front()->GetClip().c_str(), "Stand");
    Up(TPoint(700, 100));
}

TEST_F(GameTickTest, ArrivalsJoinTheLine)
{
    Play();
    TGameData* d = Data();
    d->mLevelManager->SetSchedule({{0.5f, "old", "rb"}, {1.0f, "family_small", "rbg"}}, 0);
    d->mLevelManager->SetClosed(false);
    const int turns = TurnsUntil([&] { return !d->mWaitingGroups.empty(); });
    EXPECT_EQ(turns, StepsPast(0.5f));
    TParty* first = d->mWaitingGroups.front();
    EXPECT_EQ(first->GetID(), 0);
    EXPECT_EQ(first->GetNumCustomers(), 2);
    EXPECT_EQ(first->GetLocation(), TPoint(60, 500));
    EXPECT_EQ(first->GetCustomers().back()->GetColor(), eRed);
    EXPECT_EQ(first->GetCustomers().front()->GetColor(), eBlue);
    EXPECT_STREQ(first->GetDefinition().graphicName, "old_male");
    EXPECT_EQ(Plays("audio/sfx/sfx_party_arrive_1_snd.ogg"), 1);
    EXPECT_GT(TurnsUntil([&] { return d->mWaitingGroups.size() == 2; }), 0);
    TParty* family = d->mWaitingGroups.back();
    EXPECT_TRUE(family->WantsHighChair());
    EXPECT_EQ(family->GetLocation(), TPoint(60, 460));
}

} // namespace
