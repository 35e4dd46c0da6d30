/*
 * Moves the heroine and her shadow between stations and keeps what they carry. AddDestination
 * queues a visit and, if none was pending, starts the path; Update then advances her, calls the
 * station on arrival and starts the next leg. The shadow has its own path finder, fed with a copy
 * of her path, so it can lag behind and finish later. One array of hands serves both figures, and
 * the number of filled hands picks their upper-body clips, so a change to the hands must be
 * followed by SetupUpperAnim for both.
 */
#include "floor/zel.h"

#include "control/playtrace.h"
#include "control/settings.h"

#include "floor/foodstation.h"
#include "floor/istation.h"
#include "floor/table.h"

#include "base/debug.h"
#include "gl/texture.h"
#include "platform/platform.h"
#include "xml/xmlnode.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

const TVec2 kStart(300, 200);
// The shadow starts 20 px to the left and 10 px higher, the same 10 px that UpdateShadow keeps
// between it and the trail.
const TVec2 kShadowStart(280, 190);

float Distance(TVec2 a, TVec2 b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The facing of a step: 0 down, 3 up, 1 left, 2 right.
int FacingOf(TVec2 from, TVec2 to)
{
    // Any vertical change wins over a sideways one: a step from (10, 10) to (15, 11) faces down.
    // Left and right need equal y, and a step of no length gives 2.
    if (to.y > from.y)
        return 0;
    if (to.y < from.y)
        return 3;
    return to.x < from.x ? 1 : 2;
}

} // namespace

// mUpper, mLower and mOverlay are references into mAnims, so a clip played through either name
// acts on the same animation. The shadow's three animations are reached by index only.
TZel::TZel(TXmlNode* globalConfig)
    : mFacing(0),
      mShadowFacing(0),
      mUpper(mAnims[kUpper]),
      mLower(mAnims[kLower]),
      mOverlay(mAnims[kOverlay]),
      mIdleTime(0),
      mShadowIdleTime(0),
      mShadowTrail(false),
      mPosition(kStart),
      mShadowPosition(kShadowStart),
      mSpeed(300.0f),
      mSpeedMultiplier(1.0f),
      mFoodStations(nullptr),
      mCurrentStation(nullptr),
      mAtPodium(false),
      mOnPhone(false),
      mFourHands(false),
      mShadowOffset(-20.0f),
      mHandCount(2),
      mHighChairHeartBoost(0)
{
    // Clears all four hands, even when only two are in use, because UpdateShadow looks at the
    // whole array.
    for (THand& hand : mHands)
        hand = {eNoItem, 0, 0};
    TSettings* settings = TSettings::GetInstance();
    mFourHands = settings && settings->GetCurrentRestaurant() == 4;
    mHandCount = mFourHands ? 4 : 2;
    const char* suffix = mFourHands ? "_formal" : "";
    mAnims[kLower].Init(str::getFormatted("zel/lower%s.anm", suffix), "", "");
    mAnims[kUpper].Init(str::getFormatted("zel/upper%s.anm", suffix), "", "");
    mAnims[kOverlay].Init(str::getFormatted("zel/idle%s.anm", suffix), "", "");
    mAnims[kShadowLower].Init("tolvo/lower.anm", "", "");
    mAnims[kShadowUpper].Init("tolvo/upper.anm", "", "");
    mAnims[kShadowOverlay].Init("tolvo/idle.anm", "", "");
    for (TAnimation& a : mAnims)
        a.SetClock(settings ? settings->GetGameClock() : nullptr);
    mUpper.Play("IdleForwardUpper");
    mAnims[kShadowUpper].Play("IdleForwardUpper");
    mLower.Play("IdleForwardLower");
    mAnims[kShadowLower].Play("IdleForwardLower");
    mCheckmark = TTexture::Get("ui/checkmark");

    TXmlNode* root = globalConfig ? globalConfig->GetChild("dataroot") : nullptr;
    TXmlNode* globals = root ? root->GetChild("globals") : nullptr;
    // A missing node keeps the defaults set above, a speed of 300 and a boost of 0.
    if (globals) {
        if (TXmlNode* speed = globals->GetChild("waiterSpeed"))
            mSpeed = static_cast<float>(std::atof(speed->GetContent().c_str()));
        if (TXmlNode* boost = globals->GetChild("highchairboost"))
            mHighChairHeartBoost = std::atoi(boost->GetContent().c_str());
    }
}

TZel::~TZel() {}

