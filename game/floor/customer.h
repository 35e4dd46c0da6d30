#ifndef GAME_CUSTOMER_H
#define GAME_CUSTOMER_H

#include "floor/customeranimations.h"
#include "floor/customercolors.h"
#include "floor/customerstates.h"

#include "anim/animation.h"
#include "base/point.h"
#include "base/rect.h"
#include "base/str.h"
#include "base/vec2.h"

#include <memory>

class TTexture;

// One member of a customer group: its figure plays the clip of the group's
// state and hearts, walks to its place in the line or slides onto its chair,
// shows anger and a growing heart, drinks, and may hold a baby ("mom_female"
// figures, whose frame 0 has a "baby" anchor).
//
// The body texture is shared by every customer of a figure; boxes and
// anchors are read in this customer's own current frame.
class TCustomer {
public:
    // The wish drawn over a customer.
    enum EThought { eNoThought = 0, eDessertThought = 2, eCleanUpThought = 3, eSnackThought = 4 };

    TCustomer(eCustomerColors colour, str graphicPath, int hearts);
    ~TCustomer() {}
    TCustomer(const TCustomer&) = delete;
    TCustomer& operator=(const TCustomer&) = delete;

    // Clips by state and hearts.
    void StartAnimation(eCustomerStates state);
    void PlayIdle();
    void PlayStandingAnimation(bool force);
    void StartScoringAnimation();

    // Effects and poses.
    void TriggerAngerSmoke(bool loop, int direction);
    void TriggerHeartGrow();
    void TriggerDrinkingAnimation();
    void StopDrinking();
    bool IsDrinking() const { return mDrinking; }
    // The body clip still plays.
    bool IsPlayingAnim() const { return mAnims.mBody.IsPlaying(); }
    void PlayBabyAnim(bool happy);
    void SeatBaby();
    void TriggerWantCleanUp(bool wish);
    void SetRollover(bool on);
    bool IsRollover() const { return mRollover; }

    // The clip changes that follow the group between its updates: the
    // pre-food clip while food comes (state 3), the end of a drink, the end
    // of anger.
    void UpdateClips(eCustomerStates state, bool foodComing);

    // Movement: without smooth the customer jumps there; with it the target
    // is reached at 700 px/s, x before y, taking the turn half-way in x.
    void SetLocation(const TPoint& p, bool turned, bool smooth);
    // Stands with the feet on the point.
    void SetStandLocation(const TPoint& p);
    // False when it was at its target.
    bool UpdateMovement(float dt);

    // The current frame's box at the position; an empty box there without art.
    TRect BoundingBox() const;
    // An anchor of the current frame from the position (mirrored when
    // turned); the position without it.
    TPoint GetFlippedAnchorPoint(str anchor) const;

    void SetHearts(int hearts) { mHearts = hearts; }
    int GetHearts() const { return mHearts; }
    eCustomerStates GetState() const { return mState; }
    eCustomerColors GetColor() const { return mColor; }
    bool IsAngry() const { return mAngry; }
    bool HoldsBaby() const { return mHoldsBaby; }
    bool HasBabyFigure() const { return mHasBabyFigure; }
    bool IsTurned() const { return mTurned; }
    bool InStandingPose() const { return mStandingPose; }
    bool FoodShownComing() const { return mFoodShownComing; }
    TVec2 GetPosition() const { return mPosition; }
    TVec2 GetTarget() const { return mTarget; }
    TPoint GetSitOffset() const { return TPoint(mSitOffsetX, mSitOffsetY); }
    int GetStandOffset() const { return mStandOffset; }
    void SetChair(int chair) { mChair = chair; }
    int GetChair() const { return mChair; }
    str GetGraphicPath() const { return mGraphicPath; }
    // The clip the body played last.
    str GetClip() const { return mClip; }
    const TCustomerAnimations& GetAnimations() const { return mAnims; }
    const TAnimation& GetBaby() const { return mBaby; }

private:
    void PlayBody(const char* clip, bool babyVariant = true);

    eCustomerStates mState;
    int mHearts;
    bool mAngry;
    str mStandingClip;
    eCustomerColors mColor;
    TCustomerAnimations mAnims;
    TVec2 mPosition;
    TVec2 mTarget;
    int mSitOffsetX, mSitOffsetY;
    bool mDrinking;
    bool mFoodShownComing;
    bool mTurned;
    bool mTargetTurned;
    bool mHoldsBaby;
    bool mHasBabyFigure;
    float mTurnX;
    bool mRollover;
    bool mStandingPose;
    int mChair;
    int mStandOffset;
    std::shared_ptr<TTexture> mRequestBubble;
    std::shared_ptr<TTexture> mThoughts[5];
    TAnimation mBaby;
    str mGraphicPath;
    str mClip;
};

// Draw order: higher on the screen first (whole pixels of y).
struct SCustomerSort {
    bool operator()(const TCustomer* a, const TCustomer* b) const
    {
        return static_cast<int>(a->GetPosition().y) < static_cast<int>(b->GetPosition().y);
    }
};

#endif
