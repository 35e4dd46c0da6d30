#ifndef QM_EVENT_H
#define QM_EVENT_H

#include "base/point.h"

#include <cstdint>

// One input event: five signed 32-bit values.
class TEvent {
public:
    enum EEventTypes {
        kEventIdle = 1,                  // idle tick
        kEventCloseRequest = 4,          // the window's close button was pressed
        kEventQuit = 5,                  // the program is to end
        kEventMouseDown = 6,             // primary button pressed
        kEventExtendedMouse = 7,         // other button or wheel; detail: TPlatform::ExtendedMouseEvents
        kEventMouseUp = 8,               // a button released
        kEventMouseMove = 9,             // moved or dragged
        kEventMouseLeave = 10,           // the mouse left the window
        kEventMouseHover = 11,           // hover (not produced here)
        kEventKeyDown = 12,              // detail: the character upper-cased
        kEventKeyUp = 13,                // detail: the character upper-cased
        kEventChar = 14,                 // detail: the character as typed
        kEventRedraw = 15,               // (not produced here)
        kEventReleaseRenderTarget = 17,  // (not produced here)
        kEventActivate = 18,             // detail 1 activated, 0 deactivated
        kEventFullscreenChanged = 19     // the display went full screen (detail 1) or back to a window (0)
    };

    // Key details.
    static constexpr int kPaste = 0;
    static constexpr int kEscape = 27;
    static constexpr int kEnter = 13;
    static constexpr int kRight = 29;
    static constexpr int kLeft = 28;

    // Modifier flag of key-down records: the command key (Control here).
    static constexpr int kModifierCommand = 2;

    TEvent() : type(kEventIdle), detail(0), point(0, 0), modifiers(0) {}
    TEvent(int32_t t, int32_t d, const TPoint& p, int32_t m = 0) : type(t), detail(d), point(p), modifiers(m) {}

    int32_t type;
    int32_t detail;
    TPoint point;
    int32_t modifiers;
};

static_assert(sizeof(TEvent) == 20, "TEvent is five 32-bit values");

#endif
