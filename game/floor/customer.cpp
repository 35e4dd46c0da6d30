/*
 * Picks body clips from the customer's state, hearts and baby, and moves the figure towards its
 * target. StartAnimation is the common reset: it ends a drink, the pre-food pose and anger, then
 * plays the state's clip, while the triggers lay a temporary clip over it. UpdateClips notices
 * when a drink or anger has run out and restarts the state's clip. SetLocation sets a target that
 * UpdateMovement approaches a step at a time, so both update methods have to be called repeatedly.
 */
#include "floor/customer.h"

#include "control/settings.h"

#include "anim/animatedtexture.h"
#include "base/debug.h"
#include "gl/texture.h"

#include <cmath>

namespace {

const char* const kColourWords[] = {"red", "blue", "green", "yellow", "purple"};

// Moves a coordinate towards its target by at most the step.
float Approach(float value, float target, float step)
{
    // Clamps so that a large step cannot overshoot: from 10 towards 15 with step 7 the result is
    // 15.
    if (value < target)
        return value + step >= target ? target : value + step;
    return value - step <= target ? target : value - step;
}

} // namespace

TCustomer::TCustomer(eCustomerColors colour, str graphicPath, int hearts)
    : mState(eWaiting),
      mHearts(hearts),
      mAngry(false),
      mColor(colour),
      mSitOffsetX(0),
      mSitOffsetY(0),
      mDrinking(false),
      mFoodShownComing(false),
      mTurned(false),
      mTargetTurned(false),
      mHoldsBaby(false),
      mHasBabyFigure(false),
      mTurnX(0),
      mRollover(false),
      mStandingPose(true),
      mChair(0),
      mStandOffset(0),
      mGraphicPath(graphicPath)
{
    // A colour outside red to purple takes the red word, which keeps the table index in range.
    const str word = colour >= eRed && colour <= ePurple ? kColourWords[colour] : "red";

    TSettings* settings = TSettings::GetInstance();
    mRequestBubble = TTexture::Get("ui/bubbles/request_bubble");
    mThoughts[eCleanUpThought] = TTexture::Get("ui/bubbles/request_mop");
    if (settings) {
        const str folder = settings->GetCurrentRestaurantFolder();
        const int id = settings->GetCurrentRestaurantID();
        mThoughts[eDessertThought] = TTexture::Get(str::getFormatted("%srequests/request_dessert%d", folder.c_str(), id));
        mThoughts[eSnackThought] = TTexture::Get(str::getFormatted("%srequests/request_snack%d", folder.c_str(), id));
    }

    if (!mAnims.LoadAnimations(graphicPath, word))
        WriteDbg("Customer: no art for \"%s\"; it has an empty box", graphicPath.c_str());
    // The waiting clip starts first because the height below is measured on the body's current
    // frame.
    StartAnimation(eWaiting);

    std::shared_ptr<TAnimatedTexture> art = mAnims.mBody.GetAnimatedTexture();
    if (art) {
        const TRect box = art->BoundingBox(mAnims.mBody.GetCurrentFrame());
        // Half the frame's height, which SetStandLocation subtracts from y: a 120 px frame gives
        // 60, so standing at y 400 puts the position at 340.
        mStandOffset = (box.bottom - box.top) / 2;
        if (art->GetAnchorPoint(0, "baby", nullptr, nullptr))
            mHoldsBaby = mHasBabyFigure = true;
        int x = 0, y = 0;
        if (art->GetAnchorPoint(0, "sit_offset", &x, &y)) {
            mSitOffsetX = x;
            mSitOffsetY = y;
        }
    }

    if (mHoldsBaby) {
        // Restaurant 4 dresses the baby formally: a red customer then uses "baby_formal.png" with
        // the palette "red_baby_formal.pal" from its figure's folder.
        const bool formal = settings && settings->GetCurrentRestaurant() == 4;
        const str suffix = formal ? str("_formal") : str();
        mBaby.Init(graphicPath + "/baby" + suffix + ".anm",
                   str("baby") + suffix + ".png?palette=" + graphicPath + "/" + word + "_baby" + suffix + ".pal", "");
        mBaby.SetClock(settings ? settings->GetGameClock() : nullptr);
        mBaby.Play("Sad");
    }
}

