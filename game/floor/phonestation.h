#ifndef GAME_PHONESTATION_H
#define GAME_PHONESTATION_H

#include "floor/istation.h"

#include "base/point.h"

class TBusBoy;
class TDrinkServer;
class TEntertainer;
class THostess;
class TXmlNode;

// The phone that hires staff. This first form keeps whether the level has it
// and the staff it hires; the calls, buttons and drawing come with the phone.
class TPhoneStation final : public IStation {
public:
    TPhoneStation();
    ~TPhoneStation() {}

    void SetDefaults(TXmlNode* root);
    void SetPowerups(TZel* heroine, TBusBoy* busBoy, TDrinkServer* drinkServer, THostess* hostess,
                     TEntertainer* entertainer);
    // Level start.
    void Reset() {}
    void SetEnabled(bool on) { mEnabled = on; }
    bool IsEnabled() const { return mEnabled; }

    TPoint GetStandingSpot() override { return mStandingSpot; }
    bool HitTest(const TPoint& point, TTutorial* tutorial, int* out) override;
    bool ArrivedAtStation(TZel* heroine, TScoreManager* score, TTutorial* tutorial, int value) override;

private:
    bool mEnabled;
    TZel* mZel;
    TBusBoy* mBusBoy;
    TDrinkServer* mDrinkServer;
    THostess* mHostess;
    TEntertainer* mEntertainer;
    TPoint mStandingSpot;
};

#endif
