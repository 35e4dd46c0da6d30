// Tag methods (metamethods).
#include "ltm.h"

#include "lobject.h"
#include "lstate.h"
#include "lstring.h"
#include "ltable.h"

const char* const luaT_typenames[] = {"nil",      "boolean", "userdata", "number", "string", "table",
                                      "function", "userdata", "thread",  "wstring", "", "proto", "upval"};

void luaT_init(lua_State* L) {
  static const char* const luaT_eventname[] = {  // ORDER TM
      "__index", "__newindex", "__gc", "__mode", "__eq",     "__add",    "__sub", "__mul",
      "__div",   "__pow",      "__unm", "__lt",  "__le",     "__concat", "__call"};
  for (int i = 0; i < TM_N; i++) {
    G(L)->tmname[i] = luaS_new(L, luaT_eventname[i]);
    luaS_fix(G(L)->tmname[i]);  // never collect these names
  }
}

// Function to be used with macro "fasttm": optimized for absence of tag
// methods.
const TObject* luaT_gettm(Table* events, TMS event, TString* ename) {
  const TObject* tm = luaH_getstr(events, ename);
  if (ttisnil(tm)) {  // no tag method?
    if (event <= TM_EQ) events->flags |= static_cast<lu_byte>(1u << event);  // cache this fact
    return nullptr;
  }
  return tm;
}

const TObject* luaT_gettmbyobj(lua_State* L, const TObject* o, TMS event) {
  Table* mt;
  switch (ttype(o)) {
    case LUA_TTABLE:
      mt = hvalue(o)->metatable;
      break;
    case LUA_TUSERDATA:
      mt = uvalue(o)->uv.metatable;
      break;
    default:
      // any other value: its type's default metatable itself
      if (ttype(o) > LUA_TNIL && ttype(o) < LUA_NUMTAGS) return &G(L)->mtval[ttype(o)];
      return luaO_nilobject;
  }
  if (mt == nullptr) return luaO_nilobject;
  return luaH_getstr(mt, G(L)->tmname[event]);
}
