// The eating station's service: hit tests, the arrival rules, one group
// served tick by tick, and a group that walks out. The station runs on the
// headless GL platform so that the spill art loads from the assets.

#include "qmlib/gl/glfixture.h"

#include "control/scoremanager.h"
#include "control/tutorial.h"

#include "floor/chair.h"
#include "floor/eatingstation.h"
#include "floor/foodstation.h"
#include "floor/noisering.h"
#include "floor/party.h"
#include "floor/zel.h"

#include <cstdlib>
#include <list>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Stations are deleted through their own classes only.
static_assert(!std::is_destructible<IStation>::value, "IStation's destructor is protected");
// Deleting a derived station through an IStation pointer would be undefined behaviour without a
// virtual destructor. The protected destructor turns such a delete into a compile error, and this
// pair of asserts keeps both halves of that arrangement.
static_assert(!std::has_virtual_destructor<IStation>::value, "IStation has no virtual destructor");

// Handed to the station on each tick and charged when a group walks out. It is negative because it
// is added to the score: 1000 becomes 500 in the walk-out test.
const int kPenalty = -500;

// A table whose chairs the test places (their set-up from art comes later).
class TestStation : public TEatingStation {
public:
    // The places set here are all different, so a test can tell from a coordinate which of them
    // the station used: (400, 280) is the check mark, (400, 300) the group and (410, 250) the
    // noise.
    TestStation(int number, int seats) : TEatingStation(number, seats, true, TPoint(400, 300))
    {
        // With four seats the chairs stand at (380, 290), (400, 295), (420, 300) and (440, 305).
        // The closest-chair checks rely on these numbers.
        for (int i = 0; i < seats; ++i)
            mChairs.push_back(new TChair("", TPoint(380 + 20 * i, 290 + 5 * i), eNoColor, i < seats / 2, i + 1));
        // The end of the range is exclusive: 0 and 4 take in chairs 0 to 3, and equal ends leave
        // no chair at all.
        SetSeatRange(0, seats);
        SetBoundingBox(TRect(360, 260, 440, 330));
        SetStandLocation(TPoint(400, 260));
        SetCheckMarkLocation(TPoint(400, 280));
        SetSpillLocation(TPoint(400, 360));
        SetNoiseLocation(TPoint(410, 250));
    }
};

// Holds one table, one Zel and the lists that the game would pass to the station's update. Tests
// may replace station and zel, as long as the pointers stay valid or null for TearDown.
class EatingStationTest : public gltest::GLTest {
protected:
    void SetUp() override
    {
        // When the platform can't start, the base class skips or fails, and nothing is created.
        // Both pointers are then still null, and TearDown can delete them without harm.
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A fixed seed gives code that draws from rand the same sequence on each run.
        std::srand(7);
        zel = new TZel(nullptr);
        station = new TestStation(1, 4);
    }
    void TearDown() override
    {
        // The game objects go before the base class shuts the platform down. Food slots are raw
        // pointers in a list, so they are deleted one by one; a test that adds a slot leaves it to
        // this loop.
        delete station;
        delete zel;
        for (TFoodStation* slot : slots)
            delete slot;
        GLTest::TearDown();
    }

    // Seats a group of the given size in a state.
    TParty* Seat(int count, eCustomerStates state)
    {
        // The group passes to the station through AdoptParty, and the tests never delete it
        // themselves. The pointer returned is for use while the group sits at the table.
        TParty* party = new TParty(3, count);
        party->SetLocation(TPoint(400, 300));
        party->SetNoiseLocation(TPoint(410, 250));
        station->AdoptParty(party, &score);
        for (int i = 0; i < count; ++i)
            station->OccupyChair(i, true);
        // The state is set last, once the group is at the table and its chairs, from 0 up to its
        // size, are taken.
        party->SetState(state, 0);
        return party;
    }
    bool Tick(bool spillsPossible = true)
    {
        // One step of 16 ms. The result is passed on because the station answers false on the tick
        // in which a group walks out.
        return station->Update(0.016f, zel, &slots, &score, &tutorial, &rings, spillsPossible, false, kPenalty);
    }
    // Lays a spill: a meal past its half with a spill that succeeds.
    void Spill()
    {
        // A spill can't be laid directly, so this plays a meal up to the point where it happens.
        // With a group at the table its state is borrowed and put back afterwards; its time in
        // that state starts again from 0.
        TParty* party = station->GetParty();
        const bool had = party != nullptr;
        if (!had)
            party = Seat(2, eEating);
        const eCustomerStates state = party->GetState();
        party->SetState(eEating, 0);
        party->SetSpillResult(true);
        // The spill comes once the meal is past half.
        while (party->GetStagePercent() <= 0.5f)
            Tick();
        // The spill is there as soon as the loop ends, so it comes in the very tick that passes
        // the half.
        ASSERT_TRUE(station->HasSpill());
        party->SetState(state, 0);
        if (!had) {
            // The group leaves (it has no figures, so at once).
            party->SetState(eLeaving, 0);
            // This tick removes the helper group. The spill belongs to the table and stays behind,
            // which gives an empty table with a spill.
            Tick();
        }
    }
    // Lists the actions in the order they were scored. A penalty would show up as -1, so comparing
    // the whole list also proves that none was charged.
    std::vector<int> Actions() const
    {
        std::vector<int> out;
        for (const TScoreManager::TRecord& r : score.GetRecords())
            out.push_back(r.action);
        return out;
    }

