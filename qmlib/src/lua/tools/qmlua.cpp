// qmlua FILE [args]: runs a Lua script (standard input without FILE) in a state
// with the base, string and table libraries and the `arg' table.
#include <stdio.h>
#include <string.h>

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

namespace {

const char* gProgName = "qmlua";

void report(lua_State* L) {
  const char* msg = lua_tostring(L, -1);
  if (msg == NULL) msg = "(error object is not a string)";
  fflush(stdout);
  fprintf(stderr, "%s: %s\n", gProgName, msg);
  fflush(stderr);
  lua_pop(L, 1);
}

// arg[0] is the script, arg[1..] its arguments, arg[-1] the runner; arg.n the
// number of arguments.
void setArgs(lua_State* L, char** argv, int argc, int script) {
  lua_newtable(L);
  for (int i = 0; i < argc; i++) {
    lua_pushnumber(L, (lua_Number)(i - script));
    lua_pushstring(L, argv[i]);
    lua_rawset(L, -3);
  }
  lua_pushstring(L, "n");
  lua_pushnumber(L, (lua_Number)(argc - script - 1));
  lua_rawset(L, -3);
  lua_setglobal(L, "arg");
}

struct Run {
  char** argv;
  int argc;
  int status;
};

int runMain(lua_State* L) {
  Run* run = static_cast<Run*>(lua_touserdata(L, 1));
  lua_settop(L, 0);
  luaL_openstdlibs(L);
  const char* file = NULL;
  if (run->argc > 1 && strcmp(run->argv[1], "-") != 0) file = run->argv[1];
  setArgs(L, run->argv, run->argc, run->argc > 1 ? 1 : 0);
  int status = luaL_loadfile(L, file);
  if (status == 0) status = lua_pcall(L, 0, 0, 0);
  if (status != 0) report(L);
  run->status = status;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  lua_State* L = lua_open();
  if (L == NULL) {
    fprintf(stderr, "%s: cannot create state: not enough memory\n", gProgName);
    return 1;
  }
  Run run{argv, argc, 0};
  int status = lua_cpcall(L, runMain, &run);
  if (status != 0) report(L);
  lua_close(L);
  fflush(stdout);
  return (status != 0 || run.status != 0) ? 1 : 0;
}
