/*
 * Gives each test its own platform, window manager and screen, and turns what happens inside them
 * into text and lists that can be compared. WindowTest installs the window system hook, builds the
 * platform around the null display and takes everything down again in reverse. Tests add windows
 * with Add or PushDialog, then drive them with Send and Tick, which go through the manager. The
 * logging windows all write to one log, while the fake script keeps its own records.
 */
#ifndef QM_TESTS_WINDOWFIXTURE_H
#define QM_TESTS_WINDOWFIXTURE_H

// A headless window system: a platform object with the window system's
// hook, a null display that records what it is asked, a root screen of
// 800 by 600, a recording window script and windows that log their calls.

#include "common/scratchfolder.h"
#include "support/nulldisplay.h"

#include "window/button.h"
#include "base/event.h"
#include "window/iwindowscript.h"
#include "window/modalwindow.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "platform/platformhooks.h"
#include "base/rect.h"
#include "window/screen.h"
#include "gl/texturedata.h"
#include "window/window.h"
#include "window/windowmanager.h"
#include "window/windowsystem.h"

#include "base/message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace windowtest {

inline std::string RectText(int l, int t, int r, int b)
{
    return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b);
}

// Pixels a test hands out from Lock.
struct FakeLock {
    // Lock passes the sizes below on as they stand, so the buffer has to be large enough for them.
    std::vector<unsigned char> pixels;
    int width = 0, height = 0, pitch = 0;
    bool palettized = false;
    bool succeeds = true;
};

class FakeTextureData : public TTextureData {
public:
    // The lock stays the test's property and may be null. It is read again at each Lock, so a test
    // can change it after the surface exists.
    explicit FakeTextureData(FakeLock* lock) : mLock(lock) {}
    void Release() override {}
    void Restore() override {}
    bool LoadFile(const char*, const char*) override { return false; }
    bool CreateSurface(int width, int height) override
    {
        mWidth = width;
        mHeight = height;
        // Copied when the surface is created, unlike the other settings, so palettized must be set
        // before that.
        mbPalettized = mLock && mLock->palettized;
        return true;
    }
    void DrawFast(int, int, const TRect*, std::shared_ptr<TTexture>) override {}
    void Draw(float, float, float, float, const TRect*) override {}
    void DrawSprite(const TVec2&, float, float, float, float, const TVec2*, const TColor&, int, float*,
                    const TRect*) override
    {
    }
    void Clear() override {}
    bool Lock(unsigned char** pixels, int* width, int* height, int* pitch) override
    {
        // A failed lock leaves the four outputs untouched. On success the pointer goes straight
        // into the vector, so it holds only until the vector is resized.
        if (!mLock || !mLock->succeeds)
            return false;
        *pixels = mLock->pixels.data();
        *width = mLock->width;
        *height = mLock->height;
        *pitch = mLock->pitch;
        return true;
    }
    void Unlock() override { ++unlocks; }
    void InternalSize(TPoint* size) override { *size = TPoint(mWidth, mHeight); }
    void LoadPalette(str) override {}
    int unlocks = 0;

private:
    FakeLock* mLock;
};

// Records what the window manager asks of the window script.
class FakeScript : public IWindowScript {
public:
    std::vector<std::string> log;
    std::vector<TWindow*> stack;
    std::vector<std::pair<int, std::string>> messages;
    std::vector<TLuaFunction*> commands;
    bool takesMessages = true;
    bool stringTable = false;

