/*
 * Lets Lua descriptions build windows and lets a Lua coroutine, the flow, wait for messages. A
 * creator reads its description table, makes the window and passes it to InitWindow, which adopts
 * it into the window on top of the parent stack, works out its place and pushes it as parent for
 * nested ones; a later PopWindow takes it off. Failed creators must keep that stack balanced.
 * HandleGetMessage suspends the flow, and OnMessage resumes it with a message or a command, or
 * queues them while no coroutine is active.
 */
#include "window/windowscript.h"

#include "window/button.h"
#include "window/buttonfactory.h"
#include "base/debug.h"
#include "window/flashhost.h"
#include "window/image.h"
#include "window/layeredwindow.h"
#include "script/luabind.h"
#include "script/luafunction.h"
#include "script/luamessage.h"
#include "script/luamessagewrapper.h"
#include "script/luatable.h"
#include "base/message.h"
#include "window/modalwindow.h"
#include "window/screen.h"
#include "platform/platform.h"
#include "store/stringtable.h"
#include "window/text.h"
#include "window/textedit.h"
#include "window/texteditfactory.h"
#include "window/textfactory.h"
#include "gl/texture.h"
#include "window/window.h"
#include "window/windowfactory.h"
#include "window/windowmanager.h"
#include "window/windowstyle.h"
#include "window/windowsystem.h"

#include "lauxlib.h"
#include "lua.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The error value on top as text.
std::string ErrorText(lua_State* L)
{
    // Leaves the stack height unchanged. The explicit length keeps text after an embedded zero
    // byte, and a value that is no string is described by its type.
    if (lua_gettop(L) == 0)
        return std::string();
    if (lua_isstring(L, -1))
        return std::string(lua_tostring(L, -1), lua_strlen(L, -1));
    return std::string("(error object is a ") + lua_typename(L, lua_type(L, -1)) + " value)";
}

bool IsIdentifier(const str& name)
{
    // The casts matter because the ctype functions are undefined for negative char values. An
    // empty name is refused.
    const char* s = name.c_str();
    if (!s[0] || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
        return false;
    for (const char* p = s; *p; ++p)
        if (!(std::isalnum(static_cast<unsigned char>(*p)) || *p == '_'))
            return false;
    return true;
}

// True when the window is still somewhere in the tree under root.
bool InTree(TWindow* root, const TWindow* window)
{
    // The searched window is compared by address and not dereferenced, so the pointer may belong
    // to a window already deleted.
    if (!root)
        return false;
    if (root == window)
        return true;
    for (TWindow* child : root->GetChildren())
        if (InTree(child, window))
            return true;
    return false;
}

// Looks through the screen's tree, then the tree of each modal window, then those of the parent
// stack, the last for windows not attached to the other two.
bool WindowAlive(const TWindow* window, const std::vector<TWindow*>& stack)
{
    TWindowManager* manager = TWindowManager::GetInstance();
    if (manager && InTree(manager->GetScreen(), window))
        return true;
    if (manager)
        for (TWindow* modal : manager->GetModalStack()) {
            TWindow* root = modal;
            while (root->GetParent())
                root = root->GetParent();
            if (InTree(root, window))
                return true;
        }
    for (TWindow* w : stack) {
        // A null entry can be on the stack, as RunScript pushes whatever parent it is given.
        TWindow* root = w;
        while (root && root->GetParent())
            root = root->GetParent();
        if (InTree(root, window))
            return true;
    }
    return false;
}

} // namespace

// The message has no target window, so once posted it goes to the listeners and then to the focus
// window.
TMessage* CreateNamedMessage(int type, str name)
{
    return new TMessage(type, name, nullptr);
}

// ---- construction ----

IWindowScript* TWindowScript::Make()
{
    return new TWindowScript(nullptr);
}

// Registers the maker so that the window system can create a script host through the IWindowScript
// interface.
void TWindowScript::Install()
{
    TWindowSystem::SetScriptMaker(&TWindowScript::Make);
}

void TWindowScript::Bind(const char* name)
{
    // The closure is on top.
    lua_pushstring(mState, name);
    // lua_settable expects the key below the value, so the name is moved under the closure. Both
    // are popped, leaving the stack as it was before the closure was pushed.
    lua_insert(mState, -2);
    lua_settable(mState, LUA_GLOBALSINDEX);
}

