/*
 * Wraps one SDL window and its OpenGL context, together with the system cursor and queries about
 * the displays. Create starts SDL's video part when needed and sets mWindow and mContext together;
 * until then the window methods do nothing or return zero, false or null. Cursor visibility and
 * the mouse-inside flag are shared by the whole file, not kept per window, and may be set before
 * video is up. Mouse positions are in window coordinates, and TLetterbox converts them to and from
 * the frame size given to SetFrameSize.
 */
#include "platform/mainwindow.h"

#include "base/debug.h"
#include "platform/application.h"
#include "gl/letterbox.h"
#include "base/rect.h"

#include <SDL.h>

#include <string>

namespace {

// Whether the system cursor is to be shown; applied when video is up.
bool gCursorShown = true;
// The pointer is over the main window (as far as its enter and leave
// events tell).
bool gMouseInside = true;

bool IsUtf8(const unsigned char* p)
{
    while (*p) {
        int extra;
        unsigned cp;
        if (*p < 0x80) {
            ++p;
            continue;
        } else if ((*p & 0xE0) == 0xC0) {
            extra = 1;
            cp = *p & 0x1F;
        } else if ((*p & 0xF0) == 0xE0) {
            extra = 2;
            cp = *p & 0x0F;
        } else if ((*p & 0xF8) == 0xF0) {
            extra = 3;
            cp = *p & 0x07;
        } else {
            return false;
        }
        ++p;
        for (int i = 0; i < extra; ++i, ++p) {
            // The terminating zero fails this test as well, so a sequence cut off at the end is
            // refused without reading past it.
            if ((*p & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (*p & 0x3F);
        }
        // The least value each length may carry, indexed by the number of extra bytes. C0 80
        // decodes to 0, below 0x80, and is refused; E2 82 AC gives 0x20AC, above 0x800, and
        // passes.
        static const unsigned kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[extra] || cp > 0x10FFFF)
            return false;
    }
    return true;
}

// The title as UTF-8: kept when it is UTF-8 already, else read as Latin-1.
std::string TitleText(const char* text)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text ? text : "");
    if (IsUtf8(bytes))
        return reinterpret_cast<const char*>(bytes);
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        if (*p < 0x80) {
            out += static_cast<char>(*p);
        } else {
            // Latin-1 codes equal the Unicode ones, so two bytes are enough: E9 becomes C3 (C0 |
            // 3) and A9 (80 | 29).
            out += static_cast<char>(0xC0 | (*p >> 6));
            out += static_cast<char>(0x80 | (*p & 0x3F));
        }
    }
    return out;
}

bool VideoUp()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

SDL_Window* Window(void* w)
{
    return static_cast<SDL_Window*>(w);
}

} // namespace

std::string TMainWindow::TitleAsUtf8(const char* title)
{
    return TitleText(title);
}

TMainWindow::TMainWindow() : mWindow(nullptr), mContext(nullptr), mFrameWidth(0), mFrameHeight(0) {}

TMainWindow::~TMainWindow()
{
    // The context goes before the window it was made for.
    if (mContext)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
    if (mWindow)
        SDL_DestroyWindow(Window(mWindow));
}

// Calling it again with a window open succeeds and ignores the new size and title. On failure both
// members stay null, so it may be called again.
bool TMainWindow::Create(int width, int height, const char* title)
{
    if (mWindow)
        return true;
    if (!VideoUp() && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        WriteDbg("No video: %s", SDL_GetError());
        return false;
    }
    // Keeps the GL library (and the driver it loads) for the process's life,
    // so closing the window does not unload it.
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!glLoaded)
        WriteDbg("No OpenGL library: %s", SDL_GetError());

    // The close button is a request the program answers, never a quit of SDL's own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");

    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // Frames are drawn off-screen and copied in: the window needs no depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    const std::string text = TitleText(title);
    SDL_Window* window = SDL_CreateWindow(text.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) {
        WriteDbg("No window: %s", SDL_GetError());
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        WriteDbg("No OpenGL context: %s", SDL_GetError());
        // mWindow is not set yet, so the destructor would not free this window; it has to be
        // destroyed here.
        SDL_DestroyWindow(window);
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    mWindow = window;
    mContext = context;
    // Applies a cursor choice made before there was a window to show it in.
    SDL_ShowCursor(gCursorShown ? SDL_ENABLE : SDL_DISABLE);
    return true;
}

