// Customer groups: states, patience, hearts, tips, wishes and noise, the line,
// the mouse, seat picking and the bench.

#include "floorfixture.h"

#include "control/scoremanager.h"
#include "control/tutorial.h"

#include "floor/bench.h"
#include "floor/customer.h"
#include "floor/noisering.h"
#include "floor/party.h"

#include <list>
#include <memory>
#include <vector>

namespace {

using floortest::FloorTest;
using floortest::PlainDef;
using floortest::TestStation;

const float kTick = 0.016f;

class PartyTest : public FloorTest {
protected:
    // A group without figures (its clips end at once), red customers.
    std::unique_ptr<TParty> Group(int count, const TCustomerDef& def = PlainDef(), int snack = 0)
    {
        std::unique_ptr<TParty> p(new TParty(1, count, nullptr, def, snack));
        p->ResetStateTimer();
        return p;
    }
    bool Tick(TParty* p, bool spill = false, bool dessert = false)
    {
        return p->Update(kTick, &score, &tutorial, &rings, spill, dessert);
    }
    // Ticks until the state or the hearts change; the seconds it took, or -1.
    float Until(TParty* p, bool* gone, bool dessert = false, int max = 2000)
    {
        const eCustomerStates s = p->GetState();
        const int hearts = p->GetHearts();
        for (int i = 1; i <= max; ++i) {
            if (!Tick(p, false, dessert)) {
                *gone = true;
                return i * kTick;
            }
            if (p->GetState() != s || p->GetHearts() != hearts)
                return i * kTick;
        }
        return -1;
    }
    std::string Clip(TParty* p) { return p->GetCustomers().front()->GetClip().c_str(); }

