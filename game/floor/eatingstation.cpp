/*
 * Runs one table or other eating place: its seats, the group sitting there, the dirty plates and
 * the spill. HitTest decides whether a click counts, ArrivedAtStation carries out at most one
 * service per visit and moves the group to its next state, and Update advances the group and
 * clears the seats when it goes. The plates outlive the group: they appear when the check is
 * collected and stay until the table is bussed. The station owns its group and chairs, so a group
 * handed to AdoptParty must not be deleted elsewhere.
 */
#include "floor/eatingstation.h"

#include "control/playtrace.h"
#include "control/scoremanager.h"
#include "control/settings.h"
#include "control/tutorial.h"

#include "floor/chair.h"
#include "floor/foodstation.h"
#include "floor/noisering.h"
#include "floor/party.h"
#include "floor/zel.h"

#include "anim/animatedtexture.h"
#include "base/debug.h"
#include "platform/platform.h"
#include "sound/sound.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by ESound, so the order has to follow that enum.
const char* const kSoundFiles[] = {
    "audio/sfx/sfx_deliver_food_1_snd.ogg", "audio/sfx/sfx_deliver_food_2_snd.ogg",
    "audio/sfx/sfx_pencil_write_2.ogg",     "audio/sfx/highchair_deliver.ogg",
    "audio/sfx/spill.ogg",                  "audio/sfx/mop_spill.ogg",
    "audio/sfx/customer_ditch.ogg",         "audio/sfx/table_drink.ogg",
};

