/*
 * Defines luaV_execute to do nothing and luaV_tonumber to return null.
 */
#include "../../../qmlib/src/lua/lvm.h"
void luaV_execute(lua_State*, int) {}
const TObject* luaV_tonumber(const TObject*, TObject*) { return nullptr; }