    TZel* zel = nullptr;
    TestStation* station = nullptr;
    TScoreManager score;
    TTutorial tutorial;
    std::list<TFoodStation*> slots;
    std::list<TNoiseRing> rings;
};

// ---- hit tests ----

TEST_F(EatingStationTest, HitTestFollowsTheTutorialStepAndTheGroupsState)
{
    // The key names the table a step is about: 1 is this table, 0 stands for another one, and -1
    // accepts any table.
    struct Case {
        const char* what;
        bool running;
        eTutorialActions step;
        int key;
        int party;  // -1 none, else the group's state
        bool hit;
    };
    const Case cases[] = {
        {"no tutorial, empty table", false, eTutorialGroupJoined, -1, -1, true},
        {"order step, ready group", true, eTutorialOrderTaken, 1, eReady, true},
        {"order step, any table", true, eTutorialOrderTaken, -1, eReady, true},
        {"order step, other table", true, eTutorialOrderTaken, 0, eReady, false},
        {"order step, group still deciding", true, eTutorialOrderTaken, 1, eDeciding, false},
        {"order step, no group", true, eTutorialOrderTaken, 1, -1, false},
        {"food step, group ordered", true, eTutorialFoodServed, 1, eOrdered, true},
        {"food step, group eating", true, eTutorialFoodServed, 1, eEating, false},
        {"check step, group wants it", true, eTutorialCheckCollected, 1, eCheck, true},
        {"check step, group ordered", true, eTutorialCheckCollected, 1, eOrdered, false},
        {"bussing step, empty table", true, eTutorialTableBussed, 1, -1, true},
        {"bussing step, a group sits", true, eTutorialTableBussed, 1, eCheckPaid, false},
        {"a step that is not the table's", true, eTutorialTicketsDropped, -1, eReady, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each row, so that no group from the row before is still sitting there.
        delete station;
        station = new TestStation(1, 4);
        if (c.party >= 0)
            Seat(2, static_cast<eCustomerStates>(c.party));
        tutorial.SetActive(c.running);
        tutorial.SetStep(c.step, c.key);
        // The 7 is a value HitTest doesn't give. Finding 0 afterwards shows that the part is
        // written on a miss as well as on a hit.
        int out = 7;
        EXPECT_EQ(station->HitTest(TPoint(400, 300), &tutorial, &out), c.hit);
        EXPECT_EQ(out, 0);
        // The same question without a place for the part: null is allowed and the answer must not
        // change.
        EXPECT_EQ(station->HitTest(TPoint(400, 300), &tutorial, nullptr), c.hit);
    }
}

TEST_F(EatingStationTest, HitTestTakesTheBordersAndTheSpill)
{
    // Borders of the box are inside.
    const TPoint inside[] = {{360, 260}, {440, 330}, {360, 330}, {440, 260}};
    // The four corners of the box, which spans x 360 to 440 and y 260 to 330. The points outside
    // are one pixel beyond each side: 359, 441, 259 and 331.
    for (const TPoint& p : inside)
        EXPECT_TRUE(station->HitTest(p, nullptr, nullptr)) << p.x << "," << p.y;
    const TPoint outside[] = {{359, 300}, {441, 300}, {400, 259}, {400, 331}};
    for (const TPoint& p : outside)
        EXPECT_FALSE(station->HitTest(p, nullptr, nullptr)) << p.x << "," << p.y;

    // The spill area counts only while a spill lies there, as hit part 1.
    const TRect spill = station->SpillBox();
    // Without its art the spill box would be empty and the points below would prove nothing, so
    // the test stops here.
    ASSERT_LT(spill.left, spill.right) << "the spill art did not load";
    // A corner of the spill box that lies outside the table's own box. Before the spill it misses,
    // so the later hit can come from the spill alone.
    const TPoint onSpill(spill.left, spill.bottom);
    int out = 7;
    EXPECT_FALSE(station->HitTest(onSpill, nullptr, &out));
    EXPECT_EQ(out, 0);
    Spill();
    EXPECT_TRUE(station->HitTest(onSpill, nullptr, &out));
    EXPECT_EQ(out, 1);
    EXPECT_TRUE(station->HitTest(onSpill, nullptr, nullptr));
    // A spill doesn't take over the table: a point in the table's box still reports part 0.
    EXPECT_TRUE(station->HitTest(TPoint(400, 300), nullptr, &out));
    EXPECT_EQ(out, 0);
    EXPECT_FALSE(station->HitTest(TPoint(spill.right + 1, spill.bottom), nullptr, &out));

    // Hit tests change nothing.
    EXPECT_TRUE(station->HasSpill());
    // The helper group in Spill left while it was eating and added no record either.
    EXPECT_TRUE(score.GetRecords().empty());
    EXPECT_EQ(station->GetParty(), nullptr);
}

// ---- arrival rules ----

TEST_F(EatingStationTest, ArrivalRulesInOrder)
{
    // What Zel carries on arrival. Two of these fill both hands, kFull with tickets and
    // kDishesFull with dishes; kDrink fills them too, with a ticket and a drink.
    enum Hands { kEmpty, kFull, kMop, kHighChair, kFood, kOtherFood, kDessert, kSnack, kDrink, kDishesFull };
    struct Case {
        const char* what;
        Hands hands;
        int party;  // -1 none, else the state
        bool dirty;
        bool spill;
        int wish;  // 0 none, 1 high chair, 2 clean-up, 3 snack
        int value;
        bool result;
        int action;  // scored, -1 none
        int tutorialAction;
        int newState;  // -1: unchanged or no group
    };
    // The first rule that fits wins and at most one thing happens per arrival. Ready group, full
    // hands: the order can't be taken, but if one hand holds a drink, the drink is served and the
    // group stays ready. A dessert group served with empty hands skips the dessert and pays, so it
    // goes straight to eCheckPaid.
    const Case cases[] = {
        {"spill visit with a mop", kMop, eEating, false, true, 0, 1, true, 8, -1, -1},
        {"spill visit without a mop", kEmpty, eEating, false, true, 0, 1, false, -1, -1, -1},
        {"empty table, dishes", kEmpty, -1, true, false, 0, 0, true, 4, 12, -1},
        {"empty table, dishes, hands full", kFull, -1, true, false, 0, 0, false, -1, -1, -1},
        {"empty table, mop before dishes", kMop, -1, true, true, 0, 0, true, 8, -1, -1},
        {"empty clean table", kEmpty, -1, false, false, 0, 0, false, -1, -1, -1},
        {"empty table, mop for the spill", kMop, -1, false, true, 0, 0, true, 8, -1, -1},
        {"leaving group, dishes", kEmpty, eCheckPaid, true, false, 0, 0, true, 4, 12, eCheckPaid},
        {"high chair for the baby", kHighChair, eDeciding, false, false, 1, 0, true, 0, -1, eDeciding},
        {"clean-up wish with a mop", kMop, eOrdered, false, true, 2, 0, true, 8, -1, eOrdered},
        {"order taken", kEmpty, eReady, false, false, 0, 0, true, 1, 9, eOrdered},
        {"order, hands full", kFull, eReady, false, false, 0, 0, false, -1, -1, eReady},
        {"order, hands full, a drink fits", kDrink, eReady, false, false, 0, 0, true, 6, -1, eReady},
        {"food served", kFood, eOrdered, false, false, 0, 0, true, 2, 10, eEating},
        {"another table's food", kOtherFood, eOrdered, false, false, 0, 0, false, -1, -1, eOrdered},
        {"dessert served", kDessert, eOrderDessert, false, false, 0, 0, true, 3, -1, eEatingDessert},
        {"no dessert: the check instead", kEmpty, eOrderDessert, false, false, 0, 0, true, 5, 11, eCheckPaid},
        {"no dessert, hands full", kFull, eOrderDessert, false, false, 0, 0, false, -1, -1, eOrderDessert},
        {"check collected", kEmpty, eCheck, false, false, 0, 0, true, 5, 11, eCheckPaid},
        {"check, hands full", kFull, eCheck, false, false, 0, 0, false, -1, -1, eCheck},
        {"check, full hands but a snack is wished", kDishesFull, eCheck, false, false, 3, 0, false, -1, -1, eCheck},
        {"snack wished and carried", kSnack, eEating, false, false, 3, 0, true, 7, -1, eEating},
        {"drink for an eating group", kDrink, eEating, false, false, 0, 0, true, 6, -1, eEating},
        {"mop, nothing else fits", kMop, eEating, false, true, 0, 0, true, 8, -1, eEating},
        {"nothing to do", kEmpty, eEating, false, false, 0, 0, false, -1, -1, eEating},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Table and Zel are both replaced, because hands, wishes, dishes and spills would
        // otherwise carry over into the next row.
        delete station;
        station = new TestStation(1, 4);
        delete zel;
        zel = new TZel(nullptr);
        score.StartLevel();
        tutorial.SetActive(false);
        // The spill comes first, while the table is empty, so the helper group is gone again
        // before the row's own group sits down with fresh wishes and drinks.
        if (c.spill)
            Spill();
        TParty* party = nullptr;
        // Clearing the check leaves the dishes. For a row without a group the payer then leaves in
        // one tick, and the dishes remain on the empty table.
        if (c.dirty) {
            Seat(2, eCheck);
            station->ClearCheck();
            if (c.party < 0) {
                station->GetParty()->SetState(eLeaving, 0);
                Tick();
            }
        }
        // The tutorial runs from here, so that only the arrival reports.
        tutorial.SetActive(true);
        // Events are emptied after the tutorial is switched on, so the list holds what the arrival
        // itself reports.
        tutorial.Reset();
        tutorial.SetStep(eTutorialGroupJoined, -1);
        if (c.party >= 0) {
            // A row with dishes keeps the group that left them; otherwise a new group of two sits
            // down. The state is then set in either case.
            party = station->GetParty() ? station->GetParty() : Seat(2, eDeciding);
            party->SetState(static_cast<eCustomerStates>(c.party), 0);
            if (c.wish == 1)
                party->SetWantsHighChair(true, eGreen);
            if (c.wish == 2)
                party->SetCleanupWish(true);
            if (c.wish == 3)
                party->SetSnackWish(true);
        }
        switch (c.hands) {
        case kFull:
            zel->PickupItem(eOrderTicket, 5, 0);
            zel->PickupItem(eOrderTicket, 6, 0);
            break;
        case kMop: zel->PickupItem(eMop, 0, 2000); break;
        case kHighChair: zel->PickupItem(eHighChair, 0, 1500); break;
        // For food the number is the table it is meant for: 1 is this table, and the 2 in the next
        // case has to be refused.
        case kFood: zel->PickupItem(eFood, 1, 0); break;
        case kOtherFood: zel->PickupItem(eFood, 2, 0); break;
        case kDessert: zel->PickupItem(eDessert, 0, 0); break;
        case kSnack: zel->PickupItem(eSnackItem, 0, 0); break;
        // The ticket takes one hand and the drink the other. This is what separates "hands full"
        // from "hands full, but something in them can be given".
        case kDrink:
            zel->PickupItem(eOrderTicket, 5, 0);
            zel->PickupItem(eDrink, 3, 0);
            break;
        case kDishesFull:
            zel->PickupItem(eDirtyDishes, 5, 0);
            zel->PickupItem(eDirtyDishes, 6, 0);
            break;
        case kEmpty: break;
        }
        // Laying the spill and the dishes may have scored. Starting the level again empties the
        // records, so the arrival's own action is the only one counted.
        score.StartLevel();
        const bool hadSpill = station->HasSpill();

        // The value is the hit part: 1 sends Zel to the spill, where she mops or does nothing, and
        // 0 sends her to the table with all its rules.
        EXPECT_EQ(station->ArrivedAtStation(zel, &score, &tutorial, c.value), c.result);

        const std::vector<int> actions = Actions();
        if (c.action < 0) {
            EXPECT_TRUE(actions.empty());
        } else {
            // The count is asserted before the first record is read, since an empty list has no
            // element 0.
            ASSERT_EQ(actions.size(), 1u);
            EXPECT_EQ(actions[0], c.action);
            // Points appear at the check mark, (400, 280), whichever action was scored.
            EXPECT_EQ(score.GetRecords()[0].x, 400.0f);
            EXPECT_EQ(score.GetRecords()[0].y, 280.0f);
        }
        const auto& events = tutorial.GetEvents();
        if (c.tutorialAction < 0) {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].first, c.tutorialAction);
            // The event's second number is the table.
            EXPECT_EQ(events[0].second, 1);
        }
        // Rows with an empty table have no group to ask, so both the expected state and the
        // pointer are tested.
        if (c.newState >= 0 && station->GetParty()) {
            EXPECT_EQ(station->GetParty()->GetState(), c.newState);
        }
        if (c.action == 8) {
            EXPECT_FALSE(station->HasSpill());
            // Mopping uses the mop up. In the rows with another action or none, the spill has to
            // be just as it was before.
            EXPECT_FALSE(zel->CarryingItem(eMop, -1));
        } else {
            EXPECT_EQ(station->HasSpill(), hadSpill);
        }
        if (c.action == 4) {
            // Bussing moves the dishes into a hand under the table's number and clears the plates
            // from the table in one step.
            EXPECT_TRUE(zel->CarryingItem(eDirtyDishes, 1));
            EXPECT_FALSE(station->HasDirtyPlates());
        }
        if (c.action == 1) {
            EXPECT_TRUE(zel->CarryingItem(eOrderTicket, 1));
        }
        if (c.action == 0) {
            // The baby sits on the middle seat; the group got patience and a heart.
            EXPECT_TRUE(station->GetChair(2)->HasHighChair());
            // With four seats the middle is index 2, which is free here because the group of two
            // sits on 0 and 1.
            EXPECT_EQ(station->GetChair(2)->GetBabyColor(), eGreen);
            EXPECT_FLOAT_EQ(party->GetDefinition().states[eReady].madTime, TCustomerDef().states[eReady].madTime * 1.5f);
            EXPECT_FALSE(party->WantsHighChair());
        }
        if (c.action == 6) {
            // The group was seated for this row, so 1 means this drink was counted exactly once.
            EXPECT_EQ(party->GetDrinksTaken(), 1);
        }
        if (c.action == 7) {
            EXPECT_EQ(party->GetSnacksDelivered(), 1);
        }
    }
}