void TZel::Reset()
{
    // Hand count, walking speed and the counter slots survive a reset; they belong to the
    // restaurant and configuration, not to one run of the level.
    for (THand& hand : mHands)
        hand = {eNoItem, 0, 0};
    mPosition = kStart;
    mShadowPosition = kShadowStart;
    mSpeedMultiplier = 1.0f;
    mIdleTime = mShadowIdleTime = 0;
    mFacing = mShadowFacing = 0;
    mAtPodium = mOnPhone = false;
    mOverlay.Stop();
    mUpper.Play("IdleForwardUpper");
    mLower.Play("IdleForwardLower");
    mAnims[kShadowUpper].Play("IdleForwardUpper");
    mAnims[kShadowLower].Play("IdleForwardLower");
    mQueue.clear();
    mPathfinder.Reset();
    mShadowPathfinder.Reset();
    mShadowTrail = false;
    mCurrentStation = nullptr;
    mFoodTray.Reset();
}

void TZel::SetTables(std::list<TTable*>* tables, TBar* bar)
{
    mPathfinder.SetTables(tables, bar, 5);
    // At the podium the current station is kept, so that it can still be told when she leaves.
    if (!mAtPodium)
        mCurrentStation = nullptr;
}

// ---- hands ----

void TZel::NoteHands() const
{
    // Returns early so that the text is not built when no trace is listening.
    if (!TPlayTrace::Installed())
        return;
    std::string text = "zel hands";
    for (int i = 0; i < mHandCount; ++i)
        if (mHands[i].kind != eNoItem)
            text += " " + std::to_string(mHands[i].kind) + "/" + std::to_string(mHands[i].key);
    TPlayTrace::Note("%s", text.c_str());
}

bool TZel::PickupItem(ECarryables kind, int key, int value)
{
    // Takes the first empty hand. As DropItem closes gaps, the filled hands stay in front in
    // pick-up order. With full hands nothing changes and the result is false.
    for (int i = 0; i < mHandCount; ++i) {
        if (mHands[i].kind == eNoItem) {
            mHands[i] = {kind, key, value};
            // Both figures are posed again, since a third or fourth item shows on the shadow and
            // not on her.
            SetupUpperAnim(true, false);
            SetupUpperAnim(true, true);
            NoteHands();
            return true;
        }
    }
    return false;
}

int TZel::DropItem(ECarryables kind, int key, int* value)
{
    for (int i = 0; i < mHandCount; ++i) {
        if (mHands[i].kind != kind || (key != -1 && mHands[i].key != key))
            continue;
        // The key and value must be read before the shift below overwrites this hand.
        const int found = mHands[i].key;
        if (value)
            *value = mHands[i].value;
        // Later items move up one hand: with keys 5, 7, 9 in four hands, dropping 7 leaves 5, 9
        // and two empty hands. The last hand is then cleared, or it would keep a duplicate.
        for (int j = i; j + 1 < mHandCount; ++j)
            mHands[j] = mHands[j + 1];
        mHands[mHandCount - 1] = {eNoItem, 0, 0};
        SetupUpperAnim(true, false);
        SetupUpperAnim(true, true);
        NoteHands();
        return found;
    }
    return -1;
}

bool TZel::CarryingItem(ECarryables kind, int key) const
{
    for (int i = 0; i < mHandCount; ++i)
        if (mHands[i].kind == kind && (key == -1 || mHands[i].key == key))
            return true;
    return false;
}

int TZel::NumCarrying(ECarryables kind) const
{
    int n = 0;
    for (int i = 0; i < mHandCount; ++i)
        n += mHands[i].kind == kind;
    return n;
}

int TZel::NumActiveHands() const
{
    // Counts the empty hands and subtracts them: four hands with one empty give 3.
    return mHandCount - NumCarrying(eNoItem);
}

void TZel::ReorderFood(int table)
{
    if (!mFoodStations)
        return;
    // If no slot is idle, the order is not placed and the caller is not told.
    for (TFoodStation* slot : *mFoodStations) {
        if (!slot->IsActive()) {
            slot->PlaceOrder(table);
            return;
        }
    }
}

// ---- walk queue ----

