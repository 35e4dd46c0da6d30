// Customers: clips by state and hearts, drinks, anger, babies, the formal
// set, movement, and boxes and anchors from their own frame. They run on the
// game clock of real settings over the test's timer.

#include "game/control/gameflowfixture.h"

#include "floor/customer.h"

#include "anim/animatedtexture.h"
#include "base/clock.h"

#include <memory>

namespace {

using gameflowtest::GameTest;

class CustomerTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mSettings->GetGameClock()->Start();
    }
    std::unique_ptr<TCustomer> Make(const char* figure, eCustomerColors colour = eRed, int hearts = 6)
    {
        return std::unique_ptr<TCustomer>(new TCustomer(colour, str("customers/") + figure, hearts));
    }
    // Time passes for the animations (the platform's tasks).
    void Pass(int ms)
    {
        for (int t = 0; t < ms; t += 16)
            Turn();
    }
};

TEST_F(CustomerTest, ClipsByStateAndHearts)
{
    std::unique_ptr<TCustomer> c = Make("old_male");
    struct Case {
        eCustomerStates state;
        int hearts;
        const char* clip;
        bool standing;
    };
    const Case cases[] = {
        {eWaiting, 6, "Stand", true},         {eWaiting, 5, "Stand", true},       {eWaiting, 4, "StandUnhappy", true},
        {eWaiting, 2, "StandUnhappy", true},  {eWaiting, 1, "StandMad", true},    {eDeciding, 6, "ReadMenu", false},
        {eReady, 6, "CallWaiter", false},     {eOrdered, 4, "Idle", false},       {eOrdered, 3, "IdleSad", false},
        {eEating, 6, "Eat", false},           {eOrderDessert, 6, "CallWaiter", false},
        {eEatingDessert, 6, "Eat", false},    {eCheck, 6, "CallWaiter", false},   {eCheckPaid, 6, "Idle", false},
        {eLeaving, 6, "Leave2", true},        {eDitching, 6, "Ditch1", true},     {eSnack, 6, "CallWaiter", false},
    };
    for (const Case& k : cases) {
        c->SetHearts(k.hearts);
        c->StartAnimation(k.state);
        EXPECT_STREQ(c->GetClip().c_str(), k.clip) << k.state << " " << k.hearts;
        EXPECT_EQ(c->InStandingPose(), k.standing) << k.state;
    }
    // The scoring clip cheers with 8 hearts.
    c->SetHearts(8);
    c->StartScoringAnimation();
    EXPECT_STREQ(c->GetClip().c_str(), "Leave1");
    c->SetHearts(7);
    c->StartScoringAnimation();
    EXPECT_STREQ(c->GetClip().c_str(), "Idle");

    // In the line the clip follows the hearts, once per change of clip.
    c->SetHearts(4);
    c->StartAnimation(eWaiting);
    c->SetHearts(5);
    c->PlayStandingAnimation(false);
    EXPECT_STREQ(c->GetClip().c_str(), "Stand");
    // Not while it rolls over.
    c->SetRollover(true);
    EXPECT_STREQ(c->GetClip().c_str(), "StandRollover");
    c->SetHearts(1);
    c->PlayStandingAnimation(false);
    EXPECT_STREQ(c->GetClip().c_str(), "StandRollover");
    c->SetRollover(false);
    EXPECT_STREQ(c->GetClip().c_str(), "StandMad");
}

