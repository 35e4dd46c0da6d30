/*
 * Starts a layout with no stations; SetStation switches them on singly.
 */
#include "control/levellayout.h"

TLevelLayout::TLevelLayout()
{
    for (bool& has : mHas)
        has = false;
}