// ---- seats ----

TEST_F(EatingStationTest, SeatRunsAndTheClosestChair)
{
    // In the string, x is a taken seat. The result is the first run of taken seats with an
    // exclusive end: "-xx-" gives 1 and 3, and "-x-x" stops at the gap and gives 1 and 2. An empty
    // table gives -1 and 4.
    struct Case {
        const char* occupied;
        int min, max;
    };
    const Case cases[] = {
        {"----", -1, 4}, {"x---", 0, 1}, {"-xx-", 1, 3}, {"-x-x", 1, 2}, {"xxxx", 0, 4}, {"---x", 3, 4},
    };
    for (const Case& c : cases) {
        // All four chairs are written for each row, so seats taken in the row before are freed.
        for (int i = 0; i < 4; ++i)
            station->OccupyChair(i, c.occupied[i] == 'x');
        EXPECT_EQ(station->GetMinOccupiedSeat(), c.min) << c.occupied;
        EXPECT_EQ(station->GetMaxOccupiedSeat(), c.max) << c.occupied;
    }
    station->OccupyChair(9, true);  // outside: ignored
    // An index past the last chair gives the point (0, 0) rather than failing, and the second
    // argument may be null.
    EXPECT_EQ(station->GetChairLocation(9, nullptr), TPoint(0, 0));

    // Chairs stand at x 380, 400, 420, 440; a tie keeps the earlier chair.
    EXPECT_EQ(station->GetClosestChair(TPoint(381, 290)), 0);
    EXPECT_EQ(station->GetClosestChair(TPoint(441, 305)), 3);
    EXPECT_EQ(station->GetClosestChair(TPoint(390, 292)), 0);
    // Chair 0 is still the nearest to this point, but it is now outside the range, so the search
    // answers with chair 2.
    station->SetSeatRange(2, 4);
    EXPECT_EQ(station->GetClosestChair(TPoint(381, 290)), 2);
    station->SetSeatRange(2, 2);
    // An empty range has no closest chair. Callers have to expect -1 and must not use it as an
    // index.
    EXPECT_EQ(station->GetClosestChair(TPoint(381, 290)), -1);
}