// Binds the functions as Lua globals first and runs the start-up chunk last, so that the chunk can
// already use them.
TWindowScript::TWindowScript(lua_State* state)
    : TScript(state), mWaitState(1), mInMessageWait(false), mStringTable(false), mMovie(nullptr),
      mFactoriesAdopted(false)
{
    lua_State* L = mState;
    typedef TWindowScript W;
    lua_pushdirectclosure(L, this, &W::LuaCreateButton, 0);
    Bind("CreateButton");
    lua_pushdirectclosure(L, this, &W::PostCreate, 0);
    Bind("PostCreate");
    lua_pushdirectclosure(L, this, &W::GetLabel, 0);
    Bind("GetLabel");
    lua_pushdirectclosure(L, this, &W::SetLabel, 0);
    Bind("SetLabel");
    lua_pushdirectclosure(L, this, &W::SetBitmap, 0);
    Bind("_SetBitmap");
    lua_pushdirectclosure(L, this, &W::SetPosition, 0);
    Bind("SetPosition");
    lua_pushdirectclosure(L, this, &W::LuaSetCommand, 0);
    Bind("SetCommand");
    lua_pushdirectclosure(L, this, &W::LuaCreateBitmap, 0);
    Bind("CreateBitmap");
    lua_pushdirectclosure(L, this, &W::LuaCreateWindow, 0);
    Bind("CreateWindow");
    lua_pushdirectclosure(L, this, &W::LuaCreateText, 0);
    Bind("CreateText");
    lua_pushdirectclosure(L, this, &W::LuaCreateTextEdit, 0);
    Bind("CreateTextEdit");
    lua_pushdirectclosure(L, this, &W::GetTimer, 0);
    Bind("GetTimer");
    lua_pushdirectclosure(L, this, &W::DoSelectLayer, 0);
    Bind("DoSelectLayer");
    lua_pushdirectclosure(L, this, &W::PopWindow, 0);
    Bind("PopWindow");
    lua_pushdirectclosure(L, this, &W::RealSetFocus, 0);
    Bind("RealSetFocus");
    lua_pushdirectclosure(L, this, &W::StringToClipboard, 0);
    Bind("StringToClipboard");
    lua_pushdirectclosure(L, this, &W::UpdateWindow, 0);
    Bind("UpdateWindow");
    lua_pushdirectclosure(L, this, &W::PushModal, 0);
    Bind("PushModal");
    lua_pushdirectclosure(L, this, &W::ClearModalChildren, 0);
    Bind("ClearModalChildren");
    lua_pushdirectclosure(L, this, &W::DoPopModal, 0);
    Bind("DoPopModal");
    lua_pushdirectclosure(L, this, &W::LuaHandleGetMessage, 0);
    Bind("HandleGetMessage");
    lua_pushdirectclosure(L, this, &W::LuaGenericCreate, 0);
    Bind("GenericCreate");
    lua_pushdirectclosure(L, &CreateNamedMessage, 0);
    Bind("CreateNamedMessage");
    lua_pushdirectclosure(L, this, &W::CreateCloseMessage, 0);
    Bind("CreateCloseMessage");
    lua_pushdirectclosure(L, this, &W::LuaPostMessage, 0);
    Bind("PostMessage");
    lua_pushdirectclosure(L, this, &W::LuaPostMessageToParent, 0);
    Bind("PostMessageToParent");
    lua_pushdirectclosure(L, this, &W::GetStringTableText, 0);
    Bind("_GetString");
    lua_pushdirectclosure(L, this, &W::StartMovie, 0);
    Bind("StartMovie");
    lua_pushdirectclosure(L, this, &W::IsMoviePlaying, 0);
    Bind("IsMoviePlaying");
    lua_pushdirectclosure(L, this, &W::StopMovie, 0);
    Bind("StopMovie");
    lua_pushdirectclosure(L, this, &W::ImageLoaded, 0);
    Bind("ImageLoaded");
    lua_pushdirectclosure(L, this, &W::DestroyWindow, 0);
    Bind("DestroyWindow");

    // There may be no manager yet; BindTopModalOnly tries again once one attaches this script.
    AdoptFactories(TWindowManager::GetInstance());
    InstallMessageMetatable(L);

    const int top = lua_gettop(L);
    const int status = lua_dobuffer(L, gScreenInit, std::strlen(gScreenInit), "gScreenInit");
    QM_ASSERT_AT(status == 0, "0", __FILE__, __LINE__);
    // Drops whatever the chunk left behind, an error value included.
    lua_settop(L, top);
}

TWindowScript::~TWindowScript()
{
    StopMovie();
    mTypes.clear();
    mWindowStack.clear();
    // The closures in the Lua state hold a pointer to this object, so they are cut off before it
    // goes.
    lua_cutdirectclosures(this);
}

// Runs once per script host. A second run would replace, and thereby delete, factories registered
// under these names in the meantime.
void TWindowScript::AdoptFactories(TWindowManager* manager)
{
    if (!manager || mFactoriesAdopted)
        return;
    mFactoriesAdopted = true;
    manager->AdoptWindowFactory("_button", new TButtonFactory);
    manager->AdoptWindowFactory("_text", new TTextFactory);
    manager->AdoptWindowFactory("_textedit", new TTextEditFactory);
}

void TWindowScript::BindTopModalOnly(TWindowManager* manager)
{
    if (!manager)
        return;
    AdoptFactories(manager);
    // This closure is bound to the manager rather than to the script host, so Lua calls the
    // manager's setter directly.
    lua_pushdirectclosure(mState, manager, &TWindowManager::SetTopModalOnly, 0);
    Bind("SetTopModalOnly");
}

// ---- the parent stack and types ----

void TWindowScript::PushWindow(TWindow* window)
{
    // The last entry is the parent for the next window created.
    mWindowStack.push_back(window);
}

// The bottom entry stays, so unbalanced pops from a script still leave a parent for new windows.
void TWindowScript::PopWindow()
{
    if (mWindowStack.size() > 1)
        mWindowStack.pop_back();
}

// Forgets half-built parents of the former modal window. A null window leaves the stack empty, and
// nothing can be created until another is pushed.
void TWindowScript::NewModalWindow(TWindow* window)
{
    mWindowStack.clear();
    if (window)
        mWindowStack.push_back(window);
}

// Records the class id and defines a Lua constructor of the same name. The name is pasted into Lua
// source, so one that is no identifier gets no constructor, though its id is still recorded.
void TWindowScript::AddWindowType(str name, std::intptr_t id)
{
    mTypes[name] = id;
    if (!IsIdentifier(name)) {
        WriteDbg("AddWindowType: '%s' is not a Lua name; no constructor defined", name.c_str());
        return;
    }
    const char* n = name.c_str();
    // For "XSellWindow" this defines function XSellWindow(table), which sets table.create to
    // GenericCreate and table.typename to 'XSellWindow'. LuaGenericCreate later reads that
    // typename to find the id.
    std::string text = std::string("function ") + n + "( table )\tCreating( '" + n +
                       "', table );\ttable.create=GenericCreate;\ttable.typename='" + n +
                       "';\n\treturn Window(table);end;";
    const int top = lua_gettop(mState);
    lua_dostring(mState, text.c_str());
    lua_settop(mState, top);
}

// Zero stands for an unknown type, so it is no usable id.
std::intptr_t TWindowScript::GetWindowType(str name) const
{
    auto found = mTypes.find(name);
    return found == mTypes.end() ? 0 : found->second;
}

// LuaCreateText reads this setting when it decides whether to translate a label.
bool TWindowScript::EnableStringTable(bool on)
{
    const bool was = mStringTable;
    mStringTable = on;
    return was;
}

// ---- layout ----

