/*
 * Runs a group of customers from the waiting line to its departure. Update advances the timers,
 * wishes, movement and noise in a fixed order, and SetState settles the old state's rewards before
 * it sets up timers, clips and a possible snack wish for the new one. Hearts tie the rules
 * together: quick service and treats add them, noise and lapsed patience take them, and dessert,
 * tip and walking out depend on them. The placing methods put the customers in line, on a bench or
 * on chairs, and rebuild the draw list afterwards.
 */
#include "floor/party.h"

#include "control/playtrace.h"
#include "control/scoremanager.h"
#include "control/tutorial.h"

#include "floor/bench.h"
#include "floor/customer.h"
#include "floor/eatingstation.h"
#include "floor/noisering.h"

#include "gl/texture.h"
#include "platform/platform.h"
#include "sound/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Indexed by ESound, so the order here must match that enumeration.
const char* const kSoundFiles[] = {
    "audio/sfx/sfx_gain_heart_1.ogg", "audio/sfx/cellphone_noise_1.ogg", "audio/sfx/cellphone_noise_2.ogg",
    "audio/sfx/baby_cry.ogg",         "audio/sfx/sfx_menu_down.ogg",     "audio/sfx/tip_1.ogg",
    "audio/sfx/tip_2.ogg",            "audio/sfx/tip_3.ogg",
};

const char kMom[] = "mom_female";