TEST_F(EatingStationTest, HighChairTakesTheMiddleSeat)
{
    TParty* party = Seat(3, eDeciding);  // chairs 0, 1, 2
    party->SetWantsHighChair(true, eBlue);
    // Seats 2 and 3 get different colours, chains and occupancy, so that the move below can be
    // seen in each value.
    station->GetChair(2)->SetState(eRed, 1, true);
    station->GetChair(3)->SetState(eYellow, 0, false);
    EXPECT_TRUE(station->NeedsHighChair());

    station->PlaceHighChair(eBlue);

    // The middle seat's state moved to the free seat 3; seat 2 has the chair.
    EXPECT_TRUE(station->GetChair(2)->HasHighChair());
    EXPECT_EQ(station->GetChair(2)->GetBabyColor(), eBlue);
    EXPECT_FALSE(station->GetChair(2)->IsOccupied());
    // The two seats trade places: yellow and free arrive at seat 2, red, chain 1 and occupied at
    // seat 3. The guest who sat in the middle loses nothing.
    EXPECT_EQ(station->GetChair(2)->GetColor(), eYellow);
    EXPECT_TRUE(station->GetChair(3)->IsOccupied());
    EXPECT_EQ(station->GetChair(3)->GetColor(), eRed);
    EXPECT_EQ(station->GetChair(3)->GetChain(), 1);
    EXPECT_FALSE(station->GetChair(3)->HasHighChair());

    // A full table has no seat for it.
    delete station;
    station = new TestStation(1, 2);
    party = Seat(2, eDeciding);
    party->SetWantsHighChair(true, eBlue);
    // The wish is still set, yet the table reports no need, because both seats are taken. Placing
    // the chair anyway changes nothing, so a caller needs no check of its own.
    EXPECT_FALSE(station->NeedsHighChair());
    station->PlaceHighChair(eBlue);
    EXPECT_FALSE(station->GetChair(1)->HasHighChair());
}