void TWindowScript::_FixSize(TWindow* window, int* pos, int* size, int (TWindow::*extent)() const, bool center,
                             bool far)
{
    // Resolves one axis; InitWindow calls it once for x and once for y. Alignment comes first, on
    // the raw numbers: position 100 with size 40 becomes 80 when centred and 60 when far. Centring
    // wins if both are set.
    if (center)
        *pos -= *size / 2;
    else if (far)
        *pos -= *size;
    TWindow* parent = window ? window->GetParent() : nullptr;
    // Relative values need a parent's extent. Without a parent the numbers stay as they are, and a
    // size of kMax has no meaning.
    if (!parent) {
        QM_ASSERT_AT(*size != kMax, "(*size) != TWindowScript::kMax", __FILE__, __LINE__);
        return;
    }
    const int d = (parent->*extent)();
    // A position for an absolute size s.
    auto place = [d](int p, int s) -> int {
        // Ranges of p choose the anchor. In a parent 640 wide with size 100, 30 stays 30, -10
        // gives 630, and 80000 gives 0 + 320 - 50 = 270. Above 106666 the distance to kMax counts
        // back from the far edge, so kMax - 20 gives 620.
        if (p >= 0 && p <= 40000)
            return p;
        if (p < 0)
            return d + p;
        if (p <= 106666)
            return (p - 80000) + d / 2 - s / 2;
        return d - (kMax - p);
    };
    // A size relative to the parent: fills (s) up to (kMax - s) before the far edge.
    auto span = [d](int p, int s, int* outPos, int* outSize) {
        // The size is what remains between the start and the far margin. In a parent of 640 with
        // size kMax - 20, avail is 620: position 10 gives size 610, and position -100 starts at
        // 540 with size 80.
        const int avail = d - (kMax - s);
        if (p >= 0 && p <= 40000) {
            *outPos = p;
            *outSize = avail - p;
        } else if (p < 0) {
            const int q = d + p;
            *outPos = q;
            *outSize = avail - q;
        } else {
            const int o = p <= 106666 ? p - kCenter : d - (kMax - p);
            // An offset o from the centre shifts the middle of the filled span by o. With avail
            // 620, o = 5 gives position 10 and size 610, while o = -5 gives position 0 and size
            // 610.
            if (o >= 0) {
                *outPos = 2 * o;
                *outSize = avail - 2 * o;
            } else {
                *outPos = 0;
                *outSize = avail + 2 * o;
            }
        }
    };
    const int p = *pos;
    const int s = *size;
    if (s >= 0 && s <= kCenter) {
        *pos = place(p, s);
    } else if (s > kCenter) {
        span(p, s, pos, size);
    } else {
        const int t = -s;
        // A negative size extends back from the position: position 200 with size -50 becomes
        // position 150 with size 50.
        if (t <= kCenter) {
            *pos = place(p, t) - t;
            *size = t;
        } else if (p <= 40000) {
            const int q = p < 0 ? d + p : p;
            *pos = kMax - q;
            *size = q;
        } else {
            span(p, t, pos, size);
        }
        QM_ASSERT_AT(*pos >= 0, "*pos >=0", __FILE__, __LINE__);
    }
}

// Takes over the window. On success it is adopted, laid out and on top of the parent stack. On
// failure it has been given up for destruction, so the caller must not use it again.
bool TWindowScript::InitWindow(TWindow* window)
{
    lua_State* L = mState;
    TWindowManager* manager = TWindowManager::GetInstance();
    // Used for failures after the window exists. CreatedNothing keeps the parent stack in step
    // with the PopWindow the script will still call.
    auto discard = [&]() {
        if (manager)
            manager->SafeDestroyWindow(window);
        else
            delete window;
        CreatedNothing();
        return false;
    };
    if (!window)
        return false;
    QM_ASSERT_AT(!mWindowStack.empty(), "mWindowStack.size()>0", __FILE__, __LINE__);
    TWindow* parent = GetStackTop();
    if (!parent)
        return discard();
    // Adopted before the layout, since _FixSize takes the relative values from the parent's size.
    if (!parent->AdoptChild(window, true))
        return discard();

    int x = static_cast<int>(GetNumber("x", 0));
    int y = static_cast<int>(GetNumber("y", 0));
    // Pushed before the rest is worked out, so windows nested in this description become its
    // children.
    PushWindow(window);
    // Without a "name" a window keeps the one it has (an image's texture name).
    window->SetName(TScript::GetString("name", window->GetName().c_str()));
    // Without "w" or "h" the window keeps the size it already has, such as one set by its creator.
    int w = static_cast<int>(GetNumber("w", window->GetWindowWidth()));
    int h = static_cast<int>(GetNumber("h", window->GetWindowHeight()));

    // A parent without width takes it from this child, before relative values are resolved against
    // it: x 10 and w 100 make it 110 wide. For a centred x just the offset from kCenter is added.
    if (w > 0 && w < kCenter && parent->GetWindowWidth() == 0)
        parent->SetWindowSize((x >= 40001 ? x - kCenter : x) + w, parent->GetWindowHeight());
    if (h > 0 && h < kCenter && parent->GetWindowHeight() == 0)
        parent->SetWindowSize(parent->GetWindowWidth(), (y >= 40001 ? y - kCenter : y) + h);

    // Bits 1 and 2 centre or far-align x, bits 4 and 8 do the same for y; align 5 therefore
    // centres both ways.
    const int align = static_cast<int>(GetNumber("align", 0));
    _FixSize(window, &x, &w, &TWindow::GetWindowWidth, (align & 1) != 0, (align & 2) != 0);
    _FixSize(window, &y, &h, &TWindow::GetWindowHeight, (align & 4) != 0, (align & 8) != 0);
    window->SetWindowPos(x, y);
    window->SetWindowSize(w, h);

    // The parent grows to hold the child and does not shrink: a parent 200 wide whose child ends
    // at 250 becomes 250 wide.
    const int right = window->mRect.right, bottom = window->mRect.bottom;
    if (parent->GetWindowWidth() < right || parent->GetWindowHeight() < bottom)
        parent->SetWindowSize(std::max(parent->GetWindowWidth(), right), std::max(parent->GetWindowHeight(), bottom));

    // These globals give Lua the resolved size of the window created last, not the numbers written
    // in its description.
    lua_pushstring(L, "gDialogWidth");
    lua_pushnumber(L, w);
    lua_settable(L, LUA_GLOBALSINDEX);
    lua_pushstring(L, "gDialogHeight");
    lua_pushnumber(L, h);
    lua_settable(L, LUA_GLOBALSINDEX);
    return true;
}

