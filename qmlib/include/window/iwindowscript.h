#ifndef QM_IWINDOWSCRIPT_H
#define QM_IWINDOWSCRIPT_H

#include "base/str.h"

#include <cstdint>

class TLuaFunction;
class TMessage;
class TScript;
class TTask;
class TWindow;
class TWindowManager;

// What the window system needs of the window script, the Lua host that
// builds windows from dialog descriptions and takes the messages no window
// took. The window script implements it; the window manager holds it.
class IWindowScript {
public:
    virtual ~IWindowScript() {}
    // The parent-window stack: new windows go into its last entry.
    virtual void PushWindow(TWindow* window) = 0;
    virtual void PopWindow() = 0;
    // Makes the window (null: none) the stack's only entry.
    virtual void NewModalWindow(TWindow* window) = 0;
    // Defines a Lua constructor of that name for the class id.
    virtual void AddWindowType(str name, std::intptr_t classId) = 0;
    // Switches the lookup of labels in the string table; the previous value.
    virtual bool EnableStringTable(bool on) = 0;
    // Takes the message (and the command of a button's Lua action, may be
    // null); true when the message was taken, which then belongs to Lua.
    virtual bool OnMessage(TMessage* message, TLuaFunction* command) = 0;
    // Runs a Lua file in the script's state; true when it ran. (The script
    // host's own operations of the same name and signature serve.)
    virtual bool RunScript(str file) = 0;
    virtual void SetGlobalString(str name, str value) = 0;
    // Publishes the Lua function "SetTopModalOnly" bound to the manager.
    virtual void BindTopModalOnly(TWindowManager* manager) = 0;
    // The script as a task of the platform's task list; the list owns it.
    virtual TTask* GetTask() = 0;
    // The Lua host, for code that binds its own functions; may be null.
    virtual TScript* GetScriptHost() = 0;
};

#endif
