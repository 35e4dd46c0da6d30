/*
 * Turns raw platform events into the program's event records and hands them out one per GetEvent
 * call. QueueEvent pushes records and returns action bits, which PerformActions then carries out
 * on the window, cursor, sound and display; PopEvent takes a record back. The queue is a stack:
 * the record pushed last comes out first, so each case pushes its records in reverse. Signals only
 * set a flag, which the next GetEvent turns into a quit event. With no record waiting, GetEvent
 * waits briefly for the event source and does the idle work on a timeout.
 */
#include "base/debug.h"
#include "gl/displayhandler.h"
#include "base/event.h"
#include "platform/eventsource.h"
#include "platform/mainwindow.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "platform/platformhooks.h"
#include "platform/rawevent.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t gQuitRequested = 0;

// A signal can arrive in the middle of any call, so the handler does no more than set a
// sig_atomic_t flag; the records are built later, in GetEvent.
void OnQuitSignal(int)
{
    gQuitRequested = 1;
}

// The 8-bit character of a key, as the signed byte the records carry; false
// for a key without one.
bool KeyChar(int key, int* out)
{
    // Keys outside the 8-bit range that have a case here become control codes. A plain key keeps
    // its number, but 128 to 255 turn negative in the signed byte: 233 is stored as -23.
    int c;
    switch (key) {
    case TRawEvent::kKeyArrowLeft: c = 28; break;
    case TRawEvent::kKeyArrowRight: c = 29; break;
    case TRawEvent::kKeyArrowUp: c = 30; break;
    case TRawEvent::kKeyArrowDown: c = 31; break;
    case TRawEvent::kKeyHome: c = 1; break;
    case TRawEvent::kKeyEnd: c = 4; break;
    case TRawEvent::kKeyPageUp: c = 11; break;
    case TRawEvent::kKeyPageDown: c = 12; break;
    case TRawEvent::kKeyFunction: c = 16; break;
    default:
        if (key < 0 || key > 255)
            return false;
        c = key;
        break;
    }
    *out = static_cast<signed char>(c);
    return true;
}

// Printable keys bring their character through the text events; the others
// (control codes, arrows, ...) get it with the key-down.
bool CharComesAsText(int key)
{
    return (key >= 32 && key < 127) || (key >= 160 && key <= 255);
}

// toupper in the C locale: only a to z change.
int Upper(int c)
{
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

// Text input is decoded from UTF-8 to Latin-1, the 8-bit character set of the
// records: code points above 255 and broken sequences are dropped.
int DecodeLatin1(const char* text, int* out, int max)
{
    // For the bytes C3 A9 the lead gives 3 and the next byte 0x29, so cp is 3 * 64 + 0x29 = 0xE9,
    // stored as -23. The bytes E2 82 AC give 0x20AC, which is above 255 and is left out. Text
    // beyond max characters is ignored.
    int n = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p && n < max) {
        unsigned cp;
        int extra;
        if (*p < 0x80) {
            cp = *p;
            extra = 0;
        } else if ((*p & 0xE0) == 0xC0) {
            cp = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            cp = *p & 0x0F;
            extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            cp = *p & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte, or one that cannot start a sequence, is passed over
            // alone.
            ++p;
            continue;
        }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i) {
            // The terminating zero is no continuation byte, so a sequence cut short stops here and
            // p never runs past the end. p stays on the byte that did not fit, which is then read
            // as a new start.
            if ((*p & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
            ++p;
        }
        // A two-byte form of a value below 0x80 is dropped too: C1 81 would otherwise pass for the
        // letter A.
        if (!ok || (extra == 1 && cp < 0x80))
            continue;
        if (cp <= 0xFF)
            out[n++] = static_cast<signed char>(cp);
    }
    return n;
}

} // namespace

// Sets the same flag as the signals, so the quit record appears at the next GetEvent and not at
// once.
void RequestQuit()
{
    gQuitRequested = 1;
}