bool Inside(const TRect& r, const TPoint& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace

// Seats form a half-open range from 0 up to, but not including, seatEnd.
TEatingStation::TEatingStation(int tableNumber, int seatEnd, bool isTable, const TPoint& position)
    : mFirstSeat(0),
      mEndSeat(seatEnd),
      mTableNumber(tableNumber),
      mPosition(position),
      mLayoutPosition(position),
      mParty(nullptr),
      mTriedOutParty(nullptr),
      mDirtyPlates(false),
      mIsTable(isTable),
      mSpillRolled(false),
      mSpill(false),
      mFoodCarried(false),
      mFoodQueued(false),
      mUpgradeLevel(0)
{
    if (!mSpillAnim.Init("furniture/spill.anm", "", ""))
        WriteDbg("Eating station %d: no spill art", tableNumber);
    if (TSettings* settings = TSettings::GetInstance())
        mSpillAnim.SetClock(settings->GetGameClock());
    for (int i = 0; i < kNumSounds; ++i)
        mSounds[i] = TSound::Get(kSoundFiles[i], true, TSound::kSoundTypeEffects);
}

// The group being tried out is not deleted here; the station merely points at it.
TEatingStation::~TEatingStation()
{
    delete mParty;
    for (TChair* chair : mChairs)
        delete chair;
}

// The trace line is written even when the sound itself could not be had.
void TEatingStation::Play(ESound sound)
{
    TPlayTrace::Note("sound %s", kSoundFiles[sound]);
    if (mSounds[sound])
        mSounds[sound]->Play(false);
}

void TEatingStation::PlayServed()
{
    Play(TPlatform::Rand() % 2 == 0 ? kServed1 : kServed2);
}

// Points appear 20 units above the station's position. Without a score manager nothing is scored.
void TEatingStation::Score(TScoreManager* score, int action)
{
    if (score)
        score->ScoreAction(static_cast<TScoreManager::eScoreAction>(action), static_cast<float>(mPosition.x),
                           static_cast<float>(mPosition.y - 20));
}

void TEatingStation::Advance(TTutorial* tutorial, int action)
{
    if (tutorial)
        tutorial->AdvanceState(static_cast<eTutorialActions>(action), mTableNumber);
}

bool TEatingStation::CarryingMopForSpill(TZel* heroine) const
{
    return mSpill && heroine->CarryingItem(eMop, -1);
}

// The art's box is relative to the spill's place and is shifted there. Without art the result is a
// box of no size at that place.
TRect TEatingStation::SpillBox() const
{
    std::shared_ptr<TAnimatedTexture> art = mSpillAnim.GetAnimatedTexture();
    if (!art)
        return TRect(mSpillLocation.x, mSpillLocation.y, mSpillLocation.x, mSpillLocation.y);
    TRect box = art->BoundingBox();
    return TRect(box.left + mSpillLocation.x, box.top + mSpillLocation.y, box.right + mSpillLocation.x,
                 box.bottom + mSpillLocation.y);
}

// Wider than the click box: 100..200 by 50..90 becomes 90..210 by 30..105.
TRect TEatingStation::MouseOverBox() const
{
    return TRect(mBoundingBox.left - 10, mBoundingBox.top - 20, mBoundingBox.right + 10, mBoundingBox.bottom + 15);
}

// Writes 0 for the table and 1 for the spill, the same 1 that ArrivedAtStation reads as a visit to
// the spill.
bool TEatingStation::HitTest(const TPoint& point, TTutorial* tutorial, int* out)
{
    if (out)
        *out = 0;
    // During a tutorial a click must match an allowed action and the group state that action
    // needs. An allowed action in the wrong state refuses the click at once, even if another would
    // fit; with no allowed action it is refused too.
    if (tutorial && tutorial->IsActive()) {
        bool allowed = false;
        if (tutorial->AllowAction(eTutorialOrderTaken, mTableNumber)) {
            if (!mParty || mParty->GetState() != eReady)
                return false;
            allowed = true;
        }
        if (tutorial->AllowAction(eTutorialFoodServed, mTableNumber)) {
            if (!mParty || mParty->GetState() != eOrdered)
                return false;
            allowed = true;
        }
        if (tutorial->AllowAction(eTutorialCheckCollected, mTableNumber)) {
            if (!mParty || mParty->GetState() != eCheck)
                return false;
            allowed = true;
        }
        if (tutorial->AllowAction(eTutorialTableBussed, mTableNumber)) {
            if (mParty)
                return false;
            allowed = true;
        }
        if (!allowed)
            return false;
    }
    // The table is tested first, so where the spill overlaps it the click counts as the table and
    // the output stays 0.
    if (Inside(mBoundingBox, point))
        return true;
    if (mSpill && mSpillAnim.GetAnimatedTexture() && Inside(SpillBox(), point)) {
        if (out)
            *out = 1;
        return true;
    }
    return false;
}

// Tries the services in a fixed order and stops at the first that succeeds, so one visit does one
// thing. True means that something was done.
bool TEatingStation::ArrivedAtStation(TZel* heroine, TScoreManager* score, TTutorial* tutorial, int value)
{
    if (!heroine)
        return false;
    // 1. A visit to the spill with a mop.
    if (value == 1 && CarryingMopForSpill(heroine)) {
        MopupSpill(heroine, score);
        return true;
    }
    // 2. No group, or one that is leaving: the mop, then the dishes.
    if (!mParty || mParty->Leaving()) {
        if (CarryingMopForSpill(heroine)) {
            MopupSpill(heroine, score);
            return true;
        }
        // The pickup is tried only when there are plates. If it fails, the plates stay for a later
        // visit and nothing is scored.
        if (!mDirtyPlates || !heroine->PickupItem(eDirtyDishes, mTableNumber, 0))
            return false;
        Advance(tutorial, eTutorialTableBussed);
        Score(score, TScoreManager::eTableBussed);
        ClearPlates();
        return true;
    }
    // 3. A high chair for the baby.
    if (mParty->WantsHighChair() && mParty->GetNumCustomers() < mEndSeat - mFirstSeat &&
        heroine->CarryingItem(eHighChair, -1)) {
        // DropItem fills in the patience value, which is divided by 1000 before use: 3500 becomes
        // 3.5.
        int patience = 0;
        heroine->DropItem(eHighChair, -1, &patience);
        Score(score, TScoreManager::eHighChairBrought);
        // Read before SeatBaby changes the group, since the chair placed below needs the colour.
        const eCustomerColors baby = mParty->GetBabyColor();
        mParty->SeatBaby();
        mParty->ApplyPatience(patience / 1000.0f);
        mParty->HeartBoost(heroine->GetHighChairHeartBoost());
        PlaceHighChair(baby);
        return true;
    }
    // 4. The group wants its spill cleaned up.
    if (mParty->WantsCleanup() && heroine->CarryingItem(eMop, -1)) {
        MopupSpill(heroine, score);
        return true;
    }
    // 5. By the group's state.
    const bool freeHand = heroine->NumActiveHands() < heroine->GetHandCount();
    switch (mParty->GetState()) {
    case eReady:
        // The ticket carries this table's number, and the group moves on only if it was picked up.
        // Otherwise the visit falls through to the drink and the mop below.
        if (heroine->PickupItem(eOrderTicket, mTableNumber, 0)) {
            Advance(tutorial, eTutorialOrderTaken);
            Score(score, TScoreManager::eOrderTaken);
            mParty->SetState(eOrdered, 0);
            Play(kOrderTaken);
            return true;
        }
        break;
    case eOrdered:
        // The food has to be for this table, while dessert, snack and drink are asked for with -1
        // instead of a table number.
        if (heroine->DropItem(eFood, mTableNumber, nullptr) != -1) {
            Advance(tutorial, eTutorialFoodServed);
            PlayServed();
            Score(score, TScoreManager::eFoodServed);
            mParty->SetState(eEating, 0);
            return true;
        }
        break;
    case eOrderDessert:
        // Dessert goes before the check. A heroine who brings none but has a free hand closes the
        // bill instead, and the group skips dessert.
        if (heroine->DropItem(eDessert, -1, nullptr) != -1) {
            PlayServed();
            Score(score, TScoreManager::eDessertServed);
            mParty->SetState(eEatingDessert, 0);
            return true;
        }
        if (freeHand) {
            ClearCheck();
            Advance(tutorial, eTutorialCheckCollected);
            Score(score, TScoreManager::eCheckCollected);
            return true;
        }
        break;
    default:
        if (mParty->GetState() == eCheck && freeHand) {
            ClearCheck();
            Advance(tutorial, eTutorialCheckCollected);
            Score(score, TScoreManager::eCheckCollected);
            return true;
        }
        // Reached in the states without a case of their own, and in eCheck when no hand is free.
        if (mParty->WantsSnack() && heroine->DropItem(eSnackItem, -1, nullptr) != -1) {
            mParty->DeliverSnack();
            Score(score, TScoreManager::eSnackServed);
            return true;
        }
        break;
    }
    // 6. A drink, else the mop.
    const int drink = heroine->DropItem(eDrink, -1, nullptr);
    if (drink != -1) {
        Score(score, TScoreManager::eDrinkServed);
        Play(kDrinkServed);
        mParty->TakeDrink(drink);
        return true;
    }
    if (CarryingMopForSpill(heroine)) {
        MopupSpill(heroine, score);
        return true;
    }
    return false;
}

// Also used at a table without a group, where the spill goes and is scored but there is nobody to
// receive the heart.
void TEatingStation::MopupSpill(TZel* heroine, TScoreManager* score)
{
    if (heroine)
        heroine->DropItem(eMop, -1, nullptr);
    Play(kMopped);
    mSpill = false;
    Score(score, TScoreManager::eSpillMopped);
    if (mParty)
        mParty->HeartBoost(1);
}

// Settles the bill and leaves dirty plates at the seats in use: occupied, empty, occupied gives 1,
// 0, 1. This has to happen while the group still sits, because Update frees the chairs once it has
// gone.
void TEatingStation::ClearCheck()
{
    mDirtyPlates = true;
    if (mParty)
        mParty->SetState(eCheckPaid, 0);
    mPlates.resize(mChairs.size(), 0);
    for (size_t i = 0; i < mChairs.size(); ++i)
        mPlates[i] = mChairs[i]->IsOccupied() ? 1 : 0;
}

// Zeroes the plates but keeps their number, so seat indexes stay valid.
void TEatingStation::ClearPlates()
{
    mDirtyPlates = false;
    std::fill(mPlates.begin(), mPlates.end(), 0);
}

bool TEatingStation::HasPlate(int seat) const
{
    return seat >= 0 && seat < static_cast<int>(mPlates.size()) && mPlates[seat] != 0;
}

// Takes ownership and deletes the former group, unless the same one is passed again. Null empties
// the table.
void TEatingStation::AdoptParty(TParty* party, TScoreManager* score)
{
    if (mParty != party)
        delete mParty;
    TryOutParty(nullptr);
    mParty = party;
    if (mParty)
        mParty->ColorSeats(this, score);
    // Gives the new group its own single chance of a spill; a spill already on the floor stays.
    mSpillRolled = false;
    for (TChair* chair : mChairs)
        chair->ShowChainFlag(false);
}

// Only remembers the pointer; the caller keeps ownership. Null ends the trial.
void TEatingStation::TryOutParty(TParty* party)
{
    mTriedOutParty = party;
    mFoodCarried = false;
    mFoodQueued = false;
}

// Returns false only in the call in which a group storms off; a group that leaves after paying
// still gives true.
bool TEatingStation::Update(float dt, TZel* heroine, std::list<TFoodStation*>* counterSlots, TScoreManager* score,
                            TTutorial* tutorial, std::list<TNoiseRing>* rings, bool spillsPossible,
                            bool dessertsPossible, int walkOutPenalty)
{
    bool stayed = true;
    if (mParty) {
        // Taken before the group's update, so that the moment it turns angry can be told from
        // anger that was already there.
        const bool wasAngry = mParty->IsAngry();
        // Uses the value worked out at the end of the previous call, so the group learns of the
        // food one update late.
        mParty->SetFoodComing(mFoodCarried);
        if (!mParty->Update(dt, score, tutorial, rings, mSpill, dessertsPossible)) {
            // The group's update returned false, meaning it is done here. Its place and state are
            // read now because it is deleted further down.
            const TPoint location = mParty->GetLocation();
            TPlayTrace::Note("group %d leaves table %d", mParty->GetID(), mTableNumber);
            if (mParty->GetState() == eDitching) {
                if (score)
                    score->Penalize(walkOutPenalty, static_cast<float>(location.x), static_cast<float>(location.y));
                Play(kWalkedOut);
                stayed = false;
            }
            if (heroine) {
                // Food and ticket for this table are of no use once the group has gone, so they
                // leave the heroine's hands.
                heroine->DropItem(eFood, mTableNumber, nullptr);
                heroine->DropItem(eOrderTicket, mTableNumber, nullptr);
            }
            // The group's rings start at its noise location.
            if (rings) {
                const TPoint noise = mParty->GetNoiseLocation();
                // A ring's origin is cut to whole units for the comparison, so 120.6 matches a
                // noise location of 120.
                rings->remove_if([noise](const TNoiseRing& ring) {
                    const TVec2 origin = ring.GetOrigin();
                    return static_cast<int>(origin.x) == noise.x && static_cast<int>(origin.y) == noise.y;
                });
            }
            // Comes after the last use of the group's data. The chairs are then freed for the next
            // one.
            delete mParty;
            mParty = nullptr;
            for (TChair* chair : mChairs) {
                chair->Occupy(false);
                chair->ShowChainFlag(true);
                chair->SetHighChair(false, eRed);
            }
        } else {
            const bool angry = mParty->IsAngry();
            // Rolled once per group, past the halfway point of eating. The flag is set before the
            // roll, so a group that didn't spill, or a level without spills, isn't tried again.
            if (mParty->GetState() == eEating && mParty->GetStagePercent() > 0.5f && !mSpillRolled) {
                mSpillRolled = true;
                if (spillsPossible && mParty->DoSpill()) {
                    mSpillAnim.Play("DoAnim");
                    Play(kSpilled);
                    mSpill = true;
                }
            }
            for (TChair* chair : mChairs) {
                // The mood is set on the update in which anger begins; on the others the chair
                // carries on by itself.
                if (angry && !wasAngry)
                    chair->SetChairMood(false);
                else
                    chair->UpdateChairMood();
            }
        }
    }
    // Worked out whether or not a group is present.
    mFoodCarried = heroine && heroine->CarryingItem(eFood, mTableNumber);
    mFoodQueued = false;
    if (heroine && counterSlots) {
        for (TFoodStation* slot : *counterSlots) {
            // Counts as queued only if the order is ready, belongs to this table, and the heroine
            // already has that counter slot among her coming stops.
            if (slot->IsOrderReady() && slot->GetTableNumber() == mTableNumber && heroine->IsStationQueued(slot)) {
                mFoodQueued = true;
                break;
            }
        }
    }
    return stayed;
}

// Selects the seats from first up to, but not including, end. With four chairs, 1 and 3 draw
// chairs 1 and 2. Sorting touches just the drawing list, so seat numbers don't change, and equal
// chairs stay in seat order.
void TEatingStation::SetSeatRange(int first, int end)
{
    mFirstSeat = first;
    mEndSeat = end;
    mDrawChairs.clear();
    for (int i = 0; i < static_cast<int>(mChairs.size()); ++i)
        if (i >= first && i < end)
            mDrawChairs.push_back(mChairs[i]);
    std::stable_sort(mDrawChairs.begin(), mDrawChairs.end(), SChairSort());
}

// Returns -1 when all seats are empty.
int TEatingStation::GetMinOccupiedSeat() const
{
    for (int i = 0; i < static_cast<int>(mChairs.size()); ++i)
        if (mChairs[i]->IsOccupied())
            return i;
    return -1;
}

// Returns the seat after the first unbroken run of occupied ones: empty, taken, taken, empty,
// taken gives 3. With nobody seated it returns the number of chairs.
int TEatingStation::GetMaxOccupiedSeat() const
{
    const int n = static_cast<int>(mChairs.size());
    int i = 0;
    while (i < n && !mChairs[i]->IsOccupied())
        ++i;
    if (i == n)
        return n;
    while (i < n && mChairs[i]->IsOccupied())
        ++i;
    return i;
}

// Measures to the centres of the chairs in the current range and returns -1 if the range holds
// none. On a tie the lower seat wins.
int TEatingStation::GetClosestChair(const TPoint& point) const
{
    int best = -1;
    double bestDistance = 10000000.0;
    const int n = static_cast<int>(mChairs.size());
    for (int i = std::max(mFirstSeat, 0); i < mEndSeat && i < n; ++i) {
        const TRect box = mChairs[i]->BoundingBox();
        // Dividing by 2.0 keeps halves: edges at 10 and 15 give 12.5.
        const double cx = box.left + (box.right - box.left) / 2.0;
        const double cy = box.top + (box.bottom - box.top) / 2.0;
        const double d = std::sqrt((cx - point.x) * (cx - point.x) + (cy - point.y) * (cy - point.y));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Gives null for a seat number out of range; the seat methods here rely on that instead of
// checking bounds themselves.
TChair* TEatingStation::GetChair(int seat) const
{
    return seat >= 0 && seat < static_cast<int>(mChairs.size()) ? mChairs[seat] : nullptr;
}

void TEatingStation::OccupyChair(int seat, bool occupied)
{
    if (TChair* chair = GetChair(seat))
        chair->Occupy(occupied);
}

// For a seat that doesn't exist the answer is (0, 0) and the flipped output is left untouched.
TPoint TEatingStation::GetChairLocation(int seat, bool* flipped) const
{
    TChair* chair = GetChair(seat);
    return chair ? chair->GetSitLocation(flipped) : TPoint(0, 0);
}

// Exchanges colour, chain and occupancy, while the chair objects keep their seat numbers. Does
// nothing if either seat is missing.
void TEatingStation::SwapSeats(int a, int b)
{
    TChair* ca = GetChair(a);
    TChair* cb = GetChair(b);
    if (!ca || !cb)
        return;
    // The first chair's values are saved because the SetState call on it overwrites them.
    const eCustomerColors colour = ca->GetColor();
    const int chain = ca->GetChain();
    const bool occupied = ca->IsOccupied();
    ca->SetState(cb->GetColor(), cb->GetChain(), cb->IsOccupied());
    cb->SetState(colour, chain, occupied);
}

// At least one seat must be left for the baby: with a range of 4, a group of 3 qualifies and a
// group of 4 doesn't.
bool TEatingStation::NeedsHighChair() const
{
    return mParty && mParty->WantsHighChair() && mParty->GetNumCustomers() < mEndSeat - mFirstSeat;
}

// Puts the high chair on the middle seat, moving a customer away if need be. With seats 0 to 3 the
// middle is 2; if 0, 1 and 2 are taken, seat 3 is chosen, the states of 2 and 3 are swapped, and
// the high chair goes to 2.
void TEatingStation::PlaceHighChair(eCustomerColors colour)
{
    const int middle = (mEndSeat - mFirstSeat) / 2;
    int chosen = -1;
    if (GetChair(middle) && !mChairs[middle]->IsOccupied()) {
        chosen = middle;
    } else {
        // Runs on without stopping, so the highest free seat is the one taken.
        for (int i = 0; i < static_cast<int>(mChairs.size()); ++i)
            if (!mChairs[i]->IsOccupied())
                chosen = i;
    }
    // With no free seat or no group nothing is placed and no sound is played.
    if (chosen < 0 || !mParty || !GetChair(middle))
        return;
    if (chosen != middle) {
        // The customer on the middle seat moves over with the seat's state;
        // the group redraws in its new order.
        mParty->CreateDrawList();
        SwapSeats(chosen, middle);
    }
    mChairs[middle]->SetHighChair(true, colour);
    Play(kHighChairPlaced);
}

// Stored as well as passed on, so the station keeps the place while no group is seated.
void TEatingStation::SetHeartLocation(TPoint location, bool upright)
{
    mHeartLocation = location;
    if (mParty)
        mParty->SetHeartLocation(location, upright);
}

void TEatingStation::SetNoiseLocation(TPoint location)
{
    mNoiseLocation = location;
    if (mParty)
        mParty->SetNoiseLocation(location);
}

// Reaches the chairs the station holds at the time of the call.
void TEatingStation::SetUpgradeLevel(int level)
{
    mUpgradeLevel = level;
    for (TChair* chair : mChairs)
        chair->SetChairUpgrade(level);
}