// ---- one group, tick by tick ----

TEST_F(EatingStationTest, OneGroupServedOnFixedTicks)
{
    TFoodStation* slot = new TFoodStation(2.0f, 10.0f, TPoint(440, 148));
    // From here on the fixture's TearDown deletes the slot.
    slots.push_back(slot);
    TParty* party = Seat(2, eDeciding);
    // While a group with coloured seats sits here, no chair shows its chain flag, free ones
    // included. The flags return once the group has gone.
    EXPECT_TRUE(party->SeatsColored());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(station->GetChair(i)->ShowsChainFlag());

    // Reading the menu: the group is updated every tick, nothing else.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(Tick());
    // Ten ticks of 0.016 s make 0.16 s; the tolerance covers the rounding of the added floats.
    EXPECT_NEAR(party->GetTimeInState(), 0.16f, 1e-4f);

    // The order.
    party->SetState(eReady, 0);
    ASSERT_TRUE(station->ArrivedAtStation(zel, &score, &tutorial, 0));
    EXPECT_EQ(party->GetState(), eOrdered);
    // DropItem answers with the number of the item it took, here table 1. Dropping the ticket
    // frees the hand that held it.
    ASSERT_EQ(zel->DropItem(eOrderTicket, 1, nullptr), 1);

    // The food cooks; once ready and queued, the table knows it is coming.
    slot->PlaceOrder(1);
    // 120 ticks are 1.92 s, just short of the 2 s of cooking. The ten ticks after that bring it to
    // 2.08 s and the food is ready.
    for (int i = 0; i < 120; ++i) {
        slot->Update(0.016f, &tutorial);
        Tick();
    }
    EXPECT_TRUE(slot->IsCooking());
    for (int i = 0; i < 10; ++i)
        slot->Update(0.016f, &tutorial);
    EXPECT_TRUE(slot->IsOrderReady());
    Tick();
    // Food that is ready doesn't count as coming by itself. Zel must also have its slot among her
    // destinations, which the next step adds.
    EXPECT_FALSE(station->IsFoodQueued());
    zel->AddDestination(slot, nullptr, nullptr, 0, -20);
    Tick();
    EXPECT_TRUE(station->IsFoodQueued());
    EXPECT_FALSE(station->IsFoodCarried());
    // Stands in for her walk to the slot: the order leaves it, her destinations are cleared and
    // the food is in her hand. The table's state then changes from queued to carried, never both.
    slot->CancelOrder();
    zel->Reset();
    zel->PickupItem(eFood, 1, 0);
    Tick();
    EXPECT_TRUE(station->IsFoodCarried());
    EXPECT_FALSE(station->IsFoodQueued());
    ASSERT_TRUE(station->ArrivedAtStation(zel, &score, &tutorial, 0));
    EXPECT_EQ(party->GetState(), eEating);
    Tick();
    // The flag is worked out in the update, so it takes a tick after serving until it is down.
    EXPECT_FALSE(station->IsFoodCarried());

    // The spill is rolled once, past half of the meal.
    party->SetSpillResult(false);
    // No roll may happen up to the half. The loop ends with the tick that passes it, in which the
    // roll is made; the extra tick below shows that it isn't made again.
    while (party->GetStagePercent() <= 0.5f) {
        ASSERT_EQ(party->GetSpillRolls(), 0);
        Tick();
    }
    Tick();
    EXPECT_EQ(party->GetSpillRolls(), 1);
    EXPECT_FALSE(station->HasSpill());

    // The check leaves dishes at the seats that were taken.
    party->SetState(eCheck, 0);
    ASSERT_TRUE(station->ArrivedAtStation(zel, &score, &tutorial, 0));
    EXPECT_EQ(party->GetState(), eCheckPaid);
    EXPECT_TRUE(station->HasDirtyPlates());
    // The group of two sat on chairs 0 and 1, so plates lie there and not at the free chair 2.
    EXPECT_TRUE(station->HasPlate(0));
    EXPECT_TRUE(station->HasPlate(1));
    EXPECT_FALSE(station->HasPlate(2));

    // Leaving after paying costs nothing and frees the chairs.
    party->SetState(eLeaving, 0);
    // A group that has paid leaves as a normal tick: the answer is true and no penalty is counted.
    // Compare eDitching in the walk-out test.
    EXPECT_TRUE(Tick());
    EXPECT_EQ(station->GetParty(), nullptr);
    EXPECT_EQ(score.GetPenalties(), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(station->GetChair(i)->IsOccupied());
        EXPECT_TRUE(station->GetChair(i)->ShowsChainFlag());
    }

    // The dishes outlive the group until they are bussed.
    EXPECT_TRUE(station->HasDirtyPlates());
    ASSERT_TRUE(station->ArrivedAtStation(zel, &score, &tutorial, 0));
    EXPECT_TRUE(zel->CarryingItem(eDirtyDishes, 1));
    EXPECT_FALSE(station->HasDirtyPlates());
    EXPECT_FALSE(station->HasPlate(0));
    // With the dishes gone, a further arrival at the empty table finds nothing to do and scores
    // nothing.
    EXPECT_FALSE(station->ArrivedAtStation(zel, &score, &tutorial, 0));

    // The complete score of one visit, in order. The refused arrival above adds no entry.
    EXPECT_EQ(Actions(), (std::vector<int>{TScoreManager::eOrderTaken, TScoreManager::eFoodServed,
                                           TScoreManager::eCheckCollected, TScoreManager::eTableBussed}));
    EXPECT_EQ(score.GetChecks(), 1);
}

