/*
 * Keeps an enabled flag and refuses clicks and visits, reporting hit part 0.
 */
#include "floor/snackstation.h"

TSnackStation::TSnackStation()
    : mEnabled(false)
{
}

bool TSnackStation::HitTest(const TPoint&, TTutorial*, int* out)
{
    if (out)
        *out = 0;
    return false;
}

bool TSnackStation::ArrivedAtStation(TZel*, TScoreManager*, TTutorial*, int)
{
    return false;
}
