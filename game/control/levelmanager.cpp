/*
 * Releases a level's scheduled customer groups into the waiting line and holds the level's goals,
 * counters and closed state. SetSchedule fills the list and rewinds it, StartLevel rewinds it
 * again, and UpdateQueue walks it by elapsed time, building one party at a time. IsClosed reads
 * the same position unless SetClosed has fixed the answer. AdvanceLevel works on the settings
 * object instead and changes nothing here.
 */
#include "control/levelmanager.h"

#include "control/playtrace.h"
#include "control/settings.h"

#include "floor/customersettings.h"
#include "floor/party.h"

#include "sound/sound.h"

#include <algorithm>

namespace {

const char kArrivalSound[] = "audio/sfx/sfx_party_arrive_1_snd.ogg";

eCustomerColors ColourOf(char letter)
{
    switch (letter) {
    case 'b': return eBlue;
    case 'g': return eGreen;
    case 'y': return eYellow;
    case 'p': return ePurple;
    default: return eRed;
    }
}

} // namespace

TLevelManager::TLevelManager(eLevelMode mode)
    : mMode(mode),
      mGoal(0),
      mExpert(0),
      mLeavePenalty(-500),
      mLives(3),
      mLevelDuration(0),
      mWaitingLineMultiplier(1.0f),
      mClosed(false),
      mClosedSet(false),
      mTableUpgradeAvailable(false),
      mGoalsReached(0),
      mStarts(0),
      mRestarts(0),
      mTableUpgrades(0),
      mCustomers(new TCustomerSettings),
      mScheduleSet(false),
      mSnackChance(0),
      mNextGroup(0),
      mSinceArrival(0),
      mNextID(0)
{
    mArrivalSound = TSound::Get(kArrivalSound, true, TSound::kSoundTypeEffects);
}

TLevelManager::~TLevelManager() {}

void TLevelManager::StartLevel()
{
    ++mStarts;
    mNextGroup = 0;
    mSinceArrival = 0;
    mNextID = 0;
}

void TLevelManager::SetSchedule(const std::vector<TScheduledGroup>& groups, int snackChance)
{
    // Power-up entries are passed over.
    mSchedule.clear();
    for (const TScheduledGroup& g : groups)
        if (g.type.find("powerup") < 0)
            mSchedule.push_back(g);
    mScheduleSet = true;
    mSnackChance = snackChance;
    mNextGroup = 0;
    mSinceArrival = 0;
}

// At most one group joins per call, and the wait then restarts at zero without keeping the excess:
// with delays of 5 and 3, a single step of 10 brings the first group only.
bool TLevelManager::UpdateQueue(float dt, std::list<TParty*>* line, TPhoneStation*)
{
    if (mNextGroup >= mSchedule.size() || !line)
        return false;
    mSinceArrival += dt;
    const TScheduledGroup& next = mSchedule[mNextGroup];
    // The wait has to exceed the delay, so even a group with delay 0 needs a step with a positive
    // dt.
    if (!(mSinceArrival > next.delay))
        return false;
    eCustomerColors colours[8];
    // The colour array holds eight, so letters after the eighth add no customer.
    const int count = std::min(next.colours.length(), 8);
    for (int i = 0; i < count; ++i)
        colours[i] = ColourOf(next.colours[i]);
    if (count == 0 || next.type.length() == 0)
        return false;
    const TCustomerDef def = mCustomers->CreateCustomerDefinition(next.type);
    TParty* party = new TParty(mNextID++, count, colours, def, mSnackChance);
    party->SetWaitingLineMultiplier(mWaitingLineMultiplier);
    party->ResetStateTimer();
    // The manager keeps no pointer to the party once it is in the line.
    line->push_back(party);
    TPlayTrace::Note("group %d arrives: %s, %d customers", party->GetID(), next.type.c_str(), count);
    TPlayTrace::Note("sound %s", kArrivalSound);
    if (mArrivalSound)
        mArrivalSound->Play(false);
    ++mNextGroup;
    mSinceArrival = 0;
    return true;
}

void TLevelManager::MergeLayouts(std::list<TTable*>*, TBar**, str) {}

void TLevelManager::GoalReached()
{
    ++mGoalsReached;
    TSettings* settings = TSettings::GetInstance();
    if (mMode == eCareer && settings && settings->GetCurrentGameModeInt() == TSettings::kEndlessMode)
        mGoal = 2500;
}

bool TLevelManager::IsClosed() const
{
    // An endless level stays open even after SetClosed(true).
    if (mMode == eEndless)
        return false;
    if (mClosedSet)
        return mClosed;
    return !mScheduleSet || mNextGroup >= mSchedule.size();
}

void TLevelManager::TableUpgrade(std::list<TTable*>*, TBar**, str)
{
    if (mMode == eEndless)
        ++mTableUpgrades;
}

void TLevelManager::RestartLevel()
{
    mWaitingLineMultiplier = 1.0f;
    mNextID = 0;
    ++mRestarts;
}

void TLevelManager::AdvanceLevel()
{
    TSettings* settings = TSettings::GetInstance();
    if (!settings)
        return;
    const int restaurant = settings->GetCurrentRestaurant();
    const int level = settings->GetCurrentLevel() + 1;
    settings->SetCurrentLevel(level);
    // Levels count from 0, ten to a restaurant up to restaurant 4 and five after that. Leaving
    // level 9 of restaurant 2 gives 10, and 10 % 10 == 0 moves on to restaurant 3, level 0; in
    // restaurant 5 the same happens after level 4.
    if ((restaurant <= 4 && level % 10 == 0) || (restaurant > 4 && level % 5 == 0)) {
        settings->SetCurrentRestaurant(restaurant + 1);
        settings->SetCurrentLevel(0);
    }
}

void TLevelManager::SetGoals(int goal, int expert)
{
    mGoal = goal;
    mExpert = expert;
}

void TLevelManager::SetTexts(str intro, str doodle)
{
    mIntroText = intro;
    mDoodle = doodle;
}