// With a stack of screen, dialog, a failed child makes it screen, dialog, dialog; the script's
// PopWindow then returns it to screen, dialog.
void TWindowScript::CreatedNothing()
{
    // The description's closing PopWindow then pops this copy, not the
    // enclosing window.
    if (TWindow* top = GetStackTop())
        PushWindow(top);
}

// ---- creators ----

bool TWindowScript::BeginCreator(lua_State* L, int line)
{
    // The line is the caller's, so that the assertion points at the creator concerned.
    QM_ASSERT_AT(L == GetState(), "L==GetState()", __FILE__, line);
    if (L != GetState()) {
        // The lookups read this host's stack; another state's would be garbage.
        WriteDbg("Window creation refused: called on another Lua state");
        return false;
    }
    if (!lua_istable(L, 1)) {
        WriteDbg("Window creation refused: the description is not a table");
        CreatedNothing();
        return false;
    }
    // Extra arguments are dropped, which leaves the description both at index 1 and on top for the
    // lookups that follow.
    lua_settop(L, 1);
    return true;
}

// The found flag separates two null results: no such factory, where the caller makes a default
// window, and a factory that made nothing, where it gives up.
TWindow* TWindowScript::CreateByFactory(lua_State* L, str factory, bool* found)
{
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindowFactory* f = manager ? manager->GetWindowFactory(factory) : nullptr;
    *found = f != nullptr;
    if (!f)
        return nullptr;
    TLuaTable* table = new TLuaTable(L);
    TWindow* window = nullptr;
    {
        // The style refers to the table, so its scope ends before the table is deleted.
        TWindowStyle style(table);
        window = f->Create(&style);
    }
    // Puts the description back on the stack, where the later lookups of the creator and
    // InitWindow expect it.
    table->Push();
    delete table;
    return window;
}

// Reads the settings, makes the button by factory or directly, fills its layers with images, lays
// it out and attaches the command. Each exit resets the Lua stack to its height at the start.
int TWindowScript::LuaCreateButton(lua_State* L)
{
    if (!BeginCreator(L, __LINE__))
        return 0;
    const int top = lua_gettop(L);
    const str name = TScript::GetString("name", "");
    const str sound = TScript::GetString("sound", "");
    const str rollover = TScript::GetString("rolloversound", "");
    const str mask = TScript::GetString("mask", "");
    const int type = static_cast<int>(GetNumber("type", 0));
    const float scale = static_cast<float>(GetNumber("scale", 1));
    int flags = 0;
    if (GetBool("sendToParent", false))
        flags |= TButton::kSendToParent;
    if (GetBool("beginGroup", false))
        flags |= TButton::kBeginGroup;
    if (GetBool("close", false))
        flags |= TButton::kClose;
    if (GetBool("default", false))
        flags |= TButton::kDefault;
    const str factory = TScript::GetString("factory", "_button");

    bool hadFactory = false;
    TWindow* made = CreateByFactory(L, factory, &hadFactory);
    TButton* button = nullptr;
    if (hadFactory) {
        QM_ASSERT_AT(made, "bWindow", __FILE__, __LINE__);
        // A factory registered by name may make some other kind of window. That one is deleted
        // here, as it has not been adopted yet.
        button = TWindow::GetCast<TButton>(made);
        if (!button) {
            if (made)
                WriteDbg("CreateButton: factory '%s' made no button", factory.c_str());
            delete made;
            CreatedNothing();
            lua_settop(L, top);
            return 0;
        }
    } else {
        // Reached when no factory has the requested name. Types other than 1 and 2 give a push
        // button.
        button = new TButton(type == 1 ? TButton::kToggle : type == 2 ? TButton::kRadio : TButton::kPush);
    }

    if (GetBool("on", false))
        button->SetOn(true);
    button->SetName(name);
    button->AddFlags(flags);
    if (sound.length())
        button->SetSound(TButton::kPressed, sound);
    if (rollover.length())
        button->SetSound(TButton::kRollOver, rollover);
    if (mask.length())
        button->SetClickMask(TTexture::Get(mask, 0));

    if (GetTag("graphics", true)) {
        if (lua_istable(L, -1)) {
            // Type 0 uses up to three graphics and other types up to four, limited by the layers
            // the button really has.
            const int layers = type == 0 ? 3 : 4;
            TImage* recent = nullptr;
            for (int i = 0; i < layers && i < button->GetNumberOfLayers(); ++i) {
                // Lua arrays start at 1, layers at 0.
                lua_rawgeti(L, -1, i + 1);
                if (!lua_isnil(L, -1)) {
                    const str image = lua_isstring(L, -1) ? str(lua_tostring(L, -1)) : str();
                    recent = new TImage(true);
                    recent->SetTexture(TTexture::Get(image, 0), scale);
                    char text[32];
                    std::snprintf(text, sizeof text, "image%d", i);
                    recent->SetName(text);
                }
                lua_pop(L, 1);
                button->SetCurrentLayer(i);
                // A gap reuses the image before it: with "a", nil, "b" layers 0 and 1 both get the
                // first image and layer 2 the second. Layers before the first image stay without
                // one.
                if (recent)
                    button->AdoptChild(recent, true);
            }
        }
        lua_pop(L, 1);
    }

    // The images are in place by now, so the button's own size can serve as default for "w" and
    // "h".
    if (!InitWindow(button)) {
        lua_settop(L, top);
        return 0;
    }

    if (GetTag("command", true)) {
        // The button gets the action and through it the Lua function. A command of another type is
        // reported and ignored, and the button stays.
        if (lua_isfunction(L, -1))
            button->SetCommand(new TButton::LuaAction(new TLuaFunction(L)));
        else {
            WriteDbg("CreateButton: the command of '%s' is not a function", name.c_str());
            lua_pop(L, 1);
        }
    }
    button->SetCurrentLayer(-1);

    // Stores a function in the description's "cleanup" field that carries the bare button pointer.
    // It does not keep the button alive, so LuaCleanup has to check it.
    lua_pushstring(L, "cleanup");
    lua_pushlightuserdata(L, button);
    lua_pushdirectclosure(L, this, &TWindowScript::LuaCleanup, 1);
    lua_settable(L, 1);
    lua_settop(L, top);
    return 0;
}