// All four edges count as inside.
bool Inside(const TRect& r, const TPoint& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace

TParty::TParty(int id, int count, eCustomerColors* colours, const TCustomerDef& def, int snackChance)
    : mID(id),
      mDef(def),
      mState(eWaiting),
      mGrabbedCustomer(nullptr),
      mPickingSeats(false),
      mTableNumber(0),
      mStateTimer(0),
      mTimeInState(0),
      mHearts(6),
      mHeartsUpright(false),
      mStateTime(0),
      mTimeMultiplier(1.0f),
      mServiceMultiplier(1.0f),
      mWaitingLineMultiplier(1.0f),
      mSnackChance(snackChance),
      mSnackPending(false),
      mSnackWishShown(false),
      mSnackPatience(0),
      mSnackTimeLeft(0),
      mSnackDelay(0),
      mChosenCustomer(0),
      mDrinking(false),
      mDrinkMood(0),
      mCleanupWish(false),
      mCleanupTimer(0),
      mNoiseTimer(0),
      mNoiseReactionPending(false),
      mRingScale(1.0f),
      mOnBench(false),
      mWaveDelay(0),
      mWaveTime(0),
      mFoodComing(false),
      mWantsHighChair(false),
      mBabySeated(false),
      mBabyColor(eNoColor),
      mSpillResult(false),
      mDrinks(0),
      mSnacks(0),
      mSpillRolls(0),
      mSeatsColored(false)
{
    // Eight is the limit because the figure lookup below wraps only once past the definition's six
    // names.
    const int n = std::max(0, std::min(count, 8));
    for (int i = 0; i < n; ++i) {
        // A definition names six figures; the seventh and eighth members
        // take the first and second again.
        const char* figure = mDef.memberGraphicName[i < TCustomerDef::kMembers ? i : i - TCustomerDef::kMembers];
        // Without colours, as from the short constructor, the whole group is red; otherwise the
        // array must hold at least n entries.
        const eCustomerColors colour = colours ? colours[i] : eRed;
        // Adding at the front reverses the order: a group of three is stored as members 2, 1, 0,
        // so member 0 is at the back of the list.
        mCustomers.push_front(new TCustomer(colour, str("customers/") + figure, mHearts));
    }
    CreateDrawList();

    mHeartTextures[0] = TTexture::Get("accessories/heart1");
    mHeartTextures[1] = TTexture::Get("accessories/heart2");
    mHeartTextures[2] = TTexture::Get("accessories/heart3");
    for (int i = 0; i < kNumSounds; ++i)
        mSounds[i] = TSound::Get(kSoundFiles[i], true, TSound::kSoundTypeEffects);
}

TParty::TParty(int id, int count) : TParty(id, count, nullptr, TCustomerDef(), 0) {}

TParty::~TParty()
{
    for (TCustomer* c : mCustomers)
        delete c;
}

void TParty::Play(ESound sound)
{
    TPlayTrace::Note("sound %s", kSoundFiles[sound]);
    if (mSounds[sound])
        mSounds[sound]->Play(false);
}

int TParty::RandomCustomer() const
{
    // An empty group gives 0, which also avoids a division by zero in the modulo.
    const int n = GetNumCustomers();
    return n > 0 ? TPlatform::Rand() % n : 0;
}

bool TParty::HasMom() const
{
    // Reads the definition's names, not the customers, so the answer stays the same once the baby
    // sits in a high chair.
    for (int i = 0; i < TCustomerDef::kMembers; ++i)
        if (std::strcmp(mDef.memberGraphicName[i], kMom) == 0)
            return true;
    return false;
}

bool TParty::TutorialRunning(TTutorial* tutorial) const
{
    return tutorial && tutorial->IsActive();
}

void TParty::AddRing(std::list<TNoiseRing>* rings)
{
    if (rings)
        rings->push_back(TNoiseRing(TVec2(static_cast<float>(mNoiseLocation.x), static_cast<float>(mNoiseLocation.y)),
                                    mDef.noiseRangeX, mDef.noiseRangeY, mRingScale));
}

// ---- states, patience and hearts ----

bool TParty::Leaving() const
{
    // In these states the hearts are frozen: HeartBoost, LoseHeart and TakeDrink do nothing to
    // them, so the tip is worked out from the hearts held when the check was paid.
    return mState == eCheckPaid || mState == eLeaving || mState == eDitching;
}

float TParty::GetAdjustedTimeForState(eCustomerStates state, bool happy) const
{
    const TCustomerDef::TStateEntry& s = mDef.states[state];
    // Definition times are in milliseconds, and the sign of a patience time is only a marker, so
    // it is dropped here. A madTime of 12000 with a time multiplier of 1.5 gives 18 s; a service
    // multiplier of 2 makes that 36 s in the ready state.
    float t = s.hasPatience ? std::fabs(happy ? s.happyTime : s.madTime) : s.duration;
    t = t * mTimeMultiplier / 1000;
    if (state == eReady || state == eOrdered || state == eCheck || state == eSnack)
        t *= mServiceMultiplier;
    else if (state == eWaiting)
        t *= mWaitingLineMultiplier;
    // The minimum is applied last and is not scaled, so small multipliers can't shorten a state
    // below it.
    return std::max(t, mDef.minStateTime / 1000);
}

void TParty::ResetStateTimer()
{
    // Recomputes only the length of the current stage from the present multipliers; the time
    // already spent in mStateTimer runs on.
    mStateTime = GetAdjustedTimeForState(mState, false);
}

float TParty::GetStagePercent() const
{
    // A fraction, not a percentage: 5 s of a 20 s stage give 0.25. A stage without length gives 0
    // instead of dividing by zero.
    return mStateTime > 0 ? mStateTimer / mStateTime : 0;
}

void TParty::ApplyPatience(float factor)
{
    // Scales this group's own copy of the definition. The running stage keeps its old length until
    // mStateTime is worked out again, and states without patience keep their duration.
    for (TCustomerDef::TStateEntry& s : mDef.states) {
        if (!s.hasPatience)
            continue;
        s.happyTime *= factor;
        s.madTime *= factor;
        s.duration *= factor;
    }
}

bool TParty::IsAngry() const
{
    for (TCustomer* c : mCustomers)
        if (c->IsAngry())
            return true;
    return false;
}

void TParty::SetHearts(int hearts)
{
    if (hearts != mHearts)
        TPlayTrace::Note("group %d hearts %d", mID, hearts);
    // Stores the count without limiting it; HeartBoost caps it at 10 before calling, and LoseHeart
    // checks for zero afterwards.
    mHearts = hearts;
    for (TCustomer* c : mCustomers)
        c->SetHearts(hearts);
}

void TParty::SetState(eCustomerStates state, int)
{
    // Both rewards have to be settled before mState changes, since HeartBoost and the
    // quick-service test judge the state being left. Clearing mDrinking here also keeps Update
    // from paying the drink's hearts a second time.
    if (mDrinking) {
        // The drink counts as finished.
        for (TCustomer* c : mCustomers)
            if (c->IsDrinking())
                c->StopDrinking();
        mDrinking = false;
        HeartBoost(mDrinkMood);
    }
    // Quick service; the line never earns it.
    if (mState > eWaiting && mDef.states[mState].hasPatience &&
        GetAdjustedTimeForState(mState, true) > mTimeInState)
        HeartBoost(static_cast<int>(mDef.timeMood));

    TPlayTrace::Note("group %d state %d", mID, state);
    mState = state;
    mStateTimer = mTimeInState = 0;
    mSnackPatience = mSnackTimeLeft = mSnackDelay = 0;
    mSnackPending = mSnackWishShown = false;

    for (TCustomer* c : mCustomers) {
        if (state == eCheckPaid)
            c->StartScoringAnimation();
        else
            c->StartAnimation(state);
    }
    if (state == eOrderDessert)
        mChosenCustomer = RandomCustomer();
    if (state == eCheckPaid) {
        // One icon stands for two hearts: with 7 hearts, 7 / 2 gives 3 icons, starting at 0, 0.2
        // and 0.4 s. The cap of 10 hearts matches the five icons.
        for (int i = 0; i < 5; ++i)
            if (i < mHearts / 2)
                mHeartFlips[i].Start(0.2f * i);
        Play(mHearts <= 5 ? kTip1 : mHearts <= 8 ? kTip2 : kTip3);
    }
    mCleanupWish = false;
    mCleanupTimer = 0;
    mStateTime = GetAdjustedTimeForState(state, false);

    // The chance is in percent: 25 hits on rolls 0 to 24. A roll of 40 for the delay in a 20 s
    // state shows the wish after 8 s. This must follow the update of mStateTime, which the delay
    // is a share of.
    if ((state == eDeciding || state == eEating) && TPlatform::Rand() % 100 < mSnackChance) {
        mSnackPending = true;
        mChosenCustomer = RandomCustomer();
        // The share of the state's time before the wish shows.
        mSnackDelay = (TPlatform::Rand() % 100) / 100.0f * mStateTime;
        mSnackPatience = mSnackTimeLeft = GetAdjustedTimeForState(eSnack, false);
    }
}

void TParty::HeartBoost(int n)
{
    // A boost of zero or less is ignored, so callers can pass a mood value from the definition
    // unchecked.
    if (Leaving() || n <= 0)
        return;
    const int hearts = std::min(mHearts + n, 10);
    const bool changed = hearts != mHearts;
    SetHearts(hearts);
    // A group already at 10 hearts gets no sound and no growing heart.
    if (!changed)
        return;
    Play(kHeartSound);
    for (TCustomer* c : mCustomers) {
        c->TriggerHeartGrow();
        if (mState == eWaiting && !mOnBench && !mGrabbedCustomer)
            c->PlayStandingAnimation(false);
        if (mOnBench)
            c->PlayBabyAnim(mHearts > 3);
    }
}

bool TParty::LoseHeart(int n, int direction, std::list<TNoiseRing>* rings)
{
    if (Leaving())
        return true;
    SetHearts(mHearts - n);
    if (mHearts <= 0) {
        // False is returned only for a group in the line, which its caller drops at once. A seated
        // group switches to eDitching and reports true, because it still has to play its leaving
        // clip; Update returns false when that has ended.
        if (mState == eWaiting)
            return false;
        SetState(eDitching, 0);
        return true;
    }
    const bool seated = mState != eWaiting;
    for (TCustomer* c : mCustomers) {
        if (seated || mOnBench) {
            c->TriggerAngerSmoke(mHearts == 1 && direction == -1, direction);
            if (mOnBench)
                c->PlayBabyAnim(mHearts > 3);
        } else if (!mGrabbedCustomer) {
            c->PlayStandingAnimation(false);
        }
    }
    // Reached by a seated group with a mom whose baby needs no high chair any more: losing a heart
    // makes the baby cry, and the new ring can carry the noise on.
    if (seated && HasMom() && !WantsHighChair()) {
        AddRing(rings);
        Play(kBabyCry);
    }
    return true;
}

bool TParty::Update(float dt, TScoreManager* score, TTutorial* tutorial, std::list<TNoiseRing>* rings,
                    bool tableSpill, bool hasDessertStation)
{
    // The customers' own clip changes come first.
    for (TCustomer* c : mCustomers)
        c->UpdateClips(mState, mFoodComing);

    // 1. The wave of a new group.
    if (mState == eWaiting) {
        // The wave has two phases: the delay counts down first, then the highlight stays on for
        // mWaveTime. Only the tick that crosses zero switches the rollover.
        if (mWaveDelay > 0) {
            mWaveDelay -= dt;
            if (mWaveDelay <= 0)
                for (TCustomer* c : mCustomers)
                    c->SetRollover(true);
        } else if (mWaveTime > 0) {
            mWaveTime -= dt;
            if (mWaveTime <= 0)
                for (TCustomer* c : mCustomers)
                    c->SetRollover(false);
        }
    }

    // 2. The hearts flying off.
    for (THeartFlip& flip : mHeartFlips)
        flip.Update(dt);

    // 3. One of drink, noise, snack, clean-up or the timers.
    bool timersRan = false;
    // Just one branch runs per tick, in order of priority. While a drink, a noise reaction or a
    // shown snack wish is handled, the state's timers stand still, so a treat also buys the group
    // time. A noise reaction that arrives during a drink stays pending until the drink is
    // finished.
    if (mDrinking) {
        mDrinking = false;
        for (TCustomer* c : mCustomers)
            mDrinking = mDrinking || c->IsDrinking();
        if (!mDrinking)
            HeartBoost(mDrinkMood);
    } else if (mNoiseReactionPending) {
        mNoiseReactionPending = false;
        const int dx = mNoiseSource.x - mLocation.x, dy = mNoiseSource.y - mLocation.y;
        // The larger distance picks the axis, and a tie goes to the vertical: 0 left, 1 right, 2
        // above, 3 below. A source at (300, 100) and a group at (200, 150) give dx 100 and dy -50,
        // so 1.
        const int direction = std::abs(dx) > std::abs(dy) ? (dx > 0 ? 1 : 0) : (dy > 0 ? 3 : 2);
        if (!LoseHeart(mDef.noiseEffect, direction, rings))
            return false;
    } else if (mSnackWishShown) {
        mSnackTimeLeft -= dt;
        if (mSnackTimeLeft < 0) {
            for (TCustomer* c : mCustomers)
                c->StartAnimation(mState);
            mSnackWishShown = false;
            // Ignoring a snack wish costs one heart, and the group then goes back to its state's
            // clip with its timers where they stopped.
            if (!LoseHeart(1, -1, rings))
                return false;
        }
    } else if (mCleanupWish) {
        // A shown clean-up wish holds the state's own timers, but step 4 must still count, so the
        // tick is marked as run.
        timersRan = true;
    } else {
        mStateTimer += dt;
        mTimeInState += dt;
        timersRan = true;
        if (mSnackPending && mTimeInState > mSnackDelay) {
            mSnackPending = false;
            mSnackWishShown = true;
            for (TCustomer* c : mCustomers)
                c->StartAnimation(eSnack);
        } else {
            if (mState == eLeaving || mState == eDitching) {
                // They go once the first drawn customer's clip has ended.
                const TCustomer* first = mDrawList.empty() ? nullptr : mDrawList.front();
                // Overrides the time counted above: zero holds the group while the clip plays, and
                // the full stage length lets the timeout below fire in the same tick the clip is
                // over.
                mStateTimer = first && first->IsPlayingAnim() ? 0 : mStateTime;
            }
            if (mDef.states[mState].hasPatience) {
                if (!TutorialRunning(tutorial) && mStateTimer > mStateTime) {
                    // A new patience stage begins with the multipliers now in force, so a changed
                    // multiplier takes effect here at the latest.
                    mStateTime = GetAdjustedTimeForState(mState, false);
                    mStateTimer = 0;
                    // A negative madTime marks a state in which waiting pleases the group: its end
                    // adds a heart instead of taking one.
                    if (mDef.states[mState].madTime < 0)
                        HeartBoost(1);
                    else if (!LoseHeart(1, -1, rings))
                        return false;
                }
            } else if (mStateTimer >= mStateTime) {
                switch (mState) {
                case eDeciding:
                    SetState(eReady, 0);
                    Play(kMenuDown);
                    if (tutorial)
                        tutorial->AdvanceState(eTutorialReadyToOrder, mTableNumber);
                    break;
                case eEating:
                    if (!TutorialRunning(tutorial) && hasDessertStation && mHearts > mDef.dessertMood) {
                        SetState(eOrderDessert, 0);
                    } else {
                        SetState(eCheck, 0);
                        if (tutorial)
                            tutorial->AdvanceState(eTutorialWantsCheck, mTableNumber);
                    }
                    break;
                case eEatingDessert:
                    SetState(eCheck, 0);
                    break;
                case eCheckPaid: {
                    SetState(eLeaving, 0);
                    // The fraction is cut off: 3 customers at a base tip of 2 with 7 hearts at a
                    // mood tip of 0.5 leave 9.5, paid as 9. The state change just above can't
                    // alter the hearts, as the group is already leaving.
                    const int tip = static_cast<int>(GetNumCustomers() * mDef.baseTip + mHearts * mDef.moodTip);
                    if (score)
                        score->Tip(tip, static_cast<float>(mLocation.x), static_cast<float>(mLocation.y));
                    break;
                }
                case eLeaving:
                    if (tutorial)
                        tutorial->AdvanceState(eTutorialGroupLeft, mTableNumber);
                    return false;
                case eDitching:
                    return false;
                default:
                    break;
                }
            }
        }
    }

    // 4. The clean-up wish beside a spill.
    if (tableSpill && mState <= eCheck && timersRan) {
        mCleanupTimer += dt;
        // The wish borrows its patience from the snack state, in milliseconds and without the
        // multipliers, while spillTimer below is compared directly in seconds.
        if (mCleanupWish && mCleanupTimer > mDef.states[eSnack].madTime / 1000) {
            mCleanupWish = false;
            mCleanupTimer = 0;
            for (TCustomer* c : mCustomers)
                c->TriggerWantCleanUp(false);
            LoseHeart(1, -1, rings);
        } else if (!mCleanupWish && mCleanupTimer > mDef.spillTimer) {
            mCleanupWish = true;
            mChosenCustomer = RandomCustomer();
            mCleanupTimer = 0;
            for (TCustomer* c : mCustomers)
                c->TriggerWantCleanUp(true);
        }
    }
    // Only a wish that was already shown earns the heart; mopping before it appears brings no
    // reward here.
    if (!tableSpill && mCleanupWish) {
        // The spill was mopped.
        mCleanupWish = false;
        mCleanupTimer = 0;
        for (TCustomer* c : mCustomers)
            c->TriggerWantCleanUp(false);
        HeartBoost(1);
    }

    // 5. Movement.
    bool moved = false;
    // The call stands left of the or, so that each customer is moved even after an earlier one has
    // reported movement.
    for (TCustomer* c : mCustomers)
        moved = c->UpdateMovement(dt) || moved;
    // The draw order depends on the customers, so it is sorted again once one has moved.
    if (moved)
        CreateDrawList();

    // 6. A baby in its high chair keeps the group quiet.
    const bool wantsHighChair = WantsHighChair();
    if (HasMom() && !wantsHighChair)
        return true;

    // 7. Noise; a rate of 0 or less makes none.
    if (mState >= eDeciding && mState <= eCheck && mDef.noiseRate > 0) {
        mNoiseTimer += dt;
        // The rate is the interval between checks, not between rings: the timer restarts even if
        // the group is too content to make noise. With a baby still waiting for its high chair,
        // each check makes a ring whatever the hearts.
        if (mNoiseTimer >= mDef.noiseRate) {
            mNoiseTimer = 0;
            if (wantsHighChair || mHearts <= mDef.noiseMood) {
                AddRing(rings);
                if (std::strcmp(mDef.memberGraphicName[0], "cellphone_male") == 0)
                    Play(TPlatform::Rand() % 2 == 0 ? kPhone1 : kPhone2);
                else if (HasMom() && wantsHighChair)
                    Play(kBabyCry);
            }
        }
    }
    return true;
}

// ---- the line, the mouse and the bench ----

void TParty::SetInLine(const TPoint& p, bool cancelWave)
{
    // A group on the bench ignores the line; GetOffBench has to come first.
    if (mOnBench)
        return;
    if (cancelWave)
        CancelWave();
    // Set directly instead of through SetState, so that returning to the line after trying out
    // seats keeps the patience already used up and starts no rewards.
    mState = eWaiting;
    if (mPickingSeats)
        for (TCustomer* c : mCustomers)
            c->StartAnimation(eWaiting);
    mPickingSeats = false;
    mLocation = mNoiseLocation = p;
    int k = 0;
    // Places the list from left to right, 25 px apart: three customers at x 100 stand at 100, 125
    // and 150.
    for (TCustomer* c : mCustomers)
        c->SetStandLocation(TPoint(p.x + 25 * k++, p.y));
    CreateDrawList();
    SetHeartLocation(TPoint(p.x + 50, p.y - 90), false);
}

void TParty::StartWave(float delay)
{
    // A delay of zero would skip the countdown branch that switches the highlight on, so a tiny
    // delay takes its place.
    mWaveDelay = delay > 0 ? delay : 0.001f;
    mWaveTime = 1;
}

void TParty::CancelWave()
{
    // mWaveTime is already set during the delay, so this also clears the rollover of a wave not
    // yet visible.
    if (mWaveTime > 0)
        for (TCustomer* c : mCustomers)
            c->SetRollover(false);
    mWaveDelay = mWaveTime = 0;
}

bool TParty::PartyRollover(const TPoint& p)
{
    bool found = false;
    // Searched from the back of the list, as in PickupParty, so the customer highlighted is the
    // one a click would grab. During a wave the others keep their highlight.
    for (auto it = mCustomers.rbegin(); it != mCustomers.rend(); ++it) {
        TCustomer* c = *it;
        if (!found && Inside(c->BoundingBox(), p)) {
            c->SetRollover(true);
            found = true;
        } else if (mWaveTime <= 0) {
            c->SetRollover(false);
        }
    }
    return found;
}

bool TParty::PickupParty(const TPoint& p)
{
    for (auto it = mCustomers.rbegin(); it != mCustomers.rend(); ++it) {
        if (!Inside((*it)->BoundingBox(), p))
            continue;
        // Cancelling the wave first zeroes mWaveTime, which ResetPartyMouseState needs to clear
        // the highlights. That call also drops the grabbed customer, so the new one is stored
        // after it.
        CancelWave();
        ResetPartyMouseState();
        mGrabbedCustomer = *it;
        return true;
    }
    return false;
}

void TParty::ResetPartyMouseState()
{
    mGrabbedCustomer = nullptr;
    if (mWaveTime <= 0)
        for (TCustomer* c : mCustomers)
            c->SetRollover(false);
}

void TParty::PickSeats(const TPoint& p, TEatingStation* station)
{
    if (!station)
        return;
    const bool was = mPickingSeats;
    CancelWave();
    if (!was)
        for (TCustomer* c : mCustomers)
            c->StartAnimation(eOrdered);
    mPickingSeats = true;

    int c = station->GetClosestChair(p);
    if (c < 0)
        c = 0;
    // Chairs taken by an earlier try-out are freed first, or moving the mouse along would leave
    // stale ones occupied.
    for (int i = 0; i < station->GetNumChairs(); ++i)
        station->OccupyChair(i, false);

    int k = 0;
    for (TCustomer* customer : mCustomers) {
        if (customer == mGrabbedCustomer)
            break;
        ++k;
    }
    // If nobody is grabbed, the search runs past the end and the first customer becomes the
    // anchor.
    if (k >= GetNumCustomers())
        k = 0;
    const int n = GetNumCustomers();
    const int first = station->GetFirstSeat(), end = station->GetEndSeat();

    int f = c, rangeStart = first, rangeEnd = end;
    if (!station->IsTable()) {
        // The grabbed customer takes the stool nearest the point; the whole
        // group still fits in the segment.
        if (c < first + k)
            f = first + k;
        else if (end - c < n - k)
            f = end - (n - k);
        rangeStart = std::max(f - k, first);
        rangeEnd = std::min(f - k + n, end);
    }
    const int span = rangeEnd - rangeStart;

    auto seat = [&](TCustomer* customer, int chair) {
        bool flipped = false;
        const TPoint at = station->GetChairLocation(chair, &flipped);
        const TPoint offset = customer->GetSitOffset();
        customer->SetLocation(TPoint(at.x + (flipped ? -offset.x : offset.x), at.y + offset.y), flipped, was);
        customer->SetChair(chair);
        station->OccupyChair(chair, true);
    };
    // The anchor and those after him take rising chairs, those before him falling ones, both
    // wrapping round the range. At a table with chairs 0 to 3, three customers, k 1 and f 3, the
    // seats are 3 and 0, then 2. The span test avoids an endless loop on an empty range.
    int j = 0;
    auto it = mCustomers.begin();
    std::advance(it, k);
    for (auto from = it; from != mCustomers.end(); ++from, ++j) {
        int chair = f + j;
        if (span > 0)
            while (chair >= rangeEnd)
                chair -= span;
        seat(*from, chair);
    }
    j = 1;
    for (auto back = std::make_reverse_iterator(it); back != mCustomers.rend(); ++back, ++j) {
        int chair = f - j;
        if (span > 0)
            while (chair < rangeStart)
                chair += span;
        seat(*back, chair);
    }

    CreateDrawList();
    SetHeartLocation(station->GetHeartLocation(), false);
    mLocation = station->GetPosition();
    mNoiseLocation = station->GetNoiseLocation();
    mTableNumber = station->GetTableNumber();
    mRingScale = station->IsTable() && station->GetNumChairs() == 6 ? 1.2f : 1.0f;
}

bool TParty::SitOnBench(TBench* bench, int heartBoost, float patienceMultiplier)
{
    if (!bench)
        return false;
    // A group already on the bench may be seated again; only a bench occupied by others refuses
    // it.
    if (!mOnBench && bench->IsOccupied())
        return false;
    CancelWave();
    mOnBench = true;
    bench->SetOccupied(true);

    const int n = GetNumCustomers();
    // Smaller groups start further in: two customers take seats 2 and 3, four take 1 to 4, and six
    // start at 0.
    int seat = n <= 2 ? 2 : n <= 5 ? 1 : 0;
    for (TCustomer* c : mCustomers) {
        c->StartAnimation(eOrdered);
        const TPoint at = bench->GetSeatLocation(seat);
        const TPoint offset = c->GetSitOffset();
        // Seated as at a table: the sit offset's y is added too.
        c->SetLocation(TPoint(at.x - offset.x, at.y + offset.y), true, false);
        c->SetChair(seat++);
        c->PlayBabyAnim(mHearts > 3);
    }
    CreateDrawList();
    // Marks the sitting clip as active, so that SetInLine restarts the waiting clip when the group
    // returns to the line.
    mPickingSeats = true;
    const TRect box = bench->BoundingBox();
    SetHeartLocation(TPoint(box.left + (box.right - box.left) / 2, box.bottom + 10), true);

    if (heartBoost > 0)
        HeartBoost(heartBoost);
    // Changes only the definition, so the longer or shorter wait applies when the stage length is
    // next worked out.
    if (patienceMultiplier != 1.0f)
        mDef.states[eWaiting].madTime *= patienceMultiplier;
    return true;
}

void TParty::GetOffBench(TBench* bench)
{
    if (!mOnBench)
        return;
    mOnBench = false;
    if (bench)
        bench->SetOccupied(false);
    for (TCustomer* c : mCustomers)
        c->PlayBabyAnim(false);
}

void TParty::CreateDrawList()
{
    mDrawList.assign(mCustomers.begin(), mCustomers.end());
    mDrawList.sort(SCustomerSort());
}

void TParty::SetHeartLocation(const TPoint& location, bool upright)
{
    mHeartLocation = location;
    mHeartsUpright = upright;
    const int w = mHeartTextures[0] ? mHeartTextures[0]->GetWidth() : 0;
    // The last icon sits at the location and the others extend to its left: with a width of 20 and
    // x 100 they stand at 20, 40, 60, 80 and 100. Without a texture the width is 0 and they share
    // one place.
    for (int i = 0; i < 5; ++i)
        mHeartFlips[i].SetHome(static_cast<float>(location.x - (4 - i) * w), static_cast<float>(location.y));
}

// ---- seating, service ----

void TParty::ColorSeats(TEatingStation*, TScoreManager*)
{
    mSeatsColored = true;
}

void TParty::TakeDrink(int mood)
{
    ++mDrinks;
    if (Leaving())
        return;
    // The mood is only stored here; it is paid as hearts when the last customer has finished, or
    // earlier if the state changes.
    mDrinking = true;
    mDrinkMood = mood;
    for (TCustomer* c : mCustomers)
        c->TriggerDrinkingAnimation();
}

void TParty::DeliverSnack()
{
    ++mSnacks;
    // Patience minus time left is how long the wish has been shown: 10 s with 7 s left means 3 s
    // waited, quick if the happy time is 5 s. That bonus comes on top of the one heart each
    // delivery gives.
    if (GetAdjustedTimeForState(eSnack, true) > mSnackPatience - mSnackTimeLeft)
        HeartBoost(static_cast<int>(mDef.timeMood));
    HeartBoost(1);
    mSnackPending = mSnackWishShown = false;
    for (TCustomer* c : mCustomers)
        c->StartAnimation(mState);
}

bool TParty::WantsHighChair() const
{
    for (const TCustomer* c : mCustomers)
        if (c->HoldsBaby())
            return true;
    return mWantsHighChair && !mBabySeated;
}

void TParty::SeatBaby()
{
    mBabySeated = true;
    // Seats just the first baby in the draw list. GetBabyColor searches the same list, so its
    // colour belongs to the baby taken here; any other keeps WantsHighChair true.
    for (TCustomer* c : mDrawList) {
        if (c->HoldsBaby()) {
            c->SeatBaby();
            return;
        }
    }
}

eCustomerColors TParty::GetBabyColor() const
{
    for (const TCustomer* c : mDrawList)
        if (c->HoldsBaby())
            return c->GetColor();
    return mWantsHighChair && !mBabySeated ? mBabyColor : eNoColor;
}

void TParty::SetWantsHighChair(bool wants, eCustomerColors baby)
{
    mWantsHighChair = wants;
    mBabyColor = baby;
}

bool TParty::DoSpill()
{
    ++mSpillRolls;
    return mSpillResult;
}

void TParty::TriggerNoiseReaction(TPoint source)
{
    // Holds one source only: several rings striking before Update handles the reaction cost hearts
    // once, with the direction of the last.
    mNoiseSource = source;
    mNoiseReactionPending = true;
}
