#ifndef GAME_PODIUM_H
#define GAME_PODIUM_H

#include "floor/istation.h"

#include "base/point.h"

class TXmlNode;

// The podium from which the waiting line is cheered. This first form keeps
// whether the level has it and its timing; the speech and drawing come with
// the podium.
class TPodium final : public IStation {
public:
    TPodium();
    ~TPodium() {}

    // The timing keys of the global configuration come with the podium.
    void SetDefaults(TXmlNode* root);
    // Enables the podium with the timing (seconds) and mood boost.
    void Setup(float chargeTime, float activeTime, float delayTime, int moodBoost);
    // Level start.
    void Reset() {}
    void SetEnabled(bool on) { mEnabled = on; }
    bool IsEnabled() const { return mEnabled; }
    float GetChargeTime() const { return mChargeTime; }
    float GetActiveTime() const { return mActiveTime; }
    float GetDelayTime() const { return mDelayTime; }
    int GetMoodBoost() const { return mMoodBoost; }

    TPoint GetStandingSpot() override { return mStandingSpot; }
    bool HitTest(const TPoint& point, TTutorial* tutorial, int* out) override;
    bool ArrivedAtStation(TZel* heroine, TScoreManager* score, TTutorial* tutorial, int value) override;

private:
    bool mEnabled;
    float mChargeTime;
    float mActiveTime;
    float mDelayTime;
    int mMoodBoost;
    TPoint mStandingSpot;
};

#endif
