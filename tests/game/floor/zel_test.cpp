// The heroine: her hands, the walk queue in click order, arrivals and the
// stations that refuse or have gone, idles, high chairs, the shadow and four
// hands in the skylight restaurant.

#include "game/control/gameflowfixture.h"

#include "floor/istation.h"
#include "floor/party.h"
#include "floor/table.h"
#include "floor/zel.h"

#include "base/clock.h"

#include <list>
#include <memory>
#include <vector>

namespace {

using gameflowtest::GameTest;

// A station that notes the visits.
class Spot final : public IStation {
public:
    // Keeps the log's address without owning it, so the string must outlive the spot. The tests
    // pass the fixture's own log, which lets several spots write into one sequence.
    Spot(char name, TPoint spot, std::string* log, bool serves = true)
        : mName(name), mSpot(spot), mLog(log), mServes(serves)
    {
    }
    ~Spot() {}
    TPoint GetStandingSpot() override { return mSpot; }
    bool HitTest(const TPoint&, TTutorial*, int* out) override
    {
        // The tests queue spots through AddDestination, so a spot never reports a hit and only
        // leaves a defined value behind.
        if (out)
            *out = 0;
        return false;
    }
    // Writes the name and the value that AddDestination was given: 'a' queued with 1 leaves "a1 ".
    // The result is mServes, and a false one makes her drop the rest of her queue.
    bool ArrivedAtStation(TZel*, TScoreManager*, TTutorial*, int value) override
    {
        *mLog += std::string(1, mName) + std::to_string(value) + " ";
        return mServes;
    }
    // Writes to the same log as the arrivals, so one string comparison checks the order of both.
    void LeavingStation(TZel*) override { *mLog += std::string("-") + mName + " "; }

private:
    char mName;
    TPoint mSpot;
    std::string* mLog;
    bool mServes;
};

class ZelTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only. Without this
        // check the lines below would run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        mSettings->GetGameClock()->Start();
        zel.reset(new TZel(nullptr));
        zel->SetTables(&tables, nullptr);
    }
    void TearDown() override
    {
        // She goes before the tables because she was given the address of their list. After a
        // skipped SetUp the pointer is null and the list empty, so both steps do nothing.
        zel.reset();
        for (TTable* t : tables)
            delete t;
        GameTest::TearDown();
    }
    // One tick of the floor for her.
    void Step()
    {
        Turn();
        // A tick is 0.016 s, so the idle test's 190 ticks come to 3.04 s.
        zel->Update(0.016f, &stations, &tables, nullptr, nullptr);
    }
    // Ticks until her queue is empty; the ticks it took.
    int Walk(int max = 3000)
    {
        // At least one tick runs even when the queue is already empty, so success is 1 or more and
        // -1 means that max ran out.
        for (int i = 1; i <= max; ++i) {
            Step();
            if (zel->GetQueue().empty())
                return i;
        }
        return -1;
    }

    std::unique_ptr<TZel> zel;
    std::list<TTable*> tables;
    // Holds addresses of spots on a test's stack, so nothing is deleted through it, unlike the
    // tables.
    std::list<IStation*> stations;
    std::string log;
};

