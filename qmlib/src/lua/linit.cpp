// Opening the standard libraries of a script state.
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

namespace {

const lua_CFunction kLibs[] = {luaopen_base, luaopen_string, luaopen_table};

}  // namespace

LUALIB_API void luaL_openstdlibs(lua_State* L) {
  for (lua_CFunction open : kLibs) {
    int top = lua_gettop(L);
    open(L);
    lua_settop(L, top);
  }
}
