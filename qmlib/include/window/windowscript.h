#ifndef QM_WINDOWSCRIPT_H
#define QM_WINDOWSCRIPT_H

#include "window/iwindowscript.h"
#include "script/script.h"
#include "base/str.h"

#include <cstdint>
#include <map>
#include <vector>

class TFlashHost;
class TMessage;
class TWindow;
class TWindowManager;

// The Lua host of the window system. It publishes the native half of the
// dialog language (window creators, labels, modal windows, messages, the
// native wait, movies), runs the Lua half (the prelude "gScreenInit") at
// construction, keeps the stack of parent windows while descriptions are
// built, registers window types by name, and takes every message that no
// window took for the screen flow's coroutine.
class TWindowScript : public TScript, public IWindowScript {
public:
    // Layout codes: the parent's centre and its far edge or whole extent.
    enum { kCenter = 80000, kMax = 160000 };

    // Takes the state (owned), or opens a new one.
    explicit TWindowScript(lua_State* state = nullptr);
    ~TWindowScript() override;

    // Makes the window script for the window system.
    static IWindowScript* Make();
    // Makes the window system attach a TWindowScript to its manager.
    static void Install();

    // IWindowScript.
    void PushWindow(TWindow* window) override;
    void PopWindow() override;
    void NewModalWindow(TWindow* window) override;
    void AddWindowType(str name, std::intptr_t id) override;
    bool EnableStringTable(bool on) override;
    bool OnMessage(TMessage* message, TLuaFunction* command) override;
    bool RunScript(str file) override { return TScript::RunScript(file); }
    void SetGlobalString(str name, str value) override { TScript::SetGlobalString(name, value); }
    void BindTopModalOnly(TWindowManager* manager) override;
    TTask* GetTask() override { return this; }
    TScript* GetScriptHost() override { return this; }

    // TScript.
    bool Animate() override;
    bool InjectFunction() override;

    // Adopts the window into the stack top and lays it out from the
    // description on top of the Lua stack; true on success. On failure the
    // window is deleted.
    bool InitWindow(TWindow* window);
    // Decodes one axis of layout codes in place.
    void _FixSize(TWindow* window, int* pos, int* size, int (TWindow::*extent)() const, bool center, bool far);

    const std::vector<TWindow*>& GetWindowStack() const { return mWindowStack; }
    TWindow* GetStackTop() const { return mWindowStack.empty() ? nullptr : mWindowStack.back(); }
    // The class id registered under the name, 0 when none.
    std::intptr_t GetWindowType(str name) const;
    // Names with a type registered.
    int WindowTypeCount() const { return static_cast<int>(mTypes.size()); }
    int GetWaitState() const { return mWaitState; }
    TFlashHost* GetMovie() const { return mMovie; }

    // The natives; public so that tests can reach them.
    int LuaCreateButton(lua_State* L);
    void PostCreate(str);
    str GetLabel(str name);
    void SetLabel(str name, str text);
    void SetBitmap(str name, str image, float scale);
    void SetPosition(str name, int x, int y);
    int LuaSetCommand(lua_State* L);
    int LuaCreateBitmap(lua_State* L);
    int LuaCreateWindow(lua_State* L);
    int LuaCreateText(lua_State* L);
    int LuaCreateTextEdit(lua_State* L);
    unsigned int GetTimer();
    void DoSelectLayer(int layer);
    void RealSetFocus(str name);
    bool StringToClipboard(str text);
    void UpdateWindow();
    str PushModal(str name);
    void ClearModalChildren();
    void DoPopModal();
    int LuaHandleGetMessage(lua_State* L);
    int LuaGenericCreate(lua_State* L);
    TMessage* CreateCloseMessage();
    int LuaPostMessage(lua_State* L);
    int LuaPostMessageToParent(lua_State* L);
    str GetStringTableText(str key, str a1, str a2, str a3, str a4, str a5);
    bool StartMovie(str file);
    bool IsMoviePlaying();
    void StopMovie();
    bool ImageLoaded(str name);
    void DestroyWindow(str name);
    int LuaCleanup(lua_State* L);

private:
    void Bind(const char* name);
    void AdoptFactories(TWindowManager* manager);
    // Checks the state and the description argument; leaves the table on top.
    bool BeginCreator(lua_State* L, int line);
    // The description's "font" key, or the creators' default font.
    TFontDesc GetFontTag();
    // Asks the named factory for a window; *found tells whether there is one.
    TWindow* CreateByFactory(lua_State* L, str factory, bool* found);
    // Keeps the parent stack balanced for a description that made no window.
    void CreatedNothing();
    TWindow* FindUnderTopModal(str name);
    // Pushes the message as a Lua object and consumes it.
    void PushMessageObject(TMessage* message);
    // Appends the value on top to the global queue table.
    void QueueValue(const char* queue);
    // Resumes the flow; an error is logged with its position.
    int ResumeFlow(int nargs);
    bool InMessageWait() const { return mInMessageWait && CoroutineActive(); }
    int PostFromLua(lua_State* L, bool toParent);

    std::vector<TWindow*> mWindowStack;
    std::map<str, std::intptr_t> mTypes;
    int mWaitState;
    bool mInMessageWait;  // suspended in HandleGetMessage, not a plain yield
    bool mStringTable;
    TFlashHost* mMovie;
    bool mFactoriesAdopted;
};

// The source of the dialog prelude, run under the chunk name "gScreenInit".
extern const char gScreenInit[];

// The free function behind "CreateNamedMessage".
TMessage* CreateNamedMessage(int type, str name);

#endif
