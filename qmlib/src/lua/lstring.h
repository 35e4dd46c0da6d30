// String table (keeps all strings handled by Lua).
#ifndef lstring_h
#define lstring_h

#include <cstring>

#include "lobject.h"
#include "lstate.h"

#define sizestring(l) (sizeof(union TString) + (static_cast<size_t>(l) + 1) * sizeof(char))
#define sizewstring(l) (sizeof(union TString) + (static_cast<size_t>(l) + 1) * sizeof(lua_WChar))

#define sizeudata(l) (sizeof(union Udata) + (l))

#define luaS_new(L, s) (luaS_newlstr(L, s, std::strlen(s)))
#define luaS_newliteral(L, s) (luaS_newlstr(L, "" s, (sizeof(s) / sizeof(char)) - 1))

// Marks a string that is never collected (reserved words, metamethod names).
#define luaS_fix(s) ((s)->tsv.marked |= (1 << 4))

void luaS_resize(lua_State* L, int newsize);
// New full userdata of `s' bytes (odd sizes rounded up to even).
Udata* luaS_newudata(lua_State* L, size_t s);
// New box: a full userdata holding one pointer, marked by size 1.
Udata* luaS_newudatabox(lua_State* L, void* p);
void luaS_freeall(lua_State* L);
TString* luaS_newlstr(lua_State* L, const char* str, size_t l);
// A byte string built in place: luaS_newbuffer gives an unlinked string of
// l bytes to fill (nothing may raise an error or collect before the next
// step); luaS_intern links it, or frees it and returns the equal string
// already there.
TString* luaS_newbuffer(lua_State* L, size_t l);
TString* luaS_intern(lua_State* L, TString* ts);
TString* luaS_newlwstr(lua_State* L, const lua_WChar* str, size_t units);

#endif