bool TMainWindow::Exists() const
{
    return mWindow != nullptr;
}

void TMainWindow::SetSize(int width, int height)
{
    if (mWindow)
        SDL_SetWindowSize(Window(mWindow), width, height);
}

// Gives 0 by 0 without a window, and either pointer may be null.
void TMainWindow::GetSize(int* width, int* height) const
{
    int w = 0, h = 0;
    if (mWindow)
        SDL_GetWindowSize(Window(mWindow), &w, &h);
    if (width)
        *width = w;
    if (height)
        *height = h;
}

void TMainWindow::SetTitle(const char* title)
{
    if (mWindow)
        SDL_SetWindowTitle(Window(mWindow), TitleText(title).c_str());
}

bool TMainWindow::SetFullscreen(bool on)
{
    if (!mWindow)
        return false;
    // The desktop kind of full screen keeps the monitor's mode and stretches the window over it,
    // so no display mode is changed.
    if (SDL_SetWindowFullscreen(Window(mWindow), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        WriteDbg("Full screen: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool TMainWindow::IsFullscreen() const
{
    // The desktop flag contains the SDL_WINDOW_FULLSCREEN bit, so this test finds both kinds of
    // full screen.
    return mWindow && (SDL_GetWindowFlags(Window(mWindow)) & SDL_WINDOW_FULLSCREEN) != 0;
}

void TMainWindow::Raise()
{
    if (mWindow)
        SDL_RaiseWindow(Window(mWindow));
}

void TMainWindow::Minimise()
{
    if (mWindow)
        SDL_MinimizeWindow(Window(mWindow));
}

void TMainWindow::Show()
{
    if (mWindow)
        SDL_ShowWindow(Window(mWindow));
}

void TMainWindow::Hide()
{
    if (mWindow)
        SDL_HideWindow(Window(mWindow));
}

void TMainWindow::Centre()
{
    if (mWindow)
        SDL_SetWindowPosition(Window(mWindow), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void TMainWindow::SetFrameSize(int width, int height)
{
    // Negative sizes are stored as 0, so the frame size is never below zero.
    mFrameWidth = width > 0 ? width : 0;
    mFrameHeight = height > 0 ? height : 0;
}

void TMainWindow::GetFrameSize(int* width, int* height) const
{
    if (width)
        *width = mFrameWidth;
    if (height)
        *height = mFrameHeight;
}

// Counts the pixels of the OpenGL surface, whereas GetSize gives the window coordinates that the
// mouse uses; the two can differ on scaled displays.
void TMainWindow::GetDrawableSize(int* width, int* height) const
{
    int w = 0, h = 0;
    if (mWindow)
        SDL_GL_GetDrawableSize(Window(mWindow), &w, &h);
    if (width)
        *width = w;
    if (height)
        *height = h;
}

// Builds the letterbox from the current window size on every call, so a resize needs no notice
// here. FrameToWindow does the reverse with the same numbers.
TPoint TMainWindow::WindowToFrame(TPoint window) const
{
    int w, h;
    GetSize(&w, &h);
    return TLetterbox(w, h, mFrameWidth, mFrameHeight).ToFrame(window);
}

TPoint TMainWindow::FrameToWindow(TPoint frame) const
{
    int w, h;
    GetSize(&w, &h);
    return TLetterbox(w, h, mFrameWidth, mFrameHeight).ToArea(frame);
}

TPoint TMainWindow::GetMouse() const
{
    TPoint at;
    if (!VideoUp() || !mWindow)
        return at;
    if (gMouseInside) {
        SDL_GetMouseState(&at.x, &at.y);
        return at;
    }
    // Outside the window the system knows the pointer only globally.
    int gx = 0, gy = 0, wx = 0, wy = 0;
    // Subtracting the window's corner gives window coordinates, which may be negative: a pointer
    // at (80, 60) with the window at (100, 50) gives (-20, 10).
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(Window(mWindow), &wx, &wy);
    return TPoint(gx - wx, gy - wy);
}

// Chooses the way GetMouse asks for the pointer, so it has to follow the window's enter and leave
// events.
void TMainWindow::SetMouseInside(bool inside)
{
    gMouseInside = inside;
}

void TMainWindow::WarpMouse(TPoint window)
{
    if (mWindow)
        SDL_WarpMouseInWindow(Window(mWindow), window.x, window.y);
}

int TMainWindow::DisplayCount()
{
    if (!VideoUp())
        return 0;
    const int n = SDL_GetNumVideoDisplays();
    // SDL reports an error as a negative number, which becomes 0 displays.
    return n > 0 ? n : 0;
}

// Changes SDL's width and height into right and bottom edges: x 1920 with width 1280 gives a right
// edge of 3200. On failure bounds is left untouched.
bool TMainWindow::DisplayBounds(int index, TRect* bounds)
{
    SDL_Rect r;
    if (!bounds || !VideoUp() || SDL_GetDisplayBounds(index, &r) != 0)
        return false;
    *bounds = TRect(r.x, r.y, r.x + r.w, r.y + r.h);
    return true;
}

namespace {

// With NAME_SHOWFPS set, logs the frame rate over the last 15 presents, at
// most once a second.
void CountFrame()
{
    // The variable is read at the first present only; setting it later has no effect.
    static const bool showFps = TApplication::Environment("SHOWFPS") != nullptr;
    if (!showFps)
        return;
    static uint32_t frames[15] = {};
    static int next = 0;
    static uint32_t lastReport = 0;
    const uint32_t now = SDL_GetTicks();
    frames[next] = now;
    next = (next + 1) % 15;
    // Tested only when the ring of 15 times is full again, so reports fall on every fifteenth
    // present. At 60 frames a second that is each 250 ms, and the first one past 1000 ms comes at
    // about 1250. The unsigned subtraction stays right when the tick counter wraps.
    if (next == 0 && now - lastReport > 1000) {
        const uint32_t span = now - frames[0];
        if (span > 0)
            WriteDbg("fps: %f", 15000.0 / span);
        lastReport = now;
    }
}

} // namespace

void TMainWindow::Swap()
{
    if (mWindow)
        SDL_GL_SwapWindow(Window(mWindow));
    CountFrame();
}

// False without a context, and also when the driver refuses the interval, so the caller can try
// another.
bool TMainWindow::SetSwapInterval(int interval)
{
    return mContext && SDL_GL_SetSwapInterval(interval) == 0;
}

void* TMainWindow::GetProcAddress(const char* name) const
{
    return mContext && name ? SDL_GL_GetProcAddress(name) : nullptr;
}

// SDL gives no window the number 0, so 0 can stand for no window.
uint32_t TMainWindow::GetWindowId() const
{
    return mWindow ? SDL_GetWindowID(Window(mWindow)) : 0;
}

// The flag changes even when video is down, and Create applies it later. The early return spares
// SDL repeated calls.
void TMainWindow::HideSystemCursor()
{
    if (!gCursorShown)
        return;
    gCursorShown = false;
    if (VideoUp())
        SDL_ShowCursor(SDL_DISABLE);
}

void TMainWindow::ShowSystemCursor()
{
    if (gCursorShown)
        return;
    gCursorShown = true;
    if (VideoUp())
        SDL_ShowCursor(SDL_ENABLE);
}

bool TMainWindow::IsSystemCursorVisible()
{
    return gCursorShown;
}

// Sets the shape only; whether the cursor is seen still depends on the two methods above.
void TMainWindow::SetArrowCursor()
{
    if (VideoUp()) {
        if (SDL_Cursor* arrow = SDL_GetDefaultCursor())
            SDL_SetCursor(arrow);
    }
}