void TZel::AddDestination(IStation* station, std::list<IStation*>* stations, std::list<TTable*>*, int value,
                          float shadowOffset)
{
    if (!station)
        return;
    // A new click ends any overlay clip, such as an idle one, before she walks.
    mOverlay.Stop();
    // Only the first visit starts a path here. Later ones wait in the queue until Update reaches
    // them, because their path must begin where the visit before them ends.
    if (mQueue.empty()) {
        const TPoint spot = station->GetStandingSpot();
        mPathfinder.Start(mPosition, TVec2(static_cast<float>(spot.x), static_cast<float>(spot.y)));
        mShadowTrail = false;
        // The last point of the shadow's path is the sideways resting spot that Update added.
        // Dropping it lets the shadow walk on along the new trail without stepping aside first.
        if (mShadowPathfinder.HasPath())
            mShadowPathfinder.RemoveLastPoint();
        // The station she stands at hears that she leaves, but only if it is still listed, as the
        // pointer may be stale.
        if (mCurrentStation && ValidStation(mCurrentStation, stations))
            mCurrentStation->LeavingStation(this);
    }
    // Added after the empty test above, which has to see the queue without this visit. The same
    // station may be queued more than once.
    mQueue.push_back({station, value});
    mShadowOffset = shadowOffset;
}

bool TZel::IsStationQueued(IStation* station) const
{
    for (const TDestination& d : mQueue)
        if (d.station == station)
            return true;
    return false;
}

bool TZel::ValidStation(IStation* station, std::list<IStation*>* stations) const
{
    // Compares addresses without calling the station, so a pointer to one that has been removed
    // can be checked. Either list may be null; a station found in neither is invalid.
    if (!station)
        return false;
    if (stations)
        for (IStation* s : *stations)
            if (s == station)
                return true;
    if (mFoodStations)
        for (TFoodStation* slot : *mFoodStations)
            if (static_cast<IStation*>(slot) == station)
                return true;
    return false;
}

void TZel::DrawDestinations(std::list<IStation*>* stations)
{
    TPlatform* platform = TPlatform::GetInstance();
    if (!mCheckmark || !platform)
        return;
    // Opens a 2D block only if none is open, and closes just the one it opened, leaving a caller's
    // block alone.
    const bool open = !platform->In2d();
    if (open && !platform->Begin2d())
        return;
    for (auto it = mQueue.begin(); it != mQueue.end(); ++it) {
        if (!ValidStation(it->station, stations))
            continue;
        int earlier = 0;
        // Counts the visits to the same station that come before this one in the queue.
        for (auto e = mQueue.begin(); e != it; ++e)
            earlier += e->station == it->station;
        if (earlier > 2)
            continue;
        const TPoint spot = it->station->GetCheckmarkSpot();
        // Repeated visits fan out: with the spot at (100, 100) the marks go to (100, 100), (125,
        // 100) and (110, 115). A fourth is skipped above.
        const int dx = earlier == 1 ? 25 : earlier == 2 ? 10 : 0;
        const int dy = earlier == 2 ? 15 : 0;
        mCheckmark->DrawSprite(static_cast<float>(spot.x + dx), static_cast<float>(spot.y + dy), 1, 1, 0, 0);
    }
    if (open)
        platform->End2d();
}

// ---- per tick ----

void TZel::PlayLowerWalk(TAnimation& lower, int facing)
{
    lower.Play(facing == 0 ? "ForwardLower" : facing == 3 ? "BackwardLower" : "SideLower");
}

void TZel::Stop()
{
    // She ends up facing down. With items she keeps the holding pose set here; with empty hands
    // the transition clip replaces it at once.
    mFacing = 0;
    SetupUpperAnim(true, false);
    if (NumActiveHands() > 0) {
        mLower.Play("IdleForwardLowerStraight");
    } else {
        mUpper.Play("TransToIdleForwardUpper");
        mLower.Play("IdleForwardLower");
    }
}

