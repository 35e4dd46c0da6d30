/*
 * Holds the default tuning of a customer type and the helpers that refill it. The constructor
 * clears all state entries and then writes the default times over the zeros, so that order
 * matters.
 */
#include "floor/customerdef.h"

#include <cstring>

namespace {

void CopyName(char* to, const char* from)
{
    // strncpy adds no terminator when the source fills the space, so the last byte is set by hand.
    // A 200-character name keeps its first 127, and null becomes an empty name.
    std::strncpy(to, from ? from : "", TCustomerDef::kNameSize - 1);
    to[TCustomerDef::kNameSize - 1] = 0;
}

} // namespace

TCustomerDef::TCustomerDef()
    : timeMood(1),
      colorMood(1),
      baseTip(20),
      moodTip(10),
      minStateTime(1000),
      spillChance(0.1f),
      spillTimer(5),
      dessertMood(6),
      noiseRate(6),
      noiseRangeX(80),
      noiseRangeY(50),
      noiseMood(2),
      noiseEffect(1)
{
    SetGraphic("");
    ClearStates();
    // States 8, 9 and 10 get no time here and keep a duration of 0.
    states[0].madTime = 12000;
    states[1].duration = 4000;
    states[2].happyTime = 4000;
    states[2].madTime = 9000;
    states[3].happyTime = 10000;
    states[3].madTime = 12000;
    states[4].duration = 7000;
    states[5].happyTime = 4000;
    states[5].madTime = 9000;
    states[6].duration = 4000;
    states[7].happyTime = 4000;
    states[7].madTime = 9000;
    states[11].happyTime = 4000;
    states[11].madTime = 10000;
}

void TCustomerDef::ClearStates()
{
    minStateTime = 1000;
    for (int i = 0; i < kStates; ++i) {
        // Deciding, eating, eating dessert, paid, leaving and ditching last
        // their duration; the others wait with patience.
        const bool timed = i == 1 || i == 4 || i == 6 || i == 8 || i == 9 || i == 10;
        states[i] = {!timed, 0, 0, 0};
    }
}

// Overwrites the members' own figures too, so SetMemberGraphic has to come after it.
void TCustomerDef::SetGraphic(const char* name)
{
    CopyName(graphicName, name);
    for (int i = 0; i < kMembers; ++i)
        CopyName(memberGraphicName[i], name);
}

void TCustomerDef::SetMemberGraphic(int member, const char* name)
{
    if (member >= 0 && member < kMembers)
        CopyName(memberGraphicName[member], name);
}