    void PushWindow(TWindow* w) override
    {
        stack.push_back(w);
        log.push_back("push");
    }
    void PopWindow() override
    {
        // The bottom entry is never removed, but the call is logged either way; the log can
        // therefore hold more pops than the stack has lost.
        if (stack.size() > 1)
            stack.pop_back();
        log.push_back("pop");
    }
    void NewModalWindow(TWindow* w) override
    {
        // A new modal window replaces the whole stack. For null the stack still gets one entry, a
        // null one.
        stack.clear();
        stack.push_back(w);
        log.push_back(w ? "new modal" : "no modal");
    }
    void AddWindowType(str name, std::intptr_t) override { log.push_back(std::string("type ") + name.c_str()); }
    bool EnableStringTable(bool on) override
    {
        const bool was = stringTable;
        stringTable = on;
        return was;
    }
    bool OnMessage(TMessage* m, TLuaFunction* command) override
    {
        // Type and name are copied first because the message may be deleted below. A null message
        // is not recorded, but its command is.
        if (m)
            messages.emplace_back(m->GetType(), m->GetName().c_str());
        commands.push_back(command);
        // Answering true means the script has taken the message and frees it; with takesMessages
        // off it remains the caller's.
        if (takesMessages)
            delete m;
        return takesMessages;
    }
    bool RunScript(str file) override
    {
        log.push_back(std::string("run ") + file.c_str());
        return true;
    }
    void SetGlobalString(str name, str value) override
    {
        log.push_back(std::string("global ") + name.c_str() + "=" + value.c_str());
    }
    void BindTopModalOnly(TWindowManager*) override { log.push_back("bind"); }
    TTask* GetTask() override { return nullptr; }
    TScript* GetScriptHost() override { return nullptr; }
};

// The shared log of the logging windows.
inline std::vector<std::string>& Log()
{
    // A static inside an inline function is one object for the whole program, so the windows and
    // the tests share the same log across source files.
    static std::vector<std::string> log;
    return log;
}

