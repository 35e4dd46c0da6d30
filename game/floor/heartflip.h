#ifndef GAME_HEARTFLIP_H
#define GAME_HEARTFLIP_H

#include "anim/animation.h"

// One heart icon of a paying group flying off: after its delay it rises
// 40 px for half a second and falls back for another half, then the icon is
// gone.
class THeartFlip {
public:
    THeartFlip();
    ~THeartFlip() {}
    THeartFlip(const THeartFlip&) = delete;
    THeartFlip& operator=(const THeartFlip&) = delete;

    void Update(float dt);
    // Waits the delay from the icon's place, then plays.
    void Start(float delay);
    void SetHome(float x, float y);
    bool IsPlaying() const { return mAnimation.IsPlaying(); }

    TAnimation mAnimation;
    float mX, mY;
    float mElapsed;
    float mDelay;
    bool mPending;
    float mHomeX, mHomeY;
    bool mDone;
};

#endif