TEST_F(EatingStationTest, SpillsNeedAMopStationAndComeOncePerMeal)
{
    TParty* party = Seat(2, eEating);
    party->SetSpillResult(true);
    // The flag is false for the whole first half, so the meal passes the point of its roll without
    // one.
    while (party->GetStagePercent() <= 0.5f)
        Tick(false);
    EXPECT_EQ(party->GetSpillRolls(), 0);
    EXPECT_FALSE(station->HasSpill());
    // The meal's one roll is spent even without a mop station.
    Tick(true);
    // The chance is used up even though nothing was rolled: allowing spills later in the same meal
    // doesn't bring it back.
    EXPECT_EQ(party->GetSpillRolls(), 0);

    // The next meal rolls again.
    TCustomerDef def;
    // Half a second from the spill to the wish, short enough to count in ticks.
    def.spillTimer = 0.5f;
    TParty* next = new TParty(4, 2, nullptr, def, 0);
    // The first group still sits here. Adopting the next one puts it in its place, and the old
    // pointer isn't used again.
    station->AdoptParty(next, &score);
    next->SetState(eEating, 0);
    next->SetSpillResult(true);
    while (next->GetStagePercent() <= 0.5f)
        Tick(true);
    // One tick more after the spill. It shows that there is no second roll, and it already counts
    // towards the timer, hence the 1 added to the ticks at the end.
    Tick(true);
    EXPECT_EQ(next->GetSpillRolls(), 1);
    EXPECT_TRUE(station->HasSpill());
    // The table hands its spill to the group, which asks for the clean-up.
    int ticks = 0;
    // The limit of 100 ends the loop if the wish never comes, so the test fails instead of
    // hanging.
    while (!next->WantsCleanup() && ticks < 100) {
        Tick(true);
        ++ticks;
    }
    // With the tick after the spill, 32 ticks of 16 ms pass the 0.5 s.
    EXPECT_EQ(ticks + 1, 32);
}