    TScoreManager score;
    TTutorial tutorial;
    std::list<TNoiseRing> rings;
};

// ---- states ----

TEST_F(PartyTest, EachStateItsClipItsTimeAndWhatComesNext)
{
    struct Case {
        eCustomerStates state;
        const char* clip;
        float seconds;  // duration, or patience interval
        bool dessert;
        int next;        // -1: gone
        int heartsAfter;
    };
    const Case cases[] = {
        {eWaiting, "Stand", 2.5f, false, eWaiting, 5},
        {eDeciding, "ReadMenu", 2.0f, false, eReady, 6},
        {eReady, "CallWaiter", 3.0f, false, eReady, 5},
        {eOrdered, "Idle", 4.0f, false, eOrdered, 5},
        {eEating, "Eat", 5.0f, false, eCheck, 6},
        {eEating, "Eat", 5.0f, true, eOrderDessert, 6},
        {eOrderDessert, "CallWaiter", 6.0f, false, eOrderDessert, 5},
        {eEatingDessert, "Eat", 7.0f, false, eCheck, 6},
        {eCheck, "CallWaiter", 8.0f, false, eCheck, 5},
        {eCheckPaid, "Idle", 1.0f, false, eLeaving, 6},
        {eLeaving, "Leave2", 0.016f, false, -1, 6},
        {eDitching, "Ditch1", 0.016f, false, -1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        std::unique_ptr<TParty> p = Group(2);
        if (c.state != eWaiting)
            p->SetState(c.state, 0);
        EXPECT_EQ(Clip(p.get()), c.clip);
        bool gone = false;
        const float t = Until(p.get(), &gone, c.dessert);
        EXPECT_NEAR(t, c.seconds, 0.017f);
        EXPECT_EQ(gone, c.next < 0);
        if (c.next >= 0) {
            EXPECT_EQ(p->GetState(), c.next);
        }
        EXPECT_EQ(p->GetHearts(), c.heartsAfter);
    }
}

TEST_F(PartyTest, PatienceHasAFloorAndRunsOnEveryInterval)
{
    TCustomerDef def = PlainDef();
    def.states[2].madTime = 500;  // below the minimum state time
    std::unique_ptr<TParty> p = Group(2, def);
    p->SetState(eReady, 0);
    EXPECT_FLOAT_EQ(p->GetStateTime(), 1.0f);
    // Six losses: the last makes a seated group ditch.
    bool gone = false;
    for (int hearts = 5; hearts >= 1; --hearts) {
        EXPECT_NEAR(Until(p.get(), &gone), 1.0f, 0.017f);
        EXPECT_EQ(p->GetHearts(), hearts);
    }
    Until(p.get(), &gone);
    EXPECT_EQ(p->GetState(), eDitching);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(Tick(p.get()));

    // The multipliers scale the times, the service one only where service
    // is waited for.
    std::unique_ptr<TParty> q = Group(2);
    q->SetTimeMultiplier(2);
    q->SetServiceMultiplier(0.5f);
    q->SetWaitingLineMultiplier(3);
    EXPECT_FLOAT_EQ(q->GetAdjustedTimeForState(eReady, false), 3.0f);
    EXPECT_FLOAT_EQ(q->GetAdjustedTimeForState(eWaiting, false), 15.0f);
    EXPECT_FLOAT_EQ(q->GetAdjustedTimeForState(eEating, false), 10.0f);
    EXPECT_FLOAT_EQ(q->GetAdjustedTimeForState(eOrdered, true), 1.5f);

    // A negative mad time gains a heart at each interval, up to 10.
    def.states[0].madTime = -1000;
    std::unique_ptr<TParty> r = Group(2, def);
    for (int i = 0; i < 6; ++i)
        Until(r.get(), &gone);
    EXPECT_EQ(r->GetHearts(), 10);
    for (int i = 0; i < 200; ++i)
        Tick(r.get());
    EXPECT_EQ(r->GetHearts(), 10);

    // While the tutorial runs, patience stands still and nobody wants dessert.
    tutorial.SetActive(true);
    std::unique_ptr<TParty> s = Group(2);
    s->SetState(eReady, 0);
    for (int i = 0; i < 500; ++i)
        Tick(s.get());
    EXPECT_EQ(s->GetHearts(), 6);
    s->SetState(eEating, 0);
    EXPECT_NEAR(Until(s.get(), &gone, true), 5.0f, 0.017f);
    EXPECT_EQ(s->GetState(), eCheck);
}

TEST_F(PartyTest, QuickServiceAndTheHeartCap)
{
    // Leaving a waiting state before its happy time earns the time mood.
    std::unique_ptr<TParty> p = Group(2);
    p->SetState(eOrdered, 0);
    Tick(p.get());
    p->SetState(eEating, 0);
    EXPECT_EQ(p->GetHearts(), 8);
    // After it, nothing.
    p->SetState(eReady, 0);
    const int hearts = p->GetHearts();
    for (int i = 0; i < 70; ++i)
        Tick(p.get());
    p->SetState(eOrdered, 0);
    EXPECT_EQ(p->GetHearts(), hearts);
    // The line never earns it.
    std::unique_ptr<TParty> q = Group(2);
    q->SetState(eDeciding, 0);
    EXPECT_EQ(q->GetHearts(), 6);

    // At most 10 hearts; a boost at 10 plays nothing.
    q->HeartBoost(7);
    EXPECT_EQ(q->GetHearts(), 10);
    EXPECT_EQ(trace.Count("sound audio/sfx/sfx_gain_heart_1.ogg"), 2);
    q->HeartBoost(1);
    EXPECT_EQ(trace.Count("sound audio/sfx/sfx_gain_heart_1.ogg"), 2);
    // Paid, leaving or ditching groups gain and lose nothing.
    q->SetState(eCheckPaid, 0);
    q->HeartBoost(1);
    EXPECT_TRUE(q->LoseHeart(5, -1, &rings));
    EXPECT_EQ(q->GetHearts(), 10);
}

TEST_F(PartyTest, TheLastHeartInTheLineOrAtATable)
{
    // In the line the group is gone at once.
    std::unique_ptr<TParty> line = Group(2);
    EXPECT_TRUE(line->LoseHeart(5, -1, &rings));
    EXPECT_FALSE(line->LoseHeart(1, -1, &rings));

    // Seated, it storms off and goes when its clip is over.
    std::unique_ptr<TParty> seated = Group(2);
    seated->SetState(eOrdered, 0);
    seated->LoseHeart(5, -1, &rings);
    // One heart left: the smoke loops.
    EXPECT_TRUE(seated->IsAngry());
    EXPECT_EQ(Clip(seated.get()), "SitAngry");
    EXPECT_TRUE(seated->LoseHeart(1, -1, &rings));
    EXPECT_EQ(seated->GetState(), eDitching);
    EXPECT_EQ(Clip(seated.get()), "Ditch1");
    EXPECT_FALSE(Tick(seated.get()));

    // A loss from noise turns them towards it.
    std::unique_ptr<TParty> noisy = Group(1);
    noisy->SetState(eEating, 0);
    noisy->SetLocation(TPoint(300, 300));
    struct Dir {
        TPoint source;
        const char* clip;
    };
    for (const Dir& d : {Dir{{400, 310}, "BuzzRightMad"}, Dir{{200, 290}, "BuzzLeftMad"},
                         Dir{{305, 200}, "BuzzUpMad"}, Dir{{295, 400}, "BuzzDownMad"}}) {
        noisy->TriggerNoiseReaction(d.source);
        const int before = noisy->GetHearts();
        Tick(noisy.get());
        EXPECT_EQ(noisy->GetHearts(), before - 1);
        EXPECT_EQ(Clip(noisy.get()), d.clip);
    }
}

TEST_F(PartyTest, PayingFlipsHeartsAndTips)
{
    struct Case {
        int hearts;
        int flips;
        const char* sound;
    };
    for (const Case& c : {Case{9, 4, "tip_3"}, Case{5, 2, "tip_1"}, Case{7, 3, "tip_2"}}) {
        SCOPED_TRACE(c.hearts);
        trace.lines.clear();
        score.StartLevel();
        std::unique_ptr<TParty> p = Group(3);
        p->SetState(eCheck, 0);
        p->HeartBoost(10);
        p->LoseHeart(10 - c.hearts, -1, &rings);
        p->SetLocation(TPoint(320, 240));
        // Past the check's happy time (the minimum of 1 s): no quick service.
        for (int i = 0; i < 63; ++i)
            Tick(p.get());
        p->SetState(eCheckPaid, 0);
        EXPECT_EQ(trace.Count(std::string("sound audio/sfx/") + c.sound + ".ogg"), 1);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(p->GetHeartFlip(i).mPending, i < c.flips) << i;
            if (i < c.flips) {
                EXPECT_FLOAT_EQ(p->GetHeartFlip(i).mDelay, 0.2f * i);
            }
        }
        bool gone = false;
        EXPECT_NEAR(Until(p.get(), &gone), 1.0f, 0.017f);
        EXPECT_EQ(p->GetState(), eLeaving);
        // Three customers, base tip 10, mood tip 5.
        ASSERT_EQ(score.GetRecords().size(), 1u);
        EXPECT_EQ(score.GetRecords()[0].action, TScoreManager::kTipRecord);
        EXPECT_EQ(score.GetRecords()[0].amount, 3 * 10 + c.hearts * 5);
        EXPECT_EQ(score.GetRecords()[0].x, 320);
        EXPECT_EQ(score.GetRecords()[0].y, 240);
    }
}

// ---- wishes ----

TEST_F(PartyTest, TheSnackWish)
{
    // Its delay is a share of the state's time: not always 0.
    bool someDelay = false;
    for (int seed = 1; seed <= 10; ++seed) {
        std::srand(seed);
        std::unique_ptr<TParty> p = Group(2, PlainDef(), 100);
        p->SetState(eDeciding, 0);
        ASSERT_TRUE(p->SnackPending());
        EXPECT_GE(p->GetSnackDelay(), 0);
        EXPECT_LT(p->GetSnackDelay(), p->GetStateTime());
        someDelay = someDelay || p->GetSnackDelay() > 0.1f;
    }
    EXPECT_TRUE(someDelay);

    // Shown after the delay; the state's timers stand while it shows.
    std::unique_ptr<TParty> p = Group(2, PlainDef(), 100);
    p->SetState(eEating, 0);
    while (!p->WantsSnack())
        Tick(p.get());
    EXPECT_EQ(Clip(p.get()), "CallWaiter");
    const float timer = p->GetStateTimer();
    for (int i = 0; i < 62; ++i)
        Tick(p.get());
    EXPECT_EQ(p->GetStateTimer(), timer);
    // Delivered 1 s into its 3 s happy time: the time mood and one heart.
    p->DeliverSnack();
    EXPECT_EQ(p->GetHearts(), 9);
    EXPECT_FALSE(p->WantsSnack());
    EXPECT_EQ(Clip(p.get()), "Eat");

    // Late: one heart only.
    std::unique_ptr<TParty> late = Group(2, PlainDef(), 100);
    late->SetState(eEating, 0);
    while (!late->WantsSnack())
        Tick(late.get());
    for (int i = 0; i < 313; ++i)
        Tick(late.get());
    late->DeliverSnack();
    EXPECT_EQ(late->GetHearts(), 7);

    // Not delivered: a heart goes when its patience runs out, and the wish.
    std::unique_ptr<TParty> missed = Group(2, PlainDef(), 100);
    missed->SetState(eDeciding, 0);
    while (!missed->WantsSnack())
        Tick(missed.get());
    bool gone = false;
    EXPECT_NEAR(Until(missed.get(), &gone), 10.0f, 0.033f);
    EXPECT_EQ(missed->GetHearts(), 5);
    EXPECT_FALSE(missed->WantsSnack());
    // A state change cancels a pending wish.
    std::unique_ptr<TParty> cancelled = Group(2, PlainDef(), 100);
    cancelled->SetState(eDeciding, 0);
    cancelled->SetState(eReady, 0);
    EXPECT_FALSE(cancelled->SnackPending());
}

TEST_F(PartyTest, TheCleanUpWishAndTheDessertWish)
{
    TCustomerDef def = PlainDef();
    def.spillTimer = 1;
    std::unique_ptr<TParty> p = Group(2, def);
    p->SetState(eCheck, 0);
    // Beside a spill it asks for the clean-up after the spill timer.
    int ticks = 0;
    while (!p->WantsCleanup() && ticks < 500) {
        Tick(p.get(), true);
        ++ticks;
    }
    EXPECT_EQ(ticks, 63);
    EXPECT_EQ(Clip(p.get()), "CallWaiter");
    // Not mopped within the snack mad time: a heart, and it starts over.
    const float timer = p->GetStateTimer();
    for (int i = 0; i < 626; ++i)
        Tick(p.get(), true);
    EXPECT_EQ(p->GetHearts(), 5);
    EXPECT_FALSE(p->WantsCleanup());
    EXPECT_EQ(p->GetStateTimer(), timer);
    while (!p->WantsCleanup())
        Tick(p.get(), true);
    // Mopped while it asks: a heart.
    Tick(p.get(), false);
    EXPECT_FALSE(p->WantsCleanup());
    EXPECT_EQ(p->GetHearts(), 6);

    // Dessert: more hearts than the dessert mood, a dessert station; the
    // one who shows the wish is drawn by lot.
    std::unique_ptr<TParty> q = Group(3);
    q->SetState(eEating, 0);
    bool gone = false;
    Until(q.get(), &gone, true);
    EXPECT_EQ(q->GetState(), eOrderDessert);
    EXPECT_GE(q->GetChosenCustomer(), 0);
    EXPECT_LT(q->GetChosenCustomer(), 3);
    std::unique_ptr<TParty> sad = Group(3);
    sad->LoseHeart(1, -1, &rings);
    sad->SetState(eEating, 0);
    Until(sad.get(), &gone, true);
    EXPECT_EQ(sad->GetState(), eCheck);
}

// ---- noise ----

TEST_F(PartyTest, NoiseRings)
{
    TCustomerDef phone = PlainDef();
    phone.SetGraphic("");
    phone.SetMemberGraphic(0, "cellphone_male");
    phone.noiseRate = 2;
    phone.noiseMood = 6;
    phone.noiseRangeX = 90;
    phone.noiseRangeY = 40;
    std::unique_ptr<TParty> p(new TParty(1, 1, nullptr, phone, 0));
    p->SetNoiseLocation(TPoint(450, 260));
    // Not in the line.
    for (int i = 0; i < 200; ++i)
        Tick(p.get());
    EXPECT_TRUE(rings.empty());
    p->SetState(eOrdered, 0);
    int ticks = 0;
    while (rings.empty() && ticks < 500) {
        Tick(p.get());
        ++ticks;
    }
    EXPECT_NEAR(ticks * kTick, 2.0f, 0.017f);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings.front().GetOrigin().x, 450);
    EXPECT_EQ(rings.front().GetOrigin().y, 260);
    EXPECT_EQ(trace.Count("sound audio/sfx/cellphone_noise_1.ogg") + trace.Count("sound audio/sfx/cellphone_noise_2.ogg"),
              1);