int TWindowScript::LuaCleanup(lua_State* L)
{
    // The button is the second upvalue, although one was pushed, because the direct closure uses
    // the first for itself.
    TWindow* window = static_cast<TWindow*>(lua_touserdata(L, lua_upvalueindex(2)));
    // The script may call this long after the button is gone, so the address is looked up in the
    // live trees before it is used.
    if (window && WindowAlive(window, mWindowStack))
        if (TButton* button = TWindow::GetCast<TButton>(window))
            button->Init();
    return 0;
}

int TWindowScript::LuaCreateBitmap(lua_State* L)
{
    if (!BeginCreator(L, __LINE__))
        return 0;
    const int top = lua_gettop(L);
    const str image = TScript::GetString("image", "");
    const str mask = TScript::GetString("mask", "");
    const float scale = static_cast<float>(GetNumber("scale", 1));
    int flags = GetBool("alpha", false) ? TTexture::kAlpha : 0;
    if (GetNumber("mipmap", 0) != 0)
        flags |= TTexture::kMipmap;
    std::shared_ptr<TTexture> texture;
    // A mask counts only together with an image. With neither, the window is created with an empty
    // texture.
    if (image.length() && mask.length())
        texture = TTexture::GetMerged(image, mask, flags);
    else if (image.length())
        texture = TTexture::Get(image, flags);
    TImage* window = new TImage(true);
    // Set before InitWindow, which falls back to the window's existing name and size.
    window->SetTexture(texture, scale);
    InitWindow(window);
    lua_settop(L, top);
    return 0;
}

int TWindowScript::LuaCreateWindow(lua_State* L)
{
    if (!BeginCreator(L, __LINE__))
        return 0;
    const int top = lua_gettop(L);
    // AdoptFactories registers nothing under "_window", so the default is a plain TWindow unless a
    // factory of that name has been adopted.
    const str factory = TScript::GetString("factory", "_window");
    bool hadFactory = false;
    TWindow* window = CreateByFactory(L, factory, &hadFactory);
    if (hadFactory) {
        QM_ASSERT_AT(window, "window", __FILE__, __LINE__);
        if (!window) {
            CreatedNothing();
            lua_settop(L, top);
            return 0;
        }
    } else {
        window = new TWindow;
    }
    InitWindow(window);
    lua_settop(L, top);
    return 0;
}

// The defaults apply as a whole: a "font" entry replaces name, size and colour together through
// PopFont.
TFontDesc TWindowScript::GetFontTag()
{
    TFontDesc font;
    font.name = "font.mvec";
    font.size = 16;
    font.color = TColor(0, 1, 0, 1);
    if (GetTag("font", true))
        font = PopFont();
    return font;
}

// Creates the text in two stages: InitWindow settles the size first, and then Create receives that
// size along with the label and font.
int TWindowScript::LuaCreateText(lua_State* L)
{
    if (!BeginCreator(L, __LINE__))
        return 0;
    const int top = lua_gettop(L);
    const TFontDesc font = GetFontTag();
    const str name = TScript::GetString("name", "");
    str label = TScript::GetString("label", "");
    const int defflags = static_cast<int>(GetNumber("defflags", 0));
    // An explicit "flags" wins; "defflags" supplies the value when it is missing.
    const int flags = static_cast<int>(GetNumber("flags", defflags));
    const int padding = static_cast<int>(GetNumber("padding", 0));
    const float rotation = static_cast<float>(GetNumber("rotation", 0));
    int originX = static_cast<int>(GetNumber("rotationOriginX", 0));
    int originY = static_cast<int>(GetNumber("rotationOriginY", 0));
    const str factory = TScript::GetString("factory", "_text");

    // Font errors are raised before a window is made, so there is nothing to destroy and the
    // parent stack is untouched.
    if (font.name.length() == 0)
        return luaL_error(L, "Font error: Font has no name!");
    if (font.size == 0)
        return luaL_error(L, "Font error: Font has zero height!");

    if (label.length() && mStringTable) {
        // With the string table on, "#Play" shows "Play" untranslated, "3.5" stays as it is
        // because it holds just digits and dots, and other labels are looked up as keys.
        const char* s = label.c_str();
        if (s[0] == '#') {
            label = str(s + 1);
        } else if (std::strspn(s, "0123456789.") != std::strlen(s)) {
            TPlatform* platform = TPlatform::GetInstance();
            if (TStringTable* table = platform ? platform->GetStringTable() : nullptr)
                label = table->GetString(label, "", "", "", "", "");
        }
    }

    bool hadFactory = false;
    TWindow* made = CreateByFactory(L, factory, &hadFactory);
    TText* text = nullptr;
    if (hadFactory) {
        QM_ASSERT_AT(made, "tWindow", __FILE__, __LINE__);
        text = TWindow::GetCast<TText>(made);
        if (!text) {
            delete made;
            CreatedNothing();
            lua_settop(L, top);
            return 0;
        }
    } else {
        text = new TText(false);
    }
    if (!InitWindow(text)) {
        lua_settop(L, top);
        return 0;
    }
    const int wt = text->GetWindowWidth(), ht = text->GetWindowHeight();
    // The window stays adopted and on the parent stack, so the script's PopWindow still matches.
    // It merely gets no text.
    if (wt == 0 || ht == 0) {
        WriteDbg("ERROR: Attempting to create text window of size(0,0): named '%s', label '%s'", name.c_str(),
                 label.c_str());
        lua_settop(L, top);
        return 0;
    }
    text->SetLineSpacing(padding);
    text->Create(label, wt, ht, flags, font.name.c_str(), font.size, font.color);
    if (rotation != 0) {
        // The pivot uses the same ranges as positions. For a width of 200, 30 stays 30, -10 gives
        // 190, kMax - 20 gives 180, and a value around kCenter is counted from 100.
        auto pivot = [](int c, int extent) {
            if (c > 106666)
                return extent - (kMax - c);
            if (c > 40000)
                return c - kCenter + extent / 2;
            if (c < 0)
                return extent + c;
            return c;
        };
        originX = pivot(originX, wt);
        originY = pivot(originY, ht);
        text->SetRotation(rotation, originX, originY);
    }
    lua_settop(L, top);
    return 0;
}