TEST_F(CustomerTest, DrinksAngerAndTheWishes)
{
    std::unique_ptr<TCustomer> c = Make("young_female");
    c->StartAnimation(eEating);
    c->TriggerDrinkingAnimation();
    EXPECT_TRUE(c->IsDrinking());
    EXPECT_STREQ(c->GetClip().c_str(), "Drink");
    // The drink ends with its clip.
    Pass(3000);
    c->UpdateClips(eEating, false);
    EXPECT_FALSE(c->IsDrinking());
    EXPECT_STREQ(c->GetClip().c_str(), "Eat");
    // A kid never drinks.
    std::unique_ptr<TCustomer> kid = Make("kid_male");
    kid->StartAnimation(eEating);
    kid->TriggerDrinkingAnimation();
    EXPECT_FALSE(kid->IsDrinking());
    EXPECT_STREQ(kid->GetClip().c_str(), "Eat");

    // Noise from the left of a mirrored customer is on its right.
    struct Case {
        bool turned;
        int direction;
        const char* clip;
    };
    for (const Case& k : {Case{false, 0, "BuzzLeftMad"}, Case{true, 0, "BuzzRightMad"}, Case{false, 1, "BuzzRightMad"},
                          Case{true, 1, "BuzzLeftMad"}, Case{false, 2, "BuzzUpMad"}, Case{true, 3, "BuzzDownMad"},
                          Case{false, -1, "SitAngry"}}) {
        c->SetLocation(TPoint(300, 300), k.turned, false);
        c->StartAnimation(eReady);
        c->TriggerAngerSmoke(false, k.direction);
        EXPECT_STREQ(c->GetClip().c_str(), k.clip) << k.turned << " " << k.direction;
        EXPECT_TRUE(c->IsAngry());
    }

    // With one heart the smoke starts over while the group waits for
    // service, but not while it reads the menu or eats.
    c->SetHearts(1);
    c->StartAnimation(eReady);
    c->TriggerAngerSmoke(false, -1);
    Pass(3000);
    c->UpdateClips(eReady, false);
    EXPECT_TRUE(c->IsAngry());
    EXPECT_STREQ(c->GetClip().c_str(), "SitAngry");
    c->StartAnimation(eEating);
    c->TriggerAngerSmoke(false, -1);
    Pass(3000);
    c->UpdateClips(eEating, false);
    EXPECT_FALSE(c->IsAngry());
    EXPECT_STREQ(c->GetClip().c_str(), "Eat");

    // Food on its way: the pre-food clip, and back.
    c->SetHearts(6);
    c->StartAnimation(eOrdered);
    c->UpdateClips(eOrdered, true);
    EXPECT_STREQ(c->GetClip().c_str(), "PreFood");
    EXPECT_TRUE(c->FoodShownComing());
    c->UpdateClips(eOrdered, false);
    EXPECT_STREQ(c->GetClip().c_str(), "Idle");
    // The clean-up wish.
    c->TriggerWantCleanUp(true);
    EXPECT_STREQ(c->GetClip().c_str(), "CallWaiter");
    c->TriggerWantCleanUp(false);
    EXPECT_STREQ(c->GetClip().c_str(), "Idle");
}

TEST_F(CustomerTest, TheBabyAndTheFormalSet)
{
    mSettings->SetCurrentRestaurant(4);
    std::unique_ptr<TCustomer> mom = Make("mom_female", eGreen);
    ASSERT_TRUE(mom->HoldsBaby());
    EXPECT_TRUE(mom->HasBabyFigure());
    const TCustomerAnimations& a = mom->GetAnimations();
    EXPECT_STREQ(a.mPaletteName.c_str(), "customers/mom_female/green_formal.pal");
    ASSERT_NE(a.mBody.GetAnimatedTexture(), nullptr);
    EXPECT_NE(mom->GetBaby().GetAnimatedTexture(), nullptr);
    EXPECT_EQ(mom->GetBaby().GetAnimatedTexture(),
              TAnimatedTexture::Get("customers/mom_female/baby_formal.anm",
                                    "baby_formal.png?palette=customers/mom_female/green_baby_formal.pal", ""));
    EXPECT_EQ(a.mBody.GetAnimatedTexture(),
              TAnimatedTexture::Get("customers/mom_female/anim_formal.anm", "anim_formal.png?palettized", ""));
    // The "_Baby" clips while she holds it.
    mom->StartAnimation(eDeciding);
    EXPECT_STREQ(mom->GetClip().c_str(), "ReadMenu_Baby");
    mom->StartAnimation(eLeaving);
    EXPECT_STREQ(mom->GetClip().c_str(), "Leave2");
    mom->StartAnimation(eReady);
    mom->SeatBaby();
    EXPECT_FALSE(mom->HoldsBaby());
    EXPECT_TRUE(mom->HasBabyFigure());
    EXPECT_STREQ(mom->GetClip().c_str(), "CallWaiter");

    mSettings->SetCurrentRestaurant(0);
    std::unique_ptr<TCustomer> plain = Make("old_male", ePurple);
    EXPECT_STREQ(plain->GetAnimations().mPaletteName.c_str(), "customers/old_male/purple.pal");
    EXPECT_FALSE(plain->HoldsBaby());
    // No colour is drawn red.
    std::unique_ptr<TCustomer> none = Make("old_male", eNoColor);
    EXPECT_STREQ(none->GetAnimations().mPaletteName.c_str(), "customers/old_male/red.pal");
}