TEST_F(ZelTest, HandsKeepPickUpOrder)
{
    EXPECT_EQ(zel->GetHandCount(), 2);
    EXPECT_TRUE(zel->PickupItem(eOrderTicket, 1, 0));
    EXPECT_TRUE(zel->PickupItem(eFood, 2, 1));
    EXPECT_FALSE(zel->PickupItem(eDrink, 3, 0));
    EXPECT_EQ(zel->NumActiveHands(), 2);
    EXPECT_EQ(zel->DropItem(eDrink, -1, nullptr), -1);
    int value = -1;
    // Key -1 matches any key. The call returns the key of the dropped item, 1, and writes its
    // value, 0, over the -1 set above. The food then moves up into hand 0.
    EXPECT_EQ(zel->DropItem(eOrderTicket, -1, &value), 1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(zel->GetHandItem(0), eFood);
    EXPECT_EQ(zel->GetHandItem(1), eNoItem);

    // Four hands in the skylight restaurant; dropping the second of three
    // keeps the others in order.
    mSettings->SetCurrentRestaurant(4);
    // Built after the restaurant is set, since the one from SetUp has two hands.
    TZel four(nullptr);
    EXPECT_EQ(four.GetHandCount(), 4);
    EXPECT_TRUE(four.HasFourHands());
    four.PickupItem(eOrderTicket, 1, 0);
    four.PickupItem(eOrderTicket, 2, 0);
    four.PickupItem(eDirtyDishes, 3, 0);
    EXPECT_TRUE(four.PickupItem(eDessert, 0, 0));
    EXPECT_FALSE(four.PickupItem(eSnackItem, 0, 0));
    // Key 2 passes over the ticket with key 1. The dishes move from hand 2 to 1 and the dessert
    // from 3 to 2, which leaves hand 3 empty.
    EXPECT_EQ(four.DropItem(eOrderTicket, 2, nullptr), 2);
    EXPECT_EQ(four.GetHandKey(0), 1);
    EXPECT_EQ(four.GetHandItem(1), eDirtyDishes);
    EXPECT_EQ(four.GetHandItem(2), eDessert);
    EXPECT_EQ(four.GetHandItem(3), eNoItem);
    EXPECT_EQ(four.NumCarrying(eOrderTicket), 1);
    EXPECT_TRUE(four.CarryingItem(eDirtyDishes, -1));
    EXPECT_FALSE(four.CarryingItem(eDirtyDishes, 2));
}

TEST_F(ZelTest, VisitsArriveInClickOrderOnceEach)
{
    Spot a('a', TPoint(300, 300), &log), b('b', TPoint(500, 250), &log), c('c', TPoint(400, 450), &log);
    // Listed in the reverse of the click order, so a visit order taken from this list would fail
    // the test.
    stations = {&c, &b, &a};
    zel->AddDestination(&a, &stations, &tables, 1, -20);
    zel->AddDestination(&b, &stations, &tables, 0, -20);
    // A click during the walk only appends.
    Step();
    const TVec2 target = zel->GetPathfinder().GetDestPoint();
    zel->AddDestination(&c, &stations, &tables, 2, -20);
    EXPECT_EQ(zel->GetPathfinder().GetDestPoint().x, target.x);
    EXPECT_EQ(zel->GetQueue().size(), 3u);
    EXPECT_TRUE(zel->IsStationQueued(&c));

    // Each arrival and the walk away from it in one tick.
    std::vector<std::string> ticks;
    for (int i = 0; i < 3000 && !zel->GetQueue().empty(); ++i) {
        const size_t before = log.size();
        Step();
        if (log.size() > before)
            ticks.push_back(log.substr(before));
    }
    // "a1 -a " in one entry means that arriving and setting off again share a tick. The last entry
    // has no "-c " because nothing is queued after it.
    EXPECT_EQ(ticks, (std::vector<std::string>{"a1 -a ", "b0 -b ", "c2 "}));
    EXPECT_EQ(log, "a1 -a b0 -b c2 ");
    EXPECT_EQ(zel->GetCurrentStation(), &c);
    EXPECT_EQ(zel->GetPosition().x, 400);
    EXPECT_EQ(zel->GetPosition().y, 450);
    EXPECT_EQ(zel->GetFacing(), 0);
    // The same station may be queued again.
    zel->AddDestination(&c, &stations, &tables, 0, -20);
    // Repeats are not merged. She already stands at c, so the first visit leaves and arrives, and
    // the second does the same: "-c c0 -c c0 ".
    zel->AddDestination(&c, &stations, &tables, 0, -20);
    EXPECT_GT(Walk(), 0);
    EXPECT_EQ(log, "a1 -a b0 -b c2 -c c0 -c c0 ");
}

TEST_F(ZelTest, ARefusalOrAStationGoneEmptiesTheQueue)
{
    Spot a('a', TPoint(300, 300), &log), no('n', TPoint(500, 250), &log, false), c('c', TPoint(400, 450), &log);
    stations = {&a, &no, &c};
    zel->AddDestination(&a, &stations, &tables, 0, -20);
    zel->AddDestination(&no, &stations, &tables, 0, -20);
    zel->AddDestination(&c, &stations, &tables, 0, -20);
    EXPECT_GT(Walk(), 0);
    // The refusal at n drops c. No "-n " follows, because she has not walked away from it yet.
    EXPECT_EQ(log, "a0 -a n0 ");

    // A station the level removed is never called, nor anything after it.
    log.clear();
    // She still stands at n, so the log opens with "-n ". She then comes back to n and is refused,
    // which empties the queue before the turn of a.
    zel->AddDestination(&no, &stations, &tables, 0, -20);
    zel->AddDestination(&a, &stations, &tables, 0, -20);
    zel->AddDestination(&c, &stations, &tables, 0, -20);
    stations.remove(&a);
    EXPECT_GT(Walk(), 0);
    EXPECT_EQ(log, "-n n0 ");
    stations.push_back(&a);
    stations.remove(&no);
    log.clear();
    zel->AddDestination(&c, &stations, &tables, 0, -20);
    zel->AddDestination(&no, &stations, &tables, 0, -20);
    zel->AddDestination(&a, &stations, &tables, 0, -20);
    EXPECT_GT(Walk(), 0);
    // Neither "-n " nor "-c " is written: n has left the list before she walks away from it, and
    // at c the next stop is gone, so she stays there and a is dropped too.
    EXPECT_EQ(log, "c0 ");
    EXPECT_TRUE(zel->GetQueue().empty());
}

TEST_F(ZelTest, IdlesOnlyWithEmptyHandsAndAClickStopsThem)
{
    for (int i = 0; i < 190; ++i)
        Step();
    EXPECT_TRUE(zel->GetOverlay().IsPlaying()) << "an idle after more than 3 s";
    zel->TalkingOnPhone(true);
    EXPECT_TRUE(zel->IsOnPhone());
    Spot a('a', TPoint(300, 300), &log);
    stations = {&a};
    zel->AddDestination(&a, &stations, &tables, 0, -20);
    // Checked before another Step, so the animation must stop without waiting for an Update.
    EXPECT_FALSE(zel->GetOverlay().IsPlaying());
    EXPECT_GT(Walk(), 0);
    zel->TalkingOnPhone(false);

    zel->PickupItem(eOrderTicket, 1, 0);
    // 250 ticks are 4 s, well past the 3 s that started an idle above, yet with a ticket in hand
    // the idle time stays at 0.
    for (int i = 0; i < 250; ++i)
        Step();
    EXPECT_FALSE(zel->GetOverlay().IsPlaying());
    EXPECT_EQ(zel->GetIdleTime(), 0);
}

TEST_F(ZelTest, HighChairsWithoutABabyAreDropped)
{
    TTable* table = new TTable("", 0, 4, nullptr, TPoint(400, 400));
    table->SetBoundingBox(TRect(370, 380, 430, 430));
    tables.push_back(table);
    // Given again because the list was still empty when SetUp passed it.
    zel->SetTables(&tables, nullptr);
    TParty* party = new TParty(0, 2);
    party->SetWantsHighChair(true, eBlue);
    table->AdoptParty(party, nullptr);
    zel->PickupItem(eHighChair, 0, 1000);
    zel->PickupItem(eHighChair, 0, 1000);
    // One baby is waiting and two chairs are carried, so a single Update drops the surplus one.
    // Once the baby is seated the other goes as well.
    Step();
    EXPECT_EQ(zel->NumCarrying(eHighChair), 1);
    party->SeatBaby();
    Step();
    EXPECT_EQ(zel->NumCarrying(eHighChair), 0);
}

TEST_F(ZelTest, TheShadowWalksHerTrail)
{
    Spot a('a', TPoint(600, 400), &log);
    stations = {&a};
    const TVec2 start = zel->GetShadowPosition();
    zel->AddDestination(&a, &stations, &tables, 0, 30);
    EXPECT_GT(Walk(), 0);
    // Walk ends when she arrives, while the shadow is still on its way. These 3.2 s let it finish
    // at 600 + 30 and 400 - 10.
    for (int i = 0; i < 200; ++i)
        Step();
    // It stops beside her, 10 px higher, by the offset the click gave.
    EXPECT_NE(zel->GetShadowPosition().x, start.x);
    EXPECT_EQ(zel->GetShadowPosition().x, 630);
    EXPECT_EQ(zel->GetShadowPosition().y, 390);
    EXPECT_FALSE(zel->GetShadowPathfinder().HasPath());
}

// Where the drawn check marks differ between two frames: the middle of the
// pixels that changed, or (-1, -1).
TPoint Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    // The bounds start inside out, so the first differing pixel sets all four, and right stays -1
    // when the frames are equal.
    int left = 800, top = 600, right = -1, bottom = -1;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (a[y * 800 + x] != b[y * 800 + x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The added 1 turns the last changed pixel into an exclusive edge: columns 590 to 609 give
    // (590 + 609 + 1) / 2 = 600.
    return right < 0 ? TPoint(-1, -1) : TPoint((left + right + 1) / 2, (top + bottom + 1) / 2);
}

TEST_F(ZelTest, CheckMarksForUpToThreeVisitsOfAStation)
{
    Spot a('a', TPoint(400, 300), &log), b('b', TPoint(600, 300), &log);
    stations = {&a, &b};
    const auto frame = [&] {
        Begin();
        Fill(0, 0, 800, 600, TColor(0, 0, 0, 1));
        zel->DrawDestinations(&stations);
        End();
        std::vector<uint32_t> pixels;
        mDisplay->ReadPixels(TRect(0, 0, 800, 600), &pixels);
        return pixels;
    };
    std::vector<std::vector<uint32_t>> frames{frame()};
    // No Step runs here, so the queue only grows, and frames[i] shows the marks after i clicks.
    for (IStation* s : {&b, &a, &a, &a, &a}) {
        zel->AddDestination(s, &stations, &tables, 0, -20);
        frames.push_back(frame());
    }
    // The first visit of each at its spot, the second 25 px right, the third
    // 10 px right and 15 px down, a fourth not at all.
    const auto near = [](TPoint got, TPoint want) {
        return std::abs(got.x - want.x) <= 1 && std::abs(got.y - want.y) <= 1;
    };
    EXPECT_TRUE(near(Changed(frames[0], frames[1]), TPoint(600, 300)));
    EXPECT_TRUE(near(Changed(frames[1], frames[2]), TPoint(400, 300)));
    EXPECT_TRUE(near(Changed(frames[2], frames[3]), TPoint(425, 300)));
    EXPECT_TRUE(near(Changed(frames[3], frames[4]), TPoint(410, 315)));
    EXPECT_EQ(Changed(frames[4], frames[5]), TPoint(-1, -1));
    // A station that has gone shows none: only its mark goes.
    stations.remove(&b);
    // If a mark of a had changed as well, the changed area would widen and its middle would move
    // away from (600, 300).
    EXPECT_TRUE(near(Changed(frames[5], frame()), TPoint(600, 300)));
}

} // namespace