    // Above its noise mood a group is quiet; a rate of 0 or less makes none.
    phone.noiseMood = 3;
    std::unique_ptr<TParty> calm(new TParty(2, 1, nullptr, phone, 0));
    phone.noiseMood = 6;
    phone.noiseRate = 0;
    std::unique_ptr<TParty> none(new TParty(3, 1, nullptr, phone, 0));
    phone.noiseRate = -1;
    std::unique_ptr<TParty> negative(new TParty(4, 1, nullptr, phone, 0));
    rings.clear();
    for (TParty* q : {calm.get(), none.get(), negative.get()}) {
        q->SetState(eOrdered, 0);
        for (int i = 0; i < 400; ++i)
            Tick(q);
    }
    EXPECT_TRUE(rings.empty());
}

TEST_F(PartyTest, TheBabyCriesUntilItHasItsHighChair)
{
    TCustomerDef mom = PlainDef();
    mom.SetGraphic("old_male");
    mom.SetMemberGraphic(0, "mom_female");
    mom.noiseRate = 1;
    mom.noiseMood = -5;
    eCustomerColors colours[2] = {eGreen, eBlue};
    std::unique_ptr<TParty> p(new TParty(1, 2, colours, mom, 0));
    ASSERT_TRUE(p->WantsHighChair()) << "the mother's art has no baby";
    EXPECT_EQ(p->GetBabyColor(), eGreen);
    p->SetState(eReady, 0);
    for (int i = 0; i < 63; ++i)
        Tick(p.get());
    EXPECT_EQ(rings.size(), 1u);
    EXPECT_EQ(trace.Count("sound audio/sfx/baby_cry.ogg"), 1);

    // Seated in its high chair it is quiet, but cries when the group loses
    // a heart.
    p->SeatBaby();
    EXPECT_FALSE(p->WantsHighChair());
    EXPECT_EQ(p->GetBabyColor(), eNoColor);
    rings.clear();
    for (int i = 0; i < 180; ++i)
        Tick(p.get());
    EXPECT_EQ(rings.size(), 1u) << "one heart lost to patience";
    EXPECT_EQ(trace.Count("sound audio/sfx/baby_cry.ogg"), 2);
}

