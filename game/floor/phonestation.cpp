/*
 * Keeps an on/off flag, a standing spot and borrowed pointers to the heroine and staff, which it
 * does not delete. Clicks and visits both get false.
 */
#include "floor/phonestation.h"

TPhoneStation::TPhoneStation()
    : mEnabled(false),
      mZel(nullptr),
      mBusBoy(nullptr),
      mDrinkServer(nullptr),
      mHostess(nullptr),
      mEntertainer(nullptr),
      mStandingSpot(760, 440)
{
}

void TPhoneStation::SetDefaults(TXmlNode*) {}

void TPhoneStation::SetPowerups(TZel* heroine, TBusBoy* busBoy, TDrinkServer* drinkServer, THostess* hostess,
                                TEntertainer* entertainer)
{
    mZel = heroine;
    mBusBoy = busBoy;
    mDrinkServer = drinkServer;
    mHostess = hostess;
    mEntertainer = entertainer;
}

bool TPhoneStation::HitTest(const TPoint&, TTutorial*, int* out)
{
    // The caller may pass null for out; otherwise it receives part 0 although the hit is refused.
    if (out)
        *out = 0;
    return false;
}

bool TPhoneStation::ArrivedAtStation(TZel*, TScoreManager*, TTutorial*, int)
{
    return false;
}
