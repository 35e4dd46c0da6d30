/*
 * Holds one Lua handle, fixed at construction and possibly null, and lends it out through
 * GetObject.
 */
#ifndef QM_LUATHREAD_H
#define QM_LUATHREAD_H

class TLuaObjectWrapper;

// Owns one handle and deletes it with itself.
class TLuaThread {
public:
    explicit TLuaThread(TLuaObjectWrapper* object = nullptr) : mObject(object) {}
    virtual ~TLuaThread();

    // A copy would delete the same handle a second time.
    TLuaThread(const TLuaThread&) = delete;
    TLuaThread& operator=(const TLuaThread&) = delete;

    TLuaObjectWrapper* GetObject() const { return mObject; }

private:
    TLuaObjectWrapper* mObject;
};

#endif