void TZel::Update(float dt, std::list<IStation*>* stations, std::list<TTable*>* tables, TScoreManager* score,
                  TTutorial* tutorial)
{
    if (mQueue.empty()) {
        // Idle clips need empty hands and no overlay in progress, since the phone and podium poses
        // use the same overlay. The timer restarts after a clip is chosen and whenever she has a
        // visit queued.
        if (!mOverlay.IsPlaying() && NumActiveHands() == 0 && !mAtPodium && !mOnPhone) {
            mIdleTime += dt;
            if (mIdleTime > 3.0f) {
                const int pick = TPlatform::Rand() % 3;
                mOverlay.Play(pick == 0 ? "Idle1" : pick == 1 ? "Idle2" : "Idle3");
                mIdleTime = 0;
            }
        }
    } else {
        mIdleTime = 0;
        const TVec2 start = mPosition;
        TVec2 next = mPosition;
        const bool finished = mPathfinder.Update(mPosition, &next, dt, mSpeed * mSpeedMultiplier);

        // The shadow follows once she is 40 px ahead, or at once on a short
        // walk.
        if (!mShadowTrail && (finished || Distance(start, mShadowPosition) > 40 ||
                              Distance(start, mPathfinder.GetDestPoint()) < 40)) {
            // If the path cannot be appended, mShadowTrail stays false and the next tick tries
            // again. Once set, it prevents the same path from being added twice.
            if (mShadowPathfinder.AppendPath(mPathfinder)) {
                mShadowTrail = true;
                const TVec2 last = mPathfinder.GetDestPoint();
                // The extra point makes the shadow stop beside her: with an offset of -20 and her
                // destination at x 300, it ends at x 280.
                mShadowPathfinder.AppendPoint(TVec2(last.x + mShadowOffset, last.y));
            }
        }

        if (next != mPosition) {
            const int facing = FacingOf(mPosition, next);
            // The walk clips are restarted only on a turn or when they have ended; restarting them
            // on each tick would hold them at their first frame.
            const bool turned = facing != mFacing;
            mFacing = facing;
            if (!mLower.IsPlaying() || turned)
                PlayLowerWalk(mLower, mFacing);
            if (!mUpper.IsPlaying() || turned)
                SetupUpperAnim(false, false);
            // Stored only now, because the facing is worked out from the old position.
            mPosition = next;
        }

        if (finished) {
            // A copy, since pop_front destroys the queue's own entry while the visit is still
            // needed.
            const TDestination visit = mQueue.front();
            if (ValidStation(visit.station, stations)) {
                mCurrentStation = visit.station;
                // Removed before the station is called, so the queue it sees holds only the visits
                // still to come.
                mQueue.pop_front();
                const bool served = visit.station->ArrivedAtStation(this, score, tutorial, visit.value);
                const TPoint spot = visit.station->GetStandingSpot();
                TPlayTrace::Note("zel arrives at %d,%d part %d: %s", spot.x, spot.y, visit.value,
                                 served ? "served" : "nothing to do");
                // A refused visit cancels the rest as well: with A, B and C queued, a false from A
                // drops B and C and she stops.
                if (!served)
                    mQueue.clear();
            } else {
                TPlayTrace::Note("zel arrives at a station that has gone");
                mQueue.clear();
            }
            if (mQueue.empty()) {
                Stop();
            } else if (ValidStation(mQueue.front().station, stations)) {
                const TPoint spot = mQueue.front().station->GetStandingSpot();
                // The next leg starts from where she now stands, and the cleared flag lets its
                // path be appended to the shadow's trail in turn.
                mPathfinder.Start(mPosition, TVec2(static_cast<float>(spot.x), static_cast<float>(spot.y)));
                mShadowTrail = false;
                // The shadow walks on along her trail.
                if (mShadowPathfinder.HasPath())
                    mShadowPathfinder.RemoveLastPoint();
                // Called only when she really walks on. If she stops here instead, AddDestination
                // makes this call at the next click.
                if (mCurrentStation && ValidStation(mCurrentStation, stations))
                    mCurrentStation->LeavingStation(this);
            } else {
                Stop();
            }
        }
    }

    // Runs with an empty queue too, because the shadow is often still walking after she has
    // arrived.
    UpdateShadow(dt);

    // High chairs whose babies have gone.
    if (NumCarrying(eHighChair) > 0) {
        int needed = 0;
        if (tables)
            for (TTable* table : *tables)
                needed += table->NeedsHighChair();
        // Carrying two chairs with one table in need drops one. Without a table list nothing is
        // needed, so all are dropped. The second test ends the loop when none is left.
        while (NumCarrying(eHighChair) > needed && NumCarrying(eHighChair) > 0)
            DropItem(eHighChair, -1, nullptr);
    }
}

