#ifndef QM_RAWEVENT_H
#define QM_RAWEVENT_H

// One platform input event in a plain form of our own, made by the platform
// layer from the system's events and turned into TEvent records by
// TPlatformData::QueueEvent. Nothing here depends on the system's types.
struct TRawEvent {
    enum EKind {
        kOther = 0,        // of no interest: becomes an idle record
        kKeyDown,          // key pressed or repeated; key, ctrl
        kKeyUp,            // key released; key
        kText,             // text typed; text (UTF-8)
        kMouseDown,        // button, x, y
        kMouseUp,          // button, x, y
        kMouseMove,        // x, y
        kMouseEnter,       // the mouse entered the main window
        kMouseLeave,       // the mouse left the main window; x, y = last position
        kWheel,            // wheelX, wheelY (positive: right, away from the user), x, y
        kActivate,         // the application came to the front (window focus gained)
        kDeactivate,       // the application went to the back (window focus lost)
        kHidden,           // the main window was minimised
        kShown,            // the main window was restored
        kWindowClose,      // the main window's close button: a close request
        kQuit              // the system or a signal asks the program to end
    };

    // Key codes: for character keys the Unicode code point of the key
    // (unshifted); Return 13, Escape 27, Backspace 8, Tab 9 and Delete 127
    // are code points as well; the other special keys are negative.
    enum EKeys {
        kKeyArrowLeft = -1,
        kKeyArrowRight = -2,
        kKeyArrowUp = -3,
        kKeyArrowDown = -4,
        kKeyHome = -5,
        kKeyEnd = -6,
        kKeyPageUp = -7,
        kKeyPageDown = -8,
        kKeyFunction = -9,     // F1 ... F24
        kKeyNoChar = -100      // a key without a character (modifiers, locks, ...)
    };

    // Mouse buttons.
    enum EButtons { kButtonPrimary = 1, kButtonSecondary = 2, kButtonThird = 3 };

    int kind = kOther;
    int key = 0;
    bool ctrl = false;      // a Control key is held
    int button = 0;
    int x = 0, y = 0;       // the mouse in the drawn frame's coordinates
    int wheelX = 0, wheelY = 0;
    char text[32] = {};     // zero-terminated
};

#endif