// Works like LuaCreateText, but the label is used as given, without the string table.
int TWindowScript::LuaCreateTextEdit(lua_State* L)
{
    if (!BeginCreator(L, __LINE__))
        return 0;
    const int top = lua_gettop(L);
    const TFontDesc font = GetFontTag();
    const str label = TScript::GetString("label", "");
    const bool password = GetBool("password", false);
    const int length = static_cast<int>(GetNumber("length", 10));
    const str ignore = TScript::GetString("ignore", "");
    const int flags = static_cast<int>(GetNumber("flags", 0));
    const str factory = TScript::GetString("factory", "_textedit");

    bool hadFactory = false;
    TWindow* made = CreateByFactory(L, factory, &hadFactory);
    TTextEdit* edit = nullptr;
    if (hadFactory) {
        QM_ASSERT_AT(made, "tWindow", __FILE__, __LINE__);
        edit = TWindow::GetCast<TTextEdit>(made);
        if (!edit) {
            delete made;
            CreatedNothing();
            lua_settop(L, top);
            return 0;
        }
    } else {
        edit = new TTextEdit();
    }
    // Set before the layout and before Create, unlike the length limit and the ignored characters,
    // which follow Create.
    if (password)
        edit->SetPassword(true);
    if (!InitWindow(edit)) {
        lua_settop(L, top);
        return 0;
    }
    // The size is read back from the window, because InitWindow may have resolved it from relative
    // values.
    edit->Create(label, edit->GetWindowWidth(), edit->GetWindowHeight(), flags, font.name.c_str(), font.size,
                 font.color);
    edit->SetMaxLength(length);
    edit->SetIgnoreChars(ignore);
    lua_settop(L, top);
    return 0;
}

// Serves the constructors that AddWindowType defines: the typename leads to a class id and the id
// to a new window.
int TWindowScript::LuaGenericCreate(lua_State* L)
{
    if (!BeginCreator(L, __LINE__))
        return 0;
    const int top = lua_gettop(L);
    const str type = TScript::GetString("typename", "");
    const std::intptr_t id = GetWindowType(type);
    if (id == 0) {
        CreatedNothing();
        lua_settop(L, top);
        return 0;
    }
    TWindow* window = TWindow::CreateFromId(id);
    QM_ASSERT_AT(window, "window && \"Window must be defined with QTYPEDEF_DC and QTYPEIMPL_DC for dynamic create to work\"",
                 __FILE__, __LINE__);
    if (!window) {
        CreatedNothing();
        lua_settop(L, top);
        return 0;
    }
    // PostInit runs just for a window that was adopted and laid out; after a failure the pointer
    // must not be used.
    if (InitWindow(window))
        window->PostInit();
    lua_settop(L, top);
    return 0;
}

// ---- windows by name ----

TWindow* TWindowScript::FindUnderTopModal(str name)
{
    // The search starts at the top modal, so windows of dialogs beneath it are not found.
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    return top ? top->GetChildWindow(name, -1) : nullptr;
}

void TWindowScript::PostCreate(str)
{
    // The string argument is ignored; the window on top of the parent stack is the one whose
    // children are initialised.
    if (TWindow* top = GetStackTop())
        top->PostChildrenInit();
}

// Problems come back as text in place of the label: a missing "ok" returns "ok_is_not_found".
// Without a manager or a modal window the result is empty.
str TWindowScript::GetLabel(str name)
{
    TWindowManager* manager = TWindowManager::GetInstance();
    if (!manager || !manager->GetTopModalWindow())
        return str();
    TWindow* window = FindUnderTopModal(name);
    if (!window)
        return name + "_is_not_found";
    if (TText* text = TWindow::GetCast<TText>(window))
        return text->GetText();
    if (TButton* button = TWindow::GetCast<TButton>(window))
        return button->GetLabel();
    return name + "_is_not_a_TText_window_or_TButton";
}

void TWindowScript::SetLabel(str name, str text)
{
    // Changes text windows alone, although GetLabel also reads buttons.
    if (TText* window = TWindow::GetCast<TText>(FindUnderTopModal(name)))
        window->SetText(text);
}

void TWindowScript::SetBitmap(str name, str image, float scale)
{
    if (TImage* window = TWindow::GetCast<TImage>(FindUnderTopModal(name)))
        window->SetTexture(TTexture::Get(image, 0), scale);
}

// Accepts the same anchored coordinates as a description. _FixSize works on copies of the size,
// and just the position is applied.
void TWindowScript::SetPosition(str name, int x, int y)
{
    TWindow* window = FindUnderTopModal(name);
    if (!window)
        return;
    int w = window->GetWindowWidth();
    int h = window->GetWindowHeight();
    _FixSize(window, &x, &w, &TWindow::GetWindowWidth, false, false);
    _FixSize(window, &y, &h, &TWindow::GetWindowHeight, false, false);
    window->SetWindowPos(x, y);
}

int TWindowScript::LuaSetCommand(lua_State* L)
{
    if (!lua_isstring(L, 1) || !lua_isfunction(L, 2))
        return luaL_error(L, "SetCommand: expects a window name and a function, got %s and %s",
                          lua_typename(L, lua_type(L, 1)), lua_typename(L, lua_type(L, 2)));
    const str name(lua_tostring(L, 1));
    // The function has to be on top of the stack when TLuaFunction is built from it.
    lua_settop(L, 2);
    if (TButton* button = TWindow::GetCast<TButton>(FindUnderTopModal(name)))
        button->SetCommand(new TButton::LuaAction(new TLuaFunction(L)));
    return 0;
}

bool TWindowScript::ImageLoaded(str name)
{
    TImage* image = TWindow::GetCast<TImage>(FindUnderTopModal(name));
    // False also when the window is missing or is not an image.
    return image && image->GetTexture();
}