void TZel::UpdateShadow(float dt)
{
    TAnimation& upper = mAnims[kShadowUpper];
    TAnimation& lower = mAnims[kShadowLower];
    TAnimation& overlay = mAnims[kShadowOverlay];
    const TVec2 before = mShadowPosition;
    if (mShadowPathfinder.HasPath()) {
        // It walks her trail 10 px higher, behind her.
        TVec2 next;
        // The path is in her coordinates, so the 10 px are added before the step and taken off
        // after it: a shadow at y 190 follows a trail at y 200.
        const bool finished = mShadowPathfinder.Update(TVec2(mShadowPosition.x, mShadowPosition.y + 10), &next, dt,
                                                        mSpeed * mSpeedMultiplier);
        next.y -= 10;
        // Emptying the path makes HasPath false, so the arrival pose below is set once and not on
        // each later tick.
        if (finished)
            mShadowPathfinder.Reset();
        const bool moved = next != mShadowPosition;
        if (!finished && moved) {
            const int facing = FacingOf(mShadowPosition, next);
            const bool turned = facing != mShadowFacing;
            mShadowFacing = facing;
            // An idle overlay that is cut short forces both walk clips to start, even if the
            // direction is unchanged.
            const bool restart = overlay.IsPlaying();
            if (restart)
                overlay.Stop();
            if (restart || !lower.IsPlaying() || turned)
                PlayLowerWalk(lower, mShadowFacing);
            if (restart || !upper.IsPlaying() || turned)
                SetupUpperAnim(false, true);
        }
        mShadowPosition = next;
        if (finished || !moved) {
            // While her podium clip plays, the shadow takes its podium pose with its back turned;
            // otherwise it rests facing forward.
            if (mAtPodium && mOverlay.IsPlaying()) {
                SetPodiumShadowAnim(true);
            } else {
                SetupUpperAnim(true, true);
                lower.Play("IdleForwardLower");
            }
        }
    }

    bool anyHand = false;
    // Any item counts, also one in her own two hands, so the shadow idles only when both figures
    // carry nothing.
    for (const THand& hand : mHands)
        anyHand = anyHand || hand.kind != eNoItem;
    if (!overlay.IsPlaying() && !anyHand && mShadowPosition == before && !mAtPodium) {
        mShadowIdleTime += dt;
        if (mShadowIdleTime > 3.0f) {
            overlay.Play(TPlatform::Rand() % 2 == 0 ? "Idle1" : "Idle2");
            mShadowIdleTime = 0;
        }
    } else {
        // Movement, an item, a running overlay or the podium sets the wait back to zero.
        mShadowIdleTime = 0;
    }
}

void TZel::SetupUpperAnim(bool idle, bool shadow)
{
    const int n = NumActiveHands();
    TAnimation& upper = mAnims[shadow ? kShadowUpper : kUpper];
    // She shows the first two items, the shadow the third and fourth.
    const int shown = shadow ? (n > 2 ? n - 2 : 0) : (n > 2 ? 2 : n);
    // The resting clips face forward whatever the facing is.
    if (idle) {
        upper.Play(shown == 0 ? "IdleForwardUpper" : shown == 1 ? "OneHandForwardUpper" : "TwoHandForwardUpper");
        return;
    }
    const int facing = shadow ? mShadowFacing : mFacing;
    const char* way = facing == 0 ? "Forward" : facing == 3 ? "Backward" : facing == 1 || facing == 2 ? "Side" : nullptr;
    // A facing outside 0 to 3 leaves the current clip running.
    if (!way)
        return;
    const char* hands = shown == 0 ? "" : shown == 1 ? "OneHand" : "TwoHand";
    // One item while walking up gives "OneHandBackwardUpper"; empty hands while walking down give
    // "ForwardUpper".
    upper.Play(str::getFormatted("%s%sUpper", hands, way));
}

// ---- phone and podium ----

void TZel::TalkingOnPhone(bool on)
{
    // Acts only on a change, so repeated calls neither restart the phone clip nor stop an overlay
    // that belongs to something else.
    if (on && !mOnPhone)
        mOverlay.Play("Phone");
    else if (!on && mOnPhone)
        mOverlay.Stop();
    mOnPhone = on;
}

void TZel::AtPodium(bool at, bool animate)
{
    // Without animate her overlay is left as it is. An overlay already playing is not replaced by
    // the podium clip.
    if (animate) {
        if (at && !mOverlay.IsPlaying())
            mOverlay.Play("Podium");
        else if (!at && mAtPodium)
            mOverlay.Stop();
    }
    SetPodiumShadowAnim(mAtPodium);
    mAtPodium = at;
}

void TZel::StopPodiumAnim()
{
    // Leaves mAtPodium as it is, so while that is set the idle clips stay off even after this clip
    // ends.
    mOverlay.Play("PodiumDone");
    SetPodiumShadowAnim(false);
}

void TZel::SetPodiumShadowAnim(bool back)
{
    mAnims[kShadowOverlay].Stop();
    const int n = NumActiveHands();
    // The shadow holds only the third and fourth items, hence one hand for 3, two for 4 and the
    // empty pose for fewer.
    const char* clip = n == 3 ? (back ? "OneHandBackwardUpper" : "OneHandForwardUpper")
                       : n == 4 ? (back ? "TwoHandBackwardUpper" : "TwoHandForwardUpper")
                                : (back ? "IdleBackUpper" : "IdleForwardUpper");
    mAnims[kShadowUpper].Play(clip);
    // Kept in step with the pose, so the next walking step can tell whether the shadow turns.
    mShadowFacing = back ? 3 : 0;
    mAnims[kShadowLower].Play(back ? "IdleBackLower" : "IdleForwardLower");
}
