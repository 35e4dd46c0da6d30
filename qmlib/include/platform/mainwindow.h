#ifndef QM_MAINWINDOW_H
#define QM_MAINWINDOW_H

#include "base/point.h"

#include <cstdint>
#include <string>

class TRect;

// The program's one window with its OpenGL context (a compatibility profile),
// and the system cursor. Made by the first TPlatform::SetDisplay; the display
// handler draws into it through these calls.
class TMainWindow {
public:
    TMainWindow();
    ~TMainWindow();
    TMainWindow(const TMainWindow&) = delete;
    TMainWindow& operator=(const TMainWindow&) = delete;

    // Titles are UTF-8, or Latin-1 when they are not valid UTF-8.
    static std::string TitleAsUtf8(const char* title);

    // Opens the window, width by height, titled with the text, and
    // makes its GL context current. False (with a log line) when the system
    // gives no window or no context.
    bool Create(int width, int height, const char* title);
    bool Exists() const;

    void SetSize(int width, int height);
    void GetSize(int* width, int* height) const;
    void SetTitle(const char* title);
    // Full screen at the desktop's resolution, or back to a window.
    bool SetFullscreen(bool on);
    // Whether the system shows the window full screen now (also after a
    // switch the desktop made).
    bool IsFullscreen() const;
    void Raise();
    void Minimise();
    void Show();
    void Hide();
    // Centres the window on its display.
    void Centre();

    // The drawn frame is this size and is shown scaled into the window,
    // aspect ratio kept (see letterbox.h); 0 by 0 shows it unscaled. Mouse
    // positions are mapped through the same placement.
    void SetFrameSize(int width, int height);
    void GetFrameSize(int* width, int* height) const;
    // The window's drawing area in pixels (larger than GetSize on high
    // density screens).
    void GetDrawableSize(int* width, int* height) const;
    // Window coordinates to frame coordinates and back.
    TPoint WindowToFrame(TPoint window) const;
    TPoint FrameToWindow(TPoint frame) const;
    // The mouse in window coordinates; moves the system cursor.
    TPoint GetMouse() const;
    // Told by the event source when the pointer enters or leaves the window.
    static void SetMouseInside(bool inside);
    void WarpMouse(TPoint window);

    // Shows the drawn frame.
    void Swap();
    // 0 no wait for the display's refresh, 1 wait; false when not supported.
    bool SetSwapInterval(int interval);
    // A GL entry point of the window's context, or null.
    void* GetProcAddress(const char* name) const;

    // The system's window id, to match window events.
    uint32_t GetWindowId() const;

    // The system cursor (over the window).
    static void HideSystemCursor();
    static void ShowSystemCursor();
    static bool IsSystemCursorVisible();
    static void SetArrowCursor();

    // The connected displays; 0 when video is not up.
    static int DisplayCount();
    static bool DisplayBounds(int index, TRect* bounds);

private:
    void* mWindow;
    void* mContext;
    int mFrameWidth;
    int mFrameHeight;
};

#endif