void TWindowScript::DestroyWindow(str name)
{
    // Searches from the top of the parent stack, not from the top modal as the label functions do.
    TWindow* top = GetStackTop();
    TWindow* window = top ? top->GetChildWindow(name, -1) : nullptr;
    if (!window || !window->GetParent())
        return;
    // Leaves the tree at once but is deleted later by the manager, as a handler of the window may
    // be what called this.
    window->GetParent()->OrphanChild(window);
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->SafeDestroyWindow(window);
    else
        delete window;
}

unsigned int TWindowScript::GetTimer()
{
    return TPlatform::Timer();
}

// Selects the layer of the window being built, provided it is a layered one, so that following
// children go there.
void TWindowScript::DoSelectLayer(int layer)
{
    if (TLayeredWindow* window = TWindow::GetCast<TLayeredWindow>(GetStackTop()))
        window->SetCurrentLayer(layer);
}

void TWindowScript::RealSetFocus(str name)
{
    TWindowManager* manager = TWindowManager::GetInstance();
    if (!manager)
        return;
    TWindow* top = GetStackTop();
    TWindow* window = top ? top->GetChildWindow(name, -1) : nullptr;
    // An unknown name clears the focus, and keys then go to the top modal.
    TWindow* previous = manager->SetFocusWindow(window);
    if (window)
        window->OnSetFocus(previous);
}

bool TWindowScript::StringToClipboard(str text)
{
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->StringToClipboard(text);
    // The platform keeps no clipboard.
    return false;
}

void TWindowScript::UpdateWindow()
{
    TWindowManager* manager = TWindowManager::GetInstance();
    if (TWindow* top = manager ? manager->GetTopModalWindow() : nullptr)
        top->InvalidateRect(nullptr);
}

str TWindowScript::GetStringTableText(str key, str a1, str a2, str a3, str a4, str a5)
{
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    // Without a platform or a table the result is an empty string, not the key.
    return table ? table->GetString(key, a1, a2, a3, a4, a5) : str();
}

// ---- modal windows ----

str TWindowScript::PushModal(str name)
{
    TWindowManager* manager = TWindowManager::GetInstance();
    if (!manager)
        return str();
    TModalWindow* modal = new TModalWindow;
    modal->SetName(name);
    // The manager owns the window from here on and, through NewModalWindow, makes it the base of
    // the parent stack.
    manager->PushModal(modal);
    // The script gets the id text, the same text CreateCloseMessage uses as the name of its
    // message.
    return modal->GetIdText();
}

// Empties the top modal for reuse while keeping it on the stack.
void TWindowScript::ClearModalChildren()
{
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    if (!top)
        return;
    WriteDbg("ClearModalChildren: %s", top->GetName().c_str());
    if (TModalWindow* modal = TWindow::GetCast<TModalWindow>(top))
        modal->DestroyTasks();
    // Orphaned now, deleted by the manager at the next event: a handler on
    // the stack or a queued message may still use them.
    top->DestroyAllChildren();
    // With no size left, the window takes its extent from the next child, by the zero-size rule in
    // InitWindow.
    top->SetWindowSize(0, 0);
    top->SetWindowPos(0, 0);
}

void TWindowScript::DoPopModal()
{
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->PopModal();
}

// ---- messages ----

TMessage* TWindowScript::CreateCloseMessage()
{
    // Names the window on top of the parent stack by its id text; with an empty stack the name is
    // empty.
    TWindow* top = GetStackTop();
    return new TMessage(TMessage::kCloseWindow, top ? top->GetIdText() : str(), nullptr);
}

// Queues the message and returns; delivery happens when the manager next dispatches.
int TWindowScript::PostFromLua(lua_State* L, bool toParent)
{
    if (!IsMessageObject(L, 1)) {
        WriteDbg("PostMessage: the argument is not a message; nothing posted");
        return 0;
    }
    TWindowManager* manager = TWindowManager::GetInstance();
    if (!manager)
        return 0;
    // The wrapper is built from the value on top, so the argument is copied there first.
    lua_pushvalue(L, 1);
    TLuaMessageWrapper* message = new TLuaMessageWrapper(L);
    if (toParent) {
        TWindow* top = manager->GetTopModalWindow();
        // The parent of the top modal is the modal window it was pushed over. Without one the
        // message has no target and takes the manager's general route.
        message->SetWindow(top ? top->GetParent() : nullptr);
    }
    manager->PostWindowMessage(message);
    return 0;
}

int TWindowScript::LuaPostMessage(lua_State* L)
{
    return PostFromLua(L, false);
}

int TWindowScript::LuaPostMessageToParent(lua_State* L)
{
    return PostFromLua(L, true);
}

// Suspends the flow until a message or, given a number, a delay ends the wait. The call must
// return what lua_yield returned, since that value tells Lua to suspend.
int TWindowScript::LuaHandleGetMessage(lua_State* L)
{
    // A nil delay (or none) waits for a message without a time-out.
    const bool timed = lua_gettop(L) == 1 && lua_type(L, 1) == LUA_TNUMBER;
    const int delay = timed ? qmbind::NumberToInt(lua_tonumber(L, 1)) : 0;
    lua_settop(L, 0);
    // The global gYieldResult is the single value handed to whoever resumed the flow.
    lua_pushstring(L, "gYieldResult");
    lua_gettable(L, LUA_GLOBALSINDEX);
    // Outside the flow's coroutine this raises the Lua error before the
    // wait changes anything.
    const int result = lua_yield(L, 1);
    if (timed)
        SetDelay(delay, false, true, false);
    else
        Pause();
    // State 3 tells OnMessage that it may resume the flow with a message instead of just running a
    // command.
    mWaitState = 3;
    mInMessageWait = true;
    return result;
}