// ---- sizes ----

TEST_F(PartyTest, GroupSizes)
{
    // No customers: nothing divides by zero.
    std::unique_ptr<TParty> empty = Group(0, PlainDef(), 100);
    empty->SetState(eDeciding, 0);
    empty->SetState(eOrderDessert, 0);
    empty->SetState(eLeaving, 0);
    EXPECT_FALSE(Tick(empty.get()));
    // At most eight; the seventh and eighth take the first two figures.
    TCustomerDef def = PlainDef();
    const char* names[] = {"m1", "m2", "m3", "m4", "m5", "m6"};
    for (int i = 0; i < 6; ++i)
        def.SetMemberGraphic(i, names[i]);
    std::unique_ptr<TParty> big(new TParty(1, 9, nullptr, def, 0));
    ASSERT_EQ(big->GetNumCustomers(), 8);
    std::vector<std::string> paths;
    for (TCustomer* c : big->GetCustomers())
        paths.insert(paths.begin(), c->GetGraphicPath().c_str());
    EXPECT_EQ(paths, (std::vector<std::string>{"customers/m1", "customers/m2", "customers/m3", "customers/m4",
                                               "customers/m5", "customers/m6", "customers/m1", "customers/m2"}));
}

// ---- the line and the mouse ----

TEST_F(PartyTest, TheLineAndTheWave)
{
    std::unique_ptr<TParty> p = Group(3);
    p->SetInLine(TPoint(100, 400), false);
    std::vector<int> xs;
    for (TCustomer* c : p->GetCustomers())
        xs.push_back(static_cast<int>(c->GetPosition().x));
    EXPECT_EQ(xs, (std::vector<int>{100, 125, 150}));
    EXPECT_EQ(p->GetHeartLocation(), TPoint(150, 310));
    EXPECT_FALSE(p->HeartsUpright());
    EXPECT_EQ(p->GetLocation(), TPoint(100, 400));
    EXPECT_EQ(p->GetNoiseLocation(), TPoint(100, 400));

    // The wave: after its delay every customer rolls over for a second.
    p->StartWave(0.25f);
    for (int i = 0; i < 15; ++i)
        Tick(p.get());
    EXPECT_EQ(Clip(p.get()), "Stand");
    Tick(p.get());
    EXPECT_EQ(Clip(p.get()), "StandRollover");
    for (int i = 0; i < 62; ++i)
        Tick(p.get());
    EXPECT_EQ(Clip(p.get()), "StandRollover");
    Tick(p.get());
    EXPECT_EQ(Clip(p.get()), "Stand");
    // Putting it in line with the flag cancels a wave.
    p->StartWave(0);
    Tick(p.get());
    EXPECT_TRUE(p->IsWaving());
    p->SetInLine(TPoint(60, 460), true);
    EXPECT_FALSE(p->IsWaving());
    EXPECT_EQ(Clip(p.get()), "Stand");
}

