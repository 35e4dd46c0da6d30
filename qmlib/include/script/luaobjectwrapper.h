#ifndef QM_LUAOBJECTWRAPPER_H
#define QM_LUAOBJECTWRAPPER_H

struct lua_State;

// Keeps one Lua value alive while a native object holds it: the value lives in
// the state's registry under a light userdata holding the handle's address.
//
// A handle made on a coroutine thread clears its entry through the script's
// main state (registered with SetMainState), so it stays safe when the thread
// is collected first. When a script host closes its state it detaches every
// handle still anchored there; a detached handle does nothing.
class TLuaObjectWrapper {
public:
    // Pops the value on top of the stack into the registry.
    explicit TLuaObjectWrapper(lua_State* state);
    // Sets the registry entry to nil.
    virtual ~TLuaObjectWrapper();

    TLuaObjectWrapper(const TLuaObjectWrapper&) = delete;
    TLuaObjectWrapper& operator=(const TLuaObjectWrapper&) = delete;

    // Pushes the anchored value onto the state the handle was made on; does
    // nothing on a detached handle.
    void Push() const;
    // The state the handle was made on; null once detached.
    lua_State* GetState() const { return mState; }

    // Marks the state as the main state of its registry (the script host's).
    static void SetMainState(lua_State* state);
    // Detaches every handle anchored in the main state's registry; called
    // before the state is closed.
    static void DetachState(lua_State* mainState);

protected:
    lua_State* mState;

private:
    lua_State* mRegistryState;
    TLuaObjectWrapper* mPrev;
    TLuaObjectWrapper* mNext;
};

#endif