void InstallQuitSignals()
{
    struct sigaction sa = {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    // A second signal takes the default action and ends the process.
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// Takes from the back, the end QueueEvent pushes to, so the newest record leaves first.
bool TPlatformData::PopEvent(TEvent* out)
{
    if (mEvents.empty())
        return false;
    *out = mEvents.back();
    mEvents.pop_back();
    return true;
}

// Leaves at least one new record on the stack for every raw event, and returns the kAction bits
// instead of acting on them, so this step touches only the platform data. The caller passes the
// bits to PerformActions.
int TPlatformData::QueueEvent(const TRawEvent& event)
{
    const TPoint at(event.x, event.y);
    const TPoint origin(0, 0);
    int actions = 0;
    const size_t before = mEvents.size();

    switch (event.kind) {
    case TRawEvent::kKeyDown: {
        int c;
        if (!KeyChar(event.key, &c))
            break;
        // The character is pushed before the key-down, so the program gets the key-down first.
        // Printable keys push no character here, or each would arrive twice, once from the key and
        // once from the text event.
        if (!CharComesAsText(event.key))
            mEvents.push_back(TEvent(TEvent::kEventChar, c, at));
        // Key records carry capitals whatever the shift state: key 97 gives 65. The typed case is
        // found only in the character records.
        mEvents.push_back(TEvent(TEvent::kEventKeyDown, Upper(c), at, event.ctrl ? TEvent::kModifierCommand : 0));
        break;
    }
    case TRawEvent::kKeyUp: {
        int c;
        if (KeyChar(event.key, &c))
            mEvents.push_back(TEvent(TEvent::kEventKeyUp, Upper(c), at));
        break;
    }
    case TRawEvent::kText: {
        int chars[32];
        const int n = DecodeLatin1(event.text, chars, 32);
        // The first character typed comes out first.
        for (int i = n - 1; i >= 0; --i)
            mEvents.push_back(TEvent(TEvent::kEventChar, chars[i], at));
        break;
    }
    case TRawEvent::kMouseDown:
        if (event.button == TRawEvent::kButtonPrimary)
            mEvents.push_back(TEvent(TEvent::kEventMouseDown, 0, at));
        else if (event.button == TRawEvent::kButtonSecondary)
            mEvents.push_back(TEvent(TEvent::kEventExtendedMouse, TPlatform::kMouseSecondaryDown, at));
        else if (event.button == TRawEvent::kButtonThird)
            mEvents.push_back(TEvent(TEvent::kEventExtendedMouse, TPlatform::kMouseThirdDown, at));
        break;
    case TRawEvent::kMouseUp:
        // Pushed first, so the move comes out after the mouse-up at the same point.
        mEvents.push_back(TEvent(TEvent::kEventMouseMove, 0, at));
        mEvents.push_back(TEvent(TEvent::kEventMouseUp, 0, at));
        break;
    case TRawEvent::kMouseMove:
        mEvents.push_back(TEvent(TEvent::kEventMouseMove, 0, at));
        break;
    case TRawEvent::kMouseEnter:
        actions |= kActionHideCursor;
        break;
    case TRawEvent::kMouseLeave:
        actions |= kActionShowCursor;
        mEvents.push_back(TEvent(TEvent::kEventMouseLeave, 0, at));
        break;
    case TRawEvent::kWheel:
        // A diagonal turn gives two records, the vertical one coming out first. Only the sign
        // counts: a wheelY of 3 gives one record, as 1 does.
        if (event.wheelX != 0)
            mEvents.push_back(TEvent(TEvent::kEventExtendedMouse,
                                     event.wheelX >= 0 ? TPlatform::kMouseWheelRight : TPlatform::kMouseWheelLeft, at));
        if (event.wheelY != 0)
            mEvents.push_back(TEvent(TEvent::kEventExtendedMouse,
                                     event.wheelY >= 0 ? TPlatform::kMouseWheelUp : TPlatform::kMouseWheelDown, at));
        break;
    case TRawEvent::kActivate:
        mActive = 1;
        if (IsFullscreen())
            actions |= kActionHideCursor;
        mEvents.push_back(TEvent(TEvent::kEventActivate, 1, origin));
        break;
    case TRawEvent::kDeactivate:
        mActive = 0;
        if (IsFullscreen())
            actions |= kActionHideApp;
        mEvents.push_back(TEvent(TEvent::kEventActivate, 0, origin));
        break;
    case TRawEvent::kHidden:
        actions |= kActionAppHidden;
        break;
    case TRawEvent::kShown:
        actions |= kActionAppShown;
        break;
    case TRawEvent::kWindowClose:
        // The close button asks; the program decides.
        mEvents.push_back(TEvent(TEvent::kEventCloseRequest, 0, origin));
        break;
    case TRawEvent::kQuit:
        // A signal, the system and a quit message give one quit record.
        if (!mQuitSent) {
            mQuitSent = true;
            mEvents.push_back(TEvent(TEvent::kEventQuit, 0, origin));
        }
        break;
    default:
        break;
    }

    // An event that produced nothing still gives an empty record, so the PopEvent that follows in
    // GetEvent has something to return.
    if (mEvents.size() == before)
        mEvents.push_back(TEvent());
    return actions;
}

namespace {

void PerformActions(TPlatformData& data, int actions)
{
    if (actions & TPlatformData::kActionHideCursor)
        TMainWindow::HideSystemCursor();
    if (actions & TPlatformData::kActionShowCursor) {
        TMainWindow::SetArrowCursor();
        TMainWindow::ShowSystemCursor();
    }
    if ((actions & TPlatformData::kActionHideApp) && data.mMainWindow)
        data.mMainWindow->Minimise();

    TSoundHook* sound = TPlatformHooks::sSound;
    // mHidden pairs the two halves: the display is swapped back only after it was swapped away
    // here. A shown event without an earlier hidden one in full screen therefore changes nothing.
    if ((actions & TPlatformData::kActionAppHidden) && data.IsFullscreen()) {
        if (sound && data.mSoundManager)
            sound->PauseAllSounds(data.mSoundManager, true);
        data.mDisplayHandler->SwapDisplayMode();
        data.mHidden = true;
    }
    if ((actions & TPlatformData::kActionAppShown) && data.IsFullscreen() && data.mHidden) {
        data.mDisplayHandler->SwapDisplayMode();
        if (sound && data.mSoundManager)
            sound->PauseAllSounds(data.mSoundManager, false);
        data.mHidden = false;
    }
}

// A change between window and full screen, made by the program or by the
// desktop, gives one record (type 19, detail 1 for full screen) at the next
// call. A switch the desktop made to the window itself is handed to the
// display first, so that the display's state is the one reported.
void NoteFullscreen(TPlatformData& data)
{
    if (data.mMainWindow) {
        const bool shown = data.mMainWindow->IsFullscreen();
        if (shown != data.mWindowFullscreen) {
            // Noted even while mHidden is set, so that a later call does not take the same change
            // for a new one.
            data.mWindowFullscreen = shown;
            // Minimised in full screen the window leaves full screen on purpose.
            if (!data.mHidden && data.mDisplayHandler && shown != data.mDisplayHandler->IsFullscreen()) {
                WriteDbg("The desktop switched the window %s", shown ? "to full screen" : "out of full screen");
                data.mDisplayHandler->SetFullscreen(shown);
            }
        }
    }
    // Read after the display has been told. Comparing with the state last reported gives one
    // record per change, however often this runs.
    const bool now = data.IsFullscreen();
    if (now != data.mFullscreenSeen) {
        data.mFullscreenSeen = now;
        data.mEvents.push_back(TEvent(TEvent::kEventFullscreenChanged, now ? 1 : 0, TPoint(0, 0)));
    }
}

} // namespace

void TPlatform::GetEvent(TEvent* out)
{
    if (!out)
        return;
    TPlatformData& data = *mData;

    // Runs before the stack is read, so a change of screen mode is returned ahead of older
    // records.
    NoteFullscreen(data);
    if (gQuitRequested) {
        // Cleared before the event is queued, so a request made after this point is kept for the
        // next call. The quit goes on top of the stack and comes out in this call. Its action bits
        // can be dropped because kQuit sets none.
        gQuitRequested = 0;
        TRawEvent quit;
        quit.kind = TRawEvent::kQuit;
        data.QueueEvent(quit);
    }
    if (data.PopEvent(out))
        return;

    // Made at the first wait, and only when no source has been set already.
    if (!data.mEventSource)
        data.mEventSource = NewSystemEventSource();
    TRawEvent raw;
    // Waits 1 ms at most, so with nothing to do the timeout branch runs again and again. It is the
    // only branch that does the idle work; a call that returns a waiting record skips it.
    switch (data.mEventSource->Wait(&raw, 1)) {
    case TEventSource::kWaitEvent:
        PerformActions(data, data.QueueEvent(raw));
        if (!data.PopEvent(out))
            *out = TEvent();
        return;

    case TEventSource::kWaitTimeout:
        if (data.mActive) {
            data.mSleepTime = 0;
        } else {
            // In the background each idle call sleeps longer: 10, 20, 30 and so on, up to 1000
            // from the hundredth on. The first timeout while active sets it back to 0.
            data.mSleepTime += 10;
            if (data.mSleepTime > 1000)
                data.mSleepTime = 1000;
            if (data.mSleep)
                data.mSleep(data.mSleepTime);
        }
        if (data.mActive && data.IsFullscreen() && data.mMainWindow)
            data.mMainWindow->Raise();
        if (TPlatformHooks::sSound && data.mSoundManager)
            TPlatformHooks::sSound->HandleNotifications(data.mSoundManager);
        data.mTasks.DoAll(TTask::kTaskContextUpdate);
        *out = TEvent();
        return;

    case TEventSource::kWaitFailed:
    default:
        // A failed wait gives a plain idle record, without the idle step.
        *out = TEvent();
        return;
    }
}