TEST_F(CustomerTest, MovingAndTurning)
{
    std::unique_ptr<TCustomer> c = Make("old_male");
    c->SetLocation(TPoint(100, 300), false, false);
    c->SetLocation(TPoint(300, 280), true, true);
    int ticks = 0;
    bool turnedAt200 = false;
    while (c->UpdateMovement(0.016f)) {
        ++ticks;
        if (c->IsTurned() && !turnedAt200) {
            turnedAt200 = true;
            EXPECT_GT(c->GetPosition().x, 200);
            EXPECT_LT(c->GetPosition().x, 200 + 11.3f);
        }
        // x first, then y.
        if (c->GetPosition().x < 300) {
            EXPECT_EQ(c->GetPosition().y, 300 - std::min(20.0f, 11.2f * ticks)) << ticks;
        }
    }
    EXPECT_TRUE(turnedAt200);
    EXPECT_EQ(ticks, 18);  // 200 px at 700 px/s, about 0.29 s
    EXPECT_EQ(c->GetPosition().x, 300);
    EXPECT_EQ(c->GetPosition().y, 280);
    // A move in y alone takes its turn at once.
    c->SetLocation(TPoint(300, 200), false, true);
    c->UpdateMovement(0.016f);
    EXPECT_FALSE(c->IsTurned());

    // Standing on a point: the feet there.
    c->SetStandLocation(TPoint(60, 500));
    EXPECT_EQ(c->GetPosition().y, 500 - c->GetStandOffset());
    EXPECT_EQ(c->GetStandOffset(), 64);
}

TEST_F(CustomerTest, BoxesAndAnchorsFromItsOwnFrame)
{
    // Two customers of one figure share its texture but not their frames.
    std::unique_ptr<TCustomer> a = Make("old_male");
    std::unique_ptr<TCustomer> b = Make("old_male");
    ASSERT_EQ(a->GetAnimations().mBody.GetAnimatedTexture(), b->GetAnimations().mBody.GetAnimatedTexture());
    a->SetLocation(TPoint(200, 300), false, false);
    b->SetLocation(TPoint(400, 300), true, false);
    a->StartAnimation(eWaiting);
    b->StartAnimation(eDeciding);
    Pass(200);
    const std::shared_ptr<TAnimatedTexture> art = a->GetAnimations().mBody.GetAnimatedTexture();
    const int fa = a->GetAnimations().mBody.GetCurrentFrame(), fb = b->GetAnimations().mBody.GetCurrentFrame();
    ASSERT_NE(fa, fb);
    // Whichever frame the shared texture shows last.
    art->SetCurrentFrame(fb);
    const TRect box = art->BoundingBox(fa);
    EXPECT_EQ(a->BoundingBox(), TRect(box.left + 200, box.top + 300, box.right + 200, box.bottom + 300));
    int x = 0, y = 0;
    ASSERT_TRUE(art->GetAnchorPoint(fb, "menu", &x, &y));
    EXPECT_EQ(b->GetFlippedAnchorPoint("menu"), TPoint(400 - x, 300 + y));
    EXPECT_EQ(a->GetFlippedAnchorPoint("menu"), TPoint(200, 300)) << "standing frames have no menu";
    // Seated frames are 36 px above the seat.
    EXPECT_EQ(a->GetSitOffset(), TPoint(0, -36));

    // A figure without art: an empty box at its position.
    std::unique_ptr<TCustomer> none = Make("nobody");
    none->SetLocation(TPoint(50, 60), false, false);
    EXPECT_EQ(none->BoundingBox(), TRect(50, 60, 50, 60));
    EXPECT_EQ(none->GetFlippedAnchorPoint("smoke"), TPoint(50, 60));
    EXPECT_FALSE(none->IsPlayingAnim());
}

} // namespace