// While a baby is held "Eat" becomes "Eat_Baby"; leaving and ditching pass false and keep the
// plain name.
void TCustomer::PlayBody(const char* clip, bool babyVariant)
{
    mClip = babyVariant && mHoldsBaby ? str(clip) + "_Baby" : str(clip);
    mAnims.mBody.Play(mClip);
}

void TCustomer::StartAnimation(eCustomerStates state)
{
    mAnims.mBody.Stop();
    mState = state;
    mFoodShownComing = false;
    mDrinking = false;
    mStandingPose = false;
    switch (state) {
    case eWaiting:
        mStandingPose = true;
        PlayStandingAnimation(true);
        break;
    case eDeciding:
        PlayBody("ReadMenu");
        break;
    case eReady:
    case eOrderDessert:
    case eCheck:
    case eSnack:
        PlayBody("CallWaiter");
        break;
    case eEating:
    case eEatingDessert:
        PlayBody("Eat");
        break;
    case eLeaving:
        mStandingPose = true;
        PlayBody("Leave2", false);
        break;
    case eDitching:
        mStandingPose = true;
        PlayBody("Ditch1", false);
        break;
    // States without a clip of their own idle according to hearts.
    default:
        PlayIdle();
        break;
    }
    // Anger ends with every restart, so TriggerAngerSmoke has to come after StartAnimation to have
    // an effect.
    mAnims.mAngerSmoke.Stop();
    mAngry = false;
}

void TCustomer::PlayIdle()
{
    PlayBody(mHearts >= 4 ? "Idle" : "IdleSad");
}

void TCustomer::PlayStandingAnimation(bool force)
{
    // The rollover clip wins even over force.
    if (mRollover)
        return;
    const char* clip = mHearts <= 1 ? "StandMad" : mHearts <= 4 ? "StandUnhappy" : "Stand";
    // Without force the clip restarts only when the hearts cross a limit: 4 to 3 keeps
    // "StandUnhappy", 2 to 1 switches to "StandMad".
    if (force || !(mStandingClip == str(clip))) {
        mStandingClip = clip;
        PlayBody(clip);
    }
}

void TCustomer::StartScoringAnimation()
{
    // The "Leave1" clip needs at least 8 hearts; 7 already falls back to an idle clip.
    if (mHearts >= 8)
        PlayBody("Leave1");
    else
        PlayIdle();
}

void TCustomer::TriggerAngerSmoke(bool loop, int direction)
{
    mAnims.mAngerSmoke.Play(loop ? "LoopAnim" : "DoAnim");
    // A direction above 3 starts the smoke and marks the anger but leaves the body clip alone.
    if (direction < 0) {
        PlayBody("SitAngry");
    } else if (direction == 0 || direction == 1) {
        // Left and right swap for a customer drawn mirrored.
        const bool left = (direction == 0) != mTurned;
        PlayBody(left ? "BuzzLeftMad" : "BuzzRightMad");
    } else if (direction == 2) {
        PlayBody("BuzzUpMad");
    } else if (direction == 3) {
        PlayBody("BuzzDownMad");
    }
    mAngry = true;
}

void TCustomer::TriggerHeartGrow()
{
    mAnims.mHeartGrow.Play("DoAnim");
}

void TCustomer::TriggerDrinkingAnimation()
{
    // Figures with "kid_" in their path never drink, so mDrinking stays false for them.
    if (mGraphicPath.find("kid_") >= 0)
        return;
    PlayBody("Drink");
    mDrinking = true;
}

void TCustomer::StopDrinking()
{
    mDrinking = false;
    StartAnimation(mState);
}

void TCustomer::PlayBabyAnim(bool happy)
{
    if (mHoldsBaby)
        mBaby.Play(happy ? "Happy" : "Sad");
}

void TCustomer::SeatBaby()
{
    if (!mHoldsBaby)
        return;
    // Cleared before the restart so that PlayBody picks the clip without "_Baby"; mHasBabyFigure
    // stays set.
    mHoldsBaby = false;
    StartAnimation(mState);
}

void TCustomer::TriggerWantCleanUp(bool wish)
{
    // The wish borrows the clip without touching mState, so dropping it can return to the state's
    // own clip.
    if (wish)
        PlayBody("CallWaiter");
    else
        StartAnimation(mState);
}