TEST_F(PartyTest, TheFirstCreatedCustomerWinsTheMouse)
{
    TCustomerDef def = PlainDef();
    def.SetGraphic("old_male");
    std::unique_ptr<TParty> p(new TParty(1, 3, nullptr, def, 0));
    p->SetInLine(TPoint(100, 400), false);
    const TCustomer* first = p->GetCustomers().back();
    const TCustomer* second = *std::next(p->GetCustomers().rbegin());
    // The first created stands last in the line, 25 px right of the second.
    ASSERT_GT(second->BoundingBox().right, first->BoundingBox().left) << "the figures' boxes overlap at 25 px";
    const TPoint both(first->BoundingBox().left + 2, 380);
    EXPECT_TRUE(p->PartyRollover(both));
    EXPECT_STREQ(first->GetClip().c_str(), "StandRollover");
    EXPECT_STREQ(second->GetClip().c_str(), "Stand");
    EXPECT_FALSE(p->PartyRollover(TPoint(700, 100)));
    EXPECT_STREQ(first->GetClip().c_str(), "Stand");

    EXPECT_TRUE(p->PickupParty(both));
    EXPECT_EQ(p->GetGrabbedCustomer(), first);
    p->ResetPartyMouseState();
    EXPECT_EQ(p->GetGrabbedCustomer(), nullptr);
    EXPECT_FALSE(p->PickupParty(TPoint(700, 100)));
}