// Consumes the message and leaves exactly one value on the Lua stack, which its callers rely on
// when counting arguments.
void TWindowScript::PushMessageObject(TMessage* message)
{
    lua_State* L = mState;
    if (!message) {
        // A flow woken by a bare command still receives a message object, so an empty one is made.
        PushMessage(L, new TMessage(TMessage::kLuaAction, str(), nullptr));
        return;
    }
    if (message->IsKindOf(TLuaMessageWrapper::ClassId())) {
        TLuaMessageWrapper* wrapper = static_cast<TLuaMessageWrapper*>(message);
        // A message that came from Lua is handed back as its original object, and just the wrapper
        // is deleted.
        if (wrapper->HoldsMessage()) {
            wrapper->PushLuaObject();
            delete wrapper;
            return;
        }
    }
    PushMessage(L, message);
}

// Calls table.insert(queue, value) for the value on top, with the global _ALERT as error handler,
// and removes the value afterwards.
void TWindowScript::QueueValue(const char* queue)
{
    lua_State* L = mState;
    const int value = lua_gettop(L);
    lua_pushstring(L, "_ALERT");
    lua_gettable(L, LUA_GLOBALSINDEX);
    const int handler = lua_gettop(L);
    lua_pushstring(L, "table");
    lua_gettable(L, LUA_GLOBALSINDEX);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "insert");
        lua_gettable(L, -2);
        // Removes the library table, leaving just the insert function above the handler, where
        // lua_pcall needs it.
        lua_remove(L, -2);
    }
    lua_pushstring(L, queue);
    lua_gettable(L, LUA_GLOBALSINDEX);
    lua_pushvalue(L, value);
    lua_pcall(L, 2, 0, handler);
    lua_settop(L, value - 1);
}

// Expects nargs values on top and uses them up even when nothing is suspended, in which case it
// reports LUA_ERRRUN.
int TWindowScript::ResumeFlow(int nargs)
{
    lua_State* L = mState;
    if (!lua_isyielded(L)) {
        lua_pop(L, nargs);
        return LUA_ERRRUN;
    }
    // Cleared before the resume, because the flow may reach its next HandleGetMessage inside it
    // and set the flag again.
    mInMessageWait = false;
    {
        std::vector<TLuaTable*> tables;
        // Swapped out first, so the member list is already empty while the tables are deleted.
        tables.swap(mDeferredTables);
        for (TLuaTable* t : tables)
            delete t;
    }
    const int status = lua_resume(L, nargs);
    if (status != 0) {
        // The flow is dead from here on; say where it died.
        WriteDbg("Lua error: %s", ErrorText(L).c_str());
        lua_pop(L, 1);
        Pause();
    }
    return status;
}

// True means the message was taken over; after false the caller still owns it, and the manager
// then deletes it. A waiting flow is resumed with message and command, a flow suspended otherwise
// lets the command run at once, and with no active coroutine both are queued.
bool TWindowScript::OnMessage(TMessage* message, TLuaFunction* command)
{
    lua_State* L = mState;
    if (CoroutineActive()) {
        if (mWaitState == 3) {
            PushMessageObject(message);
            int n = 1;
            if (command) {
                command->Push();
                ++n;
            }
            // If the flow cannot go on, the wait state is cleared so that later messages do not
            // try to resume it. The result stays true, as the message has already been consumed.
            if (ResumeFlow(n) != 0)
                mWaitState = 0;
            return true;
        }
        if (!command)
            return false;
        const int top = lua_gettop(L);
        lua_pushstring(L, "_ALERT");
        lua_gettable(L, LUA_GLOBALSINDEX);
        command->Push();
        // The command is called without arguments; top + 1 is the slot holding the _ALERT handler.
        if (lua_isfunction(L, -1))
            lua_pcall(L, 0, 1, top + 1);
        lua_settop(L, top);
        return false;
    }
    // Nothing is waiting yet, so message and command go to separate global queues for Lua to pick
    // up later.
    if (message) {
        WriteDbg("TWindowScript::OnMessage: Queueing message");
        PushMessageObject(message);
        QueueValue("gMessageQueue");
    }
    if (command) {
        WriteDbg("TWindowScript::OnMessage: Queueing command");
        command->Push();
        QueueValue("gCommandQueue");
    }
    return true;
}

// Expects the closure on top of the stack. True means it was passed to the waiting flow and a
// result was left for the caller.
bool TWindowScript::InjectFunction()
{
    lua_State* L = mState;
    if (!InMessageWait()) {
        // Suspended in a plain yield: the host runs the closure on top.
        lua_pop(L, 1);
        return false;
    }
    // Nil takes the message's place and the closure that of the command, the same order OnMessage
    // uses.
    lua_pushnil(L);
    lua_insert(L, -2);
    if (ResumeFlow(2) != 0) {
        // The flow died; the caller still finds a result.
        lua_pushnil(L);
    }
    return true;
}

// Resumes the flow without values, so a wait that ends by time returns no message to the script.
bool TWindowScript::Animate()
{
    lua_State* L = mState;
    if (!lua_isyielded(L)) {
        lua_Debug ar;
        // Level 0 exists while a Lua call is in progress. The task is paused only when nothing is
        // running, and a running flow is left alone.
        const bool running = lua_getstack(L, 0, &ar) != 0;
        if (!running)
            Pause();
        return true;
    }
    const int status = ResumeFlow(0);
    // A flow that suspended again has set its own delay or pause; one that ended or failed has
    // nothing left to resume.
    if (status != 0 || !lua_isyielded(L))
        Pause();
    return true;
}

// ---- movies ----

bool TWindowScript::StartMovie(str file)
{
    // Checked before the earlier movie is stopped, so an empty name leaves that one playing.
    if (file.length() == 0)
        return false;
    // One movie at a time: an earlier one stops first.
    StopMovie();
    TFlashHost* host = new TFlashHost(file.c_str());
    // The host is kept only if it started, so mMovie does not refer to a movie that failed to
    // start.
    if (!host->Start(true)) {
        delete host;
        return false;
    }
    mMovie = host;
    return true;
}

bool TWindowScript::IsMoviePlaying()
{
    return mMovie && mMovie->IsPlaying();
}

// May be called with no movie, as StartMovie and the destructor do without asking first.
void TWindowScript::StopMovie()
{
    if (!mMovie)
        return;
    mMovie->Stop();
    delete mMovie;
    mMovie = nullptr;
}