void TCustomer::SetRollover(bool on)
{
    if (on == mRollover)
        return;
    // Stored before the restart below: with the flag still on, PlayStandingAnimation would return
    // early and a waiting customer would get no standing clip.
    mRollover = on;
    if (on) {
        PlayBody("StandRollover");
        mStandingPose = true;
    } else {
        StartAnimation(mState);
    }
}

void TCustomer::UpdateClips(eCustomerStates state, bool foodComing)
{
    if (state == eOrdered) {
        // mFoodShownComing lets "PreFood" start once per arrival instead of on every call, and
        // brings back the idle clip if the food stops coming.
        if (foodComing && !mFoodShownComing) {
            PlayBody("PreFood");
            mFoodShownComing = true;
            mDrinking = false;
        } else if (!foodComing && mFoodShownComing) {
            PlayIdle();
            mFoodShownComing = false;
        }
    }
    if (mDrinking && !mAnims.mBody.IsPlaying()) {
        mDrinking = false;
        StartAnimation(state);
    }
    // When the smoke clip ends, a customer at exactly 1 heart goes on with looping smoke, unless
    // deciding or eating. Otherwise the anger is over and the state's clip resumes.
    if (!mAnims.mAngerSmoke.IsPlaying() && mAngry) {
        if (mHearts == 1 && state != eDeciding && state != eEating && state != eEatingDessert) {
            TriggerAngerSmoke(true, -1);
        } else {
            mAngry = false;
            StartAnimation(state);
        }
    }
}

void TCustomer::SetLocation(const TPoint& p, bool turned, bool smooth)
{
    const TVec2 to(static_cast<float>(p.x), static_cast<float>(p.y));
    // Position and target are set together, so UpdateMovement finds nothing left to do.
    if (!smooth) {
        mPosition = mTarget = to;
        mTurned = mTargetTurned = turned;
        return;
    }
    mTarget = to;
    mTargetTurned = turned;
    // Going from x 100 to 300, the turn is due once x is beyond 200.
    mTurnX = mPosition.x + (mTarget.x - mPosition.x) * 0.5f;
}

void TCustomer::SetStandLocation(const TPoint& p)
{
    SetLocation(TPoint(p.x, p.y - mStandOffset), false, false);
}

bool TCustomer::UpdateMovement(float dt)
{
    if (mPosition == mTarget)
        return false;
    // With dt 0.016 each axis moves by up to 11.2 px in the same call.
    const float step = 700 * dt;
    const float fromX = mPosition.x;
    mPosition.x = Approach(mPosition.x, mTarget.x, step);
    if (mTargetTurned != mTurned) {
        // The turn comes once x has passed the half-way point; a move in y
        // alone takes it at once.
        const bool passed = mTarget.x > fromX ? mPosition.x > mTurnX
                            : mTarget.x < fromX ? mPosition.x < mTurnX
                                                : true;
        if (passed)
            mTurned = mTargetTurned;
    }
    mPosition.y = Approach(mPosition.y, mTarget.y, step);
    // True also for the step that arrives; the next call returns false.
    return true;
}

TRect TCustomer::BoundingBox() const
{
    // Fractions are cut off, so the box sits on whole pixels during a slide.
    const int x = static_cast<int>(mPosition.x), y = static_cast<int>(mPosition.y);
    std::shared_ptr<TAnimatedTexture> art = mAnims.mBody.GetAnimatedTexture();
    TRect box = art ? art->BoundingBox(mAnims.mBody.GetCurrentFrame()) : TRect();
    return TRect(box.left + x, box.top + y, box.right + x, box.bottom + y);
}

TPoint TCustomer::GetFlippedAnchorPoint(str anchor) const
{
    TPoint p(static_cast<int>(mPosition.x), static_cast<int>(mPosition.y));
    std::shared_ptr<TAnimatedTexture> art = mAnims.mBody.GetAnimatedTexture();
    int ax = 0, ay = 0;
    // Only x is mirrored: at (200, 300) an anchor of (12, -40) gives (212, 260), or (188, 260)
    // when turned.
    if (art && art->GetAnchorPoint(mAnims.mBody.GetCurrentFrame(), anchor, &ax, &ay))
        p = TPoint(mTurned ? p.x - ax : p.x + ax, p.y + ay);
    return p;
}