// ---- seats ----

TEST_F(PartyTest, SeatPickingOnATableWrapsAround)
{
    TestStation table(1, 4);
    std::unique_ptr<TParty> p = Group(3);
    p->SetInLine(TPoint(100, 400), false);
    // Grabbed by the first of its customer list, over chair 3.
    ASSERT_TRUE(p->PickupParty(TPoint(100, 400)));
    bool flipped = false;
    const TPoint chair3 = table.GetChair(3)->GetLocation(&flipped);
    p->PickSeats(chair3, &table);
    std::vector<int> chairs;
    for (TCustomer* c : p->GetCustomers())
        chairs.push_back(c->GetChair());
    EXPECT_EQ(chairs, (std::vector<int>{3, 0, 1}));
    EXPECT_TRUE(p->IsPickingSeats());
    EXPECT_TRUE(table.GetChair(0)->IsOccupied());
    EXPECT_FALSE(table.GetChair(2)->IsOccupied());
    // The first time they jump; the seated pose.
    const TCustomer* front = p->GetCustomers().front();
    EXPECT_EQ(front->GetPosition().x, chair3.x);
    EXPECT_STREQ(front->GetClip().c_str(), "Idle");
    EXPECT_EQ(p->GetHeartLocation(), table.GetHeartLocation());
    EXPECT_EQ(p->GetLocation(), table.GetPosition());
    EXPECT_EQ(p->GetNoiseLocation(), table.GetNoiseLocation());
    EXPECT_EQ(p->GetTableNumber(), 1);
    EXPECT_FLOAT_EQ(p->GetRingScale(), 1.0f);
    // Then they slide.
    const TPoint chair0 = table.GetChair(0)->GetLocation(&flipped);
    p->PickSeats(chair0, &table);
    EXPECT_EQ(front->GetPosition().x, chair3.x);
    EXPECT_EQ(front->GetTarget().x, chair0.x);
    EXPECT_TRUE(front->IsTurned() != flipped || front->GetTarget().x == front->GetPosition().x);

    // A table of six rings wider.
    TestStation six(2, 6);
    p->PickSeats(TPoint(0, 0), &six);
    EXPECT_FLOAT_EQ(p->GetRingScale(), 1.2f);
    // Back in line it stands again.
    p->SetInLine(TPoint(60, 500), true);
    EXPECT_FALSE(p->IsPickingSeats());
    EXPECT_STREQ(front->GetClip().c_str(), "Stand");
}