inline std::string PointText(const TPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// A window that logs its handlers; each handler answers with its switch.
template <class Base> class Logging : public Base {
public:
    template <class... A> explicit Logging(const char* name, A... args) : Base(args...)
    {
        this->SetName(name);
    }
    // Each switch makes its handlers answer true, which stops the event from going on to other
    // windows.
    bool takeMouse = false, takeKeys = false, takeMessages = false;
    int focusCalls = 0;
    TWindow* lastPrevious = nullptr;

    std::string N() const { return this->GetName().c_str(); }
    // The call is logged in any case, but the base handler runs only while takeMouse is off, so a
    // window that takes the mouse skips the base behaviour.
    bool OnMouseDown(const TPoint& p) override { return Note("down", p) || this->Base::OnMouseDown(p); }
    bool OnMouseUp(const TPoint& p) override { return Note("up", p) || this->Base::OnMouseUp(p); }
    bool OnMouseMove(const TPoint& p) override { return Note("move", p) || this->Base::OnMouseMove(p); }
    bool OnMouseLeave() override
    {
        Log().push_back(N() + ":leave");
        return this->Base::OnMouseLeave();
    }
    ~Logging() override
    {
        // Lets a test see that a window is gone without touching it; the bool pointed to has to
        // outlive the window.
        if (deleted)
            *deleted = true;
    }
    bool* deleted = nullptr;
    // Answers with the switch alone and does not ask the base, unlike OnChar below.
    bool OnKeyDown(char c, int) override
    {
        Log().push_back(N() + ":key " + std::string(1, c));
        return takeKeys;
    }
    bool OnChar(char c) override
    {
        Log().push_back(N() + ":char");
        return takeKeys || this->Base::OnChar(c);
    }
    bool OnMessage(TMessage* m) override
    {
        Log().push_back(N() + ":msg " + std::to_string(m->GetType()) + " " + m->GetName().c_str());
        return takeMessages || this->Base::OnMessage(m);
    }
    void OnSetFocus(TWindow* previous) override
    {
        ++focusCalls;
        lastPrevious = previous;
        // Logged before the base handler runs, so anything that handler causes comes later in the
        // log.
        Log().push_back(N() + ":focus");
        this->Base::OnSetFocus(previous);
    }
    void Draw() override
    {
        Log().push_back(N() + ":draw");
        this->Base::Draw();
    }

private:
    bool Note(const char* what, const TPoint& p)
    {
        // The point is in the window's own coordinates, giving entries such as "panel:down 20,20".
        Log().push_back(N() + ":" + what + " " + PointText(p));
        return takeMouse;
    }
};

typedef Logging<TWindow> LogWindow;
typedef Logging<TModalWindow> LogModal;

inline TEvent Event(int type, int x, int y, int detail = 0)
{
    // The detail comes last here but second in the constructor, in the place where a key event
    // carries its character.
    return TEvent(type, detail, TPoint(x, y), 0);
}

// A platform with the window system and a root screen of 800 by 600.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char cwd[4096];
        // Remembered before the platform exists, so that TearDown can return to it whatever
        // directory the test ends in.
        mOldCwd = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
        // Points the user data directory into the scratch folder before the platform is made,
        // which keeps a test away from the real one.
        setenv("XDG_DATA_HOME", mScratch.Path("data").c_str(), 1);
        mOldHook = TPlatformHooks::sWindowSystem;
        // Installed before the platform is constructed, since the window manager fetched below
        // comes from the window system.
        TPlatformHooks::sWindowSystem = TWindowSystem::GetHook();
        mData = new TPlatformData;
        mPlatform = new TPlatform(mData);
        mDisplay.record = true;
        // The lambda reads mLock when a surface is made, not now, so a test can set mLock after
        // SetUp.
        mDisplay.newTextureData = [this] { return new FakeTextureData(mLock); };
        mPlatform->SetDisplayHandler(&mDisplay);
        mManager = mPlatform->GetWindowManager();
        mScreen = new TScreen;
        mScreen->SetName("screen");
        mManager->SetScreen(mScreen);
        Log().clear();
    }
    void TearDown() override
    {
        // Goes first, while the hook is still installed and the display, a member of the fixture,
        // still exists.
        delete mPlatform;
        TPlatformHooks::sWindowSystem = mOldHook;
        unsetenv("XDG_DATA_HOME");
        // The scratch folder is a member and is destroyed after TearDown, so the process has to be
        // out of it by now.
        if (chdir(mOldCwd.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << mOldCwd;
        Log().clear();
    }

    // A window of the given rectangle adopted into the parent.
    template <class W> W* Add(TWindow* parent, W* w, int l, int t, int r, int b)
    {
        // The rectangle is set before adoption because adopting can enlarge the parent to hold the
        // child. The numbers are edges in the parent's coordinates, not a width and height.
        w->mRect = TRect(l, t, r, b);
        parent->AdoptChild(w, false);
        return w;
    }
    void Send(int type, int x, int y, int detail = 0)
    {
        TEvent e = Event(type, x, y, detail);
        // The manager also dispatches the messages this event posts, so their effects are in the
        // log when Send returns.
        mManager->HandleEvent(&e);
    }
    void Tick() { Send(TEvent::kEventIdle, 0, 0); }
    // A logging modal dialog "dialog" at (100, 100)-(500, 400), pushed on the stack.
    LogModal* PushDialog()
    {
        LogModal* dialog = new LogModal("dialog");
        dialog->mRect = TRect(100, 100, 500, 400);
        mManager->PushModal(dialog);
        return dialog;
    }

    // Records the drawing calls; its clip stack starts at the 800 by 600 screen.
    TNullDisplay mDisplay{TRect(0, 0, 800, 600)};
    // The pixels that new surfaces hand out from Lock; none when null.
    FakeLock* mLock = nullptr;
    TPlatformData* mData = nullptr;
    TPlatform* mPlatform = nullptr;
    TWindowManager* mManager = nullptr;
    TScreen* mScreen = nullptr;

private:
    std::string mOldCwd;
    TScratchFolder mScratch{"qmwindows"};
    TWindowSystemHook* mOldHook = nullptr;
};

} // namespace windowtest

#endif