TEST_F(EatingStationTest, AWalkOutCostsThePenaltyAndClearsUp)
{
    TParty* party = Seat(3, eOrdered);
    party->SetWantsHighChair(true, eRed);
    station->PlaceHighChair(eRed);
    // The chair has to stand before the group goes, otherwise finding none afterwards would prove
    // nothing.
    ASSERT_TRUE(station->GetChair(1)->HasHighChair() || station->GetChair(2)->HasHighChair());
    score.SetScore(1000);

    zel->PickupItem(eFood, 1, 0);
    // A ticket for table 2, to show that the walk-out takes just this table's things out of her
    // hands.
    zel->PickupItem(eOrderTicket, 2, 0);
    // Rings from the group's noise location go; others stay, also one that
    // stands where the group itself stands.
    rings.push_back(TNoiseRing(TVec2(410.4f, 250.9f), 50, 50, 1));
    rings.push_back(TNoiseRing(TVec2(400, 300), 50, 50, 1));
    rings.push_back(TNoiseRing(TVec2(100, 100), 50, 50, 1));
    rings.push_back(TNoiseRing(TVec2(410, 250), 50, 50, 1));

    party->SetState(eDitching, 0);
    // False tells the caller that a group walked out in this tick. The next tick, with the table
    // empty, answers true again.
    EXPECT_FALSE(Tick());

    ASSERT_EQ(score.GetRecords().size(), 1u);
    // A penalty is recorded with action -1 and appears where the group stands, at y 300, not at
    // the check mark at y 280.
    EXPECT_EQ(score.GetRecords()[0].action, -1);
    EXPECT_EQ(score.GetRecords()[0].amount, kPenalty);
    EXPECT_EQ(score.GetRecords()[0].x, 400.0f);
    EXPECT_EQ(score.GetRecords()[0].y, 300.0f);
    EXPECT_EQ(score.GetScore(), 500);
    EXPECT_EQ(score.GetPenalties(), 1);

    EXPECT_FALSE(zel->CarryingItem(eFood, 1));
    EXPECT_TRUE(zel->CarryingItem(eOrderTicket, 2));

    // Ring origins are compared in whole pixels with the fraction cut off: (410.4, 250.9) counts
    // as (410, 250) and goes. Rounding would make it 251 and leave it. The two rings that stay
    // keep their order.
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings.front().GetOrigin().x, 400.0f);
    EXPECT_EQ(rings.back().GetOrigin().x, 100.0f);

    EXPECT_EQ(station->GetParty(), nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(station->GetChair(i)->IsOccupied());
        EXPECT_FALSE(station->GetChair(i)->HasHighChair());
        EXPECT_EQ(station->GetChair(i)->GetBabyColor(), eRed);
        // With the group gone, all chairs show their chain flags again, as they do after a normal
        // leave.
        EXPECT_TRUE(station->GetChair(i)->ShowsChainFlag());
    }
    // A station without a group keeps answering.
    EXPECT_TRUE(Tick());
}