TEST_F(PartyTest, SeatPickingOnABarSegmentFitsTheGroup)
{
    TestStation bar(100, 8, false, TPoint(300, 300));
    bar.SetSeatRange(2, 6);
    std::unique_ptr<TParty> p = Group(4);
    p->SetInLine(TPoint(100, 400), false);
    // The third of its customer list stands at x 150.
    ASSERT_TRUE(p->PickupParty(TPoint(150, 400)));
    bool flipped = false;
    p->PickSeats(bar.GetChair(5)->GetLocation(&flipped), &bar);
    std::vector<int> chairs;
    for (TCustomer* c : p->GetCustomers())
        chairs.push_back(c->GetChair());
    EXPECT_EQ(chairs, (std::vector<int>{2, 3, 4, 5}));
    // Over the segment's first stool the grabbed one takes the third.
    p->PickSeats(bar.GetChair(2)->GetLocation(&flipped), &bar);
    chairs.clear();
    for (TCustomer* c : p->GetCustomers())
        chairs.push_back(c->GetChair());
    EXPECT_EQ(chairs, (std::vector<int>{2, 3, 4, 5}));
    EXPECT_FLOAT_EQ(p->GetRingScale(), 1.0f);
}

TEST_F(PartyTest, TheBench)
{
    TBench bench;
    ASSERT_GT(bench.BoundingBox().right, bench.BoundingBox().left) << "no bench art";
    struct Case {
        int count;
        int first;
    };
    for (const Case& c : {Case{1, 2}, Case{2, 2}, Case{4, 1}, Case{5, 1}, Case{6, 0}}) {
        SCOPED_TRACE(c.count);
        bench.Reset();
        std::unique_ptr<TParty> p = Group(c.count);
        p->SetInLine(TPoint(60, 500), false);
        ASSERT_TRUE(p->SitOnBench(&bench, 0, 1.0f));
        int seat = c.first;
        for (TCustomer* customer : p->GetCustomers()) {
            EXPECT_EQ(customer->GetChair(), seat);
            const TPoint at = bench.GetSeatLocation(seat);
            EXPECT_EQ(customer->GetPosition().x, at.x - customer->GetSitOffset().x);
            EXPECT_EQ(customer->GetPosition().y, at.y + customer->GetSitOffset().y);
            EXPECT_TRUE(customer->IsTurned());
            ++seat;
        }
        EXPECT_TRUE(bench.IsOccupied());
        EXPECT_TRUE(p->IsOnBench());
        EXPECT_TRUE(p->IsPickingSeats());
        EXPECT_TRUE(p->HeartsUpright());
        const TRect box = bench.BoundingBox();
        EXPECT_EQ(p->GetHeartLocation(), TPoint(box.left + (box.right - box.left) / 2, box.bottom + 10));
        // On the bench the line passes it by.
        p->SetInLine(TPoint(60, 460), false);
        EXPECT_TRUE(p->IsOnBench());
        p->GetOffBench(&bench);
        EXPECT_FALSE(bench.IsOccupied());
        EXPECT_FALSE(p->IsOnBench());
    }

    // One group at a time; a boost and more patience for one brought there.
    std::unique_ptr<TParty> a = Group(2);
    std::unique_ptr<TParty> b = Group(2);
    ASSERT_TRUE(a->SitOnBench(&bench, 2, 1.5f));
    EXPECT_EQ(a->GetHearts(), 8);
    EXPECT_FLOAT_EQ(a->GetDefinition().states[eWaiting].madTime, 2500 * 1.5f);
    EXPECT_FALSE(b->SitOnBench(&bench, 0, 1.0f));
    // Sitting again (moving over it) is allowed for the group on it.
    EXPECT_TRUE(a->SitOnBench(&bench, 0, 1.0f));
}

} // namespace
