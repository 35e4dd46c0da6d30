#ifndef QM_LUATABLE_H
#define QM_LUATABLE_H

#include "script/luaobjectwrapper.h"

// A handle of a Lua table.
class TLuaTable : public TLuaObjectWrapper {
public:
    // Pops the value on top into the registry; logs an assertion when it is
    // not a table (the handle anchors it anyway).
    explicit TLuaTable(lua_State* state);

    // Pushes the field at the numeric key (metatables apply); a handle of nil
    // pushes nil.
    void PushValue(double key) const;
    // The field as a number (0 when it does not convert), def when it is nil.
    double GetNumber(double key, double def) const;

    // Queues the handle in the deferred list of the script that owns the
    // table's state (its global "_SCRIPT"). False when the state has no
    // script: the caller keeps the handle then.
    static bool DeferDelete(TLuaTable* table);
};

#endif