TEST_F(EatingStationTest, HandsKeepTheirOrder)
{
    EXPECT_TRUE(zel->PickupItem(eOrderTicket, 1, 0));
    EXPECT_TRUE(zel->PickupItem(eFood, 2, 1));
    // Two hands, so a third item is refused and the two held stay as they are.
    EXPECT_FALSE(zel->PickupItem(eDrink, 0, 0));
    EXPECT_EQ(zel->NumActiveHands(), 2);
    int value = -1;
    // The number -1 matches food for any table. The answer is the table, 2, and the value stored
    // at pickup, 1, comes back through the pointer.
    EXPECT_EQ(zel->DropItem(eFood, -1, &value), 2);
    EXPECT_EQ(value, 1);
    // Nothing matches now, and the answer is -1. Tell it apart from a real number before using it.
    EXPECT_EQ(zel->DropItem(eFood, -1, &value), -1);
    EXPECT_TRUE(zel->PickupItem(eDrink, 4, 0));
    EXPECT_EQ(zel->DropItem(eOrderTicket, 1, nullptr), 1);
    // Dropping the ticket from one hand must not disturb the drink in the other, whichever was
    // picked up first.
    EXPECT_TRUE(zel->CarryingItem(eDrink, 4));
    EXPECT_EQ(zel->NumActiveHands(), 1);
}

} // namespace
