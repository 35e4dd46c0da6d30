// Auxiliary library: argument checks, errors, references, table sizes,
// string buffers and chunk loading, built only on the public API.
#include <ctype.h>
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "lauxlib.h"
#include "lua.h"

namespace {

// Slot 0 of a reference table heads its free list; the registry keeps the
// weak table of explicit sizes in slot 1.
constexpr int kFreeListRef = 0;
constexpr int kSizesRef = 1;
// Highest slot that luaL_ref keeps out of its own numbering: in a table of size 0 the first
// reference is 2, so slot 1 stays free for the size table.
constexpr int kReservedRefs = 1;

// Makes a relative index absolute so that later pushes do not shift it: with 3 values on the
// stack, -1 becomes 3. Pseudo-indices such as the registry pass unchanged.
inline int absIndex(lua_State* L, int i) {
  return (i > 0 || i <= LUA_REGISTRYINDEX) ? i : lua_gettop(L) + i + 1;
}

int tagError(lua_State* L, int narg, int tag) {
  return luaL_typerror(L, narg, lua_typename(L, tag));
}

}  // namespace

// ---------------------------------------------------------------- errors

LUALIB_API int luaL_argerror(lua_State* L, int narg, const char* extramsg) {
  lua_Debug ar;
  if (!lua_getstack(L, 0, &ar))  // no stack frame?
    return luaL_error(L, "bad argument #%d (%s)", narg, extramsg);
  lua_getinfo(L, "n", &ar);
  // In a call written obj:move("x") the string is stack argument 2, yet the script's writer sees
  // it as the first. So 2 is reported as 1, and a bad object itself drops to 0.
  if (ar.namewhat != NULL && strcmp(ar.namewhat, "method") == 0) {
    narg--;  // do not count `self'
    if (narg == 0)
      return luaL_error(L, "calling `%s' on bad self (%s)", ar.name ? ar.name : "?", extramsg);
  }
  if (ar.name == NULL) ar.name = "?";
  return luaL_error(L, "bad argument #%d to `%s' (%s)", narg, ar.name, extramsg);
}

LUALIB_API int luaL_typerror(lua_State* L, int narg, const char* tname) {
  const char* msg = lua_pushfstring(L, "%s expected, got %s", tname, lua_typename(L, lua_type(L, narg)));
  return luaL_argerror(L, narg, msg);
}

// Pushes one string whatever happens, a position or "", so luaL_error can join two values without
// a test. Level 0 is the running function and level 1 its caller; a C function has no current line
// and gives "".
LUALIB_API void luaL_where(lua_State* L, int level) {
  lua_Debug ar;
  if (lua_getstack(L, level, &ar)) {
    lua_getinfo(L, "Sl", &ar);
    if (ar.currentline > 0) {
      lua_pushfstring(L, "%s:%d: ", ar.short_src, ar.currentline);
      return;
    }
  }
  lua_pushstring(L, "");
}

LUALIB_API int luaL_error(lua_State* L, const char* fmt, ...) {
  va_list argp;
  va_start(argp, fmt);
  luaL_where(L, 1);
  lua_pushvfstring(L, fmt, argp);
  va_end(argp);
  lua_concat(L, 2);
  return lua_error(L);
}

LUALIB_API int luaL_findstring(const char* name, const char* const list[]) {
  for (int i = 0; list[i]; i++)
    if (strcmp(list[i], name) == 0) return i;
  return -1;
}

// ---------------------------------------------------------------- metatables

LUALIB_API int luaL_newmetatable(lua_State* L, const char* tname) {
  lua_pushstring(L, tname);
  lua_rawget(L, LUA_REGISTRYINDEX);  // registry.name
  if (!lua_isnil(L, -1)) return 0;   // already there: leave it on the stack
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushstring(L, tname);
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);  // registry.name = metatable
  // The reverse entry lets luaL_checkudata get from an object's metatable back to its type name.
  lua_pushvalue(L, -1);
  lua_pushstring(L, tname);
  lua_rawset(L, LUA_REGISTRYINDEX);  // registry[metatable] = name
  return 1;
}

LUALIB_API void luaL_getmetatable(lua_State* L, const char* tname) {
  lua_pushstring(L, tname);
  lua_rawget(L, LUA_REGISTRYINDEX);
}

// A mismatch gives NULL and not an error, so the caller has to test the result. The object's
// metatable serves as the registry key, which finds the name luaL_newmetatable stored.
LUALIB_API void* luaL_checkudata(lua_State* L, int ud, const char* tname) {
  const char* tn;
  if (!lua_getmetatable(L, ud)) return NULL;
  lua_rawget(L, LUA_REGISTRYINDEX);  // the metatable's registered name
  tn = lua_tostring(L, -1);
  if (tn && strcmp(tn, tname) == 0) {
    lua_pop(L, 1);
    return lua_touserdata(L, ud);
  }
  lua_pop(L, 1);
  return NULL;
}

LUALIB_API int luaL_getmetafield(lua_State* L, int obj, const char* event) {
  if (!lua_getmetatable(L, obj)) return 0;
  lua_pushstring(L, event);
  lua_rawget(L, -2);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 2);  // field and metatable
    return 0;
  }
  lua_remove(L, -2);  // keep only the field
  return 1;
}

LUALIB_API int luaL_callmeta(lua_State* L, int obj, const char* event) {
  // Must come first, because the handler pushed next would shift a relative index before the
  // object is copied as the argument.
  obj = absIndex(L, obj);
  if (!luaL_getmetafield(L, obj, event)) return 0;
  lua_pushvalue(L, obj);
  lua_call(L, 1, 1);
  return 1;
}

// ---------------------------------------------------------------- argument checks

LUALIB_API void luaL_checkstack(lua_State* L, int space, const char* mes) {
  if (!lua_checkstack(L, space)) luaL_error(L, "stack overflow (%s)", mes);
}

LUALIB_API void luaL_checktype(lua_State* L, int narg, int t) {
  if (lua_type(L, narg) != t) tagError(L, narg, t);
}

LUALIB_API void luaL_checkany(lua_State* L, int narg) {
  if (lua_type(L, narg) == LUA_TNONE) luaL_argerror(L, narg, "value expected");
}

LUALIB_API const char* luaL_checklstring(lua_State* L, int narg, size_t* len) {
  const char* s = lua_tostring(L, narg);
  if (!s) tagError(L, narg, LUA_TSTRING);
  if (len) *len = lua_strlen(L, narg);
  return s;
}

LUALIB_API const char* luaL_optlstring(lua_State* L, int narg, const char* def, size_t* len) {
  if (lua_isnoneornil(L, narg)) {
    if (len) *len = def ? strlen(def) : 0;
    return def;
  }
  return luaL_checklstring(L, narg, len);
}

LUALIB_API lua_Number luaL_checknumber(lua_State* L, int narg) {
  lua_Number d = lua_tonumber(L, narg);
  // lua_tonumber gives 0 for a value that is no number, so the second test runs only on 0, to tell
  // a real 0 from a failure.
  if (d == 0 && !lua_isnumber(L, narg)) tagError(L, narg, LUA_TNUMBER);
  return d;
}

LUALIB_API lua_Number luaL_optnumber(lua_State* L, int narg, lua_Number def) {
  if (lua_isnoneornil(L, narg)) return def;
  return luaL_checknumber(L, narg);
}

LUALIB_API const lua_WChar* luaL_checklwstring(lua_State* L, int narg, int* len) {
  const lua_WChar* s = lua_towstring(L, narg);
  if (!s) luaL_typerror(L, narg, "wstring");
  if (len) *len = (int)lua_strlen(L, narg);
  return s;
}

// ---------------------------------------------------------------- libraries

LUALIB_API void luaL_openlib(lua_State* L, const char* libname, const luaL_reg* l, int nup) {
  if (libname) {
    lua_pushstring(L, libname);
    lua_gettable(L, LUA_GLOBALSINDEX);
    if (lua_isnil(L, -1)) {  // not there yet: make it
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushstring(L, libname);
      lua_pushvalue(L, -2);
      lua_settable(L, LUA_GLOBALSINDEX);
    }
    // With two upvalues the stack goes from u1 u2 lib to lib u1 u2. When libname is NULL the
    // caller must already have put the target table below the upvalues.
    lua_insert(L, -(nup + 1));  // library table below the upvalues
  }
  for (; l->name; l++) {
    lua_pushstring(L, l->name);
    // Each push moves the stack by one, so one offset walks through the upvalues: with nup = 2,
    // index -3 is first u1, then u2. The closure takes the copies, which leaves the library table
    // at -5.
    for (int i = 0; i < nup; i++) lua_pushvalue(L, -(nup + 1));
    lua_pushcclosure(L, l->func, nup);
    lua_settable(L, -(nup + 3));
  }
  lua_pop(L, nup);
}

// ---------------------------------------------------------------- table sizes

namespace {

// Pops `topop' values and returns the integer that was on top, or -1.
int popInt(lua_State* L, int topop) {
  // The type test keeps a numeric string from passing as a size. A stored negative number looks
  // absent to the callers, which test for >= 0.
  int n = (lua_type(L, -1) == LUA_TNUMBER) ? luaL_numtoint(lua_tonumber(L, -1)) : -1;
  lua_pop(L, topop);
  return n;
}

// Pushes the weak-keyed table of explicit sizes, making it on first use.
void pushSizes(lua_State* L) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, kSizesRef);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    // Weak keys let a table be collected even though its size is recorded here.
    lua_setmetatable(L, -2);  // its own metatable
    lua_pushstring(L, "__mode");
    lua_pushstring(L, "k");
    lua_rawset(L, -3);
    lua_pushvalue(L, -1);
    lua_rawseti(L, LUA_REGISTRYINDEX, kSizesRef);
  }
}

}  // namespace

// Checks the field `n' before the size table, in the same order as luaL_getn; otherwise a size set
// here might not be the one read back.
LUALIB_API void luaL_setn(lua_State* L, int t, int n) {
  t = absIndex(L, t);
  lua_pushstring(L, "n");
  lua_rawget(L, t);
  if (popInt(L, 1) >= 0) {  // a numeric field `n': update it
    lua_pushstring(L, "n");
    lua_pushnumber(L, (lua_Number)n);
    lua_rawset(L, t);
  } else {
    pushSizes(L);
    lua_pushvalue(L, t);
    lua_pushnumber(L, (lua_Number)n);
    lua_rawset(L, -3);
    lua_pop(L, 1);
  }
}

LUALIB_API int luaL_getn(lua_State* L, int t) {
  int n;
  t = absIndex(L, t);
  lua_pushstring(L, "n");
  lua_rawget(L, t);
  if ((n = popInt(L, 1)) >= 0) return n;
  pushSizes(L);
  lua_pushvalue(L, t);
  lua_rawget(L, -2);
  if ((n = popInt(L, 2)) >= 0) return n;
  // With no recorded size, {10, 20, nil, 40} stops at n = 3 and gives 2.
  for (n = 1;; n++) {  // count the elements up to the first nil
    lua_rawgeti(L, t, n);
    bool end = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (end) break;
  }
  return n - 1;
}

// ---------------------------------------------------------------- references

LUALIB_API int luaL_ref(lua_State* L, int t) {
  int ref;
  t = absIndex(L, t);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return LUA_REFNIL;
  }
  lua_rawgeti(L, t, kFreeListRef);
  // A head that was never set reads as nil and converts to 0, which means an empty list.
  ref = luaL_numtoint(lua_tonumber(L, -1));
  lua_pop(L, 1);
  if (ref != 0) {  // reuse a free slot
    // A free slot holds the number of the next free one, which becomes the new head. After
    // releasing 5 and then 3, slot 0 holds 3 and slot 3 holds 5, so 3 is handed out first and 5
    // after it.
    lua_rawgeti(L, t, ref);
    lua_rawseti(L, t, kFreeListRef);
  } else {
    ref = luaL_getn(L, t);
    if (ref < kReservedRefs) ref = kReservedRefs;
    ref++;
    // In an ordinary table slot 1 stays nil, so counting would give 0 and hand out 2 again; the
    // recorded size prevents that.
    luaL_setn(L, t, ref);
  }
  lua_rawseti(L, t, ref);
  return ref;
}

// Links the slot in at the head of the free list, which also overwrites the value and so stops the
// table from holding it. Release a reference only once: a second release would link the slot to
// itself.
LUALIB_API void luaL_unref(lua_State* L, int t, int ref) {
  if (ref >= 0) {
    t = absIndex(L, t);
    lua_rawgeti(L, t, kFreeListRef);
    lua_rawseti(L, t, ref);  // t[ref] = old head
    lua_pushnumber(L, (lua_Number)ref);
    lua_rawseti(L, t, kFreeListRef);  // head = ref
  }
}

// ---------------------------------------------------------------- buffers

namespace {

constexpr int kStackLimit = LUA_MINSTACK / 2;

inline size_t bufLen(const luaL_Buffer* B) { return (size_t)(B->p - B->buffer); }
inline size_t bufFree(const luaL_Buffer* B) { return LUAL_BUFFERSIZE - bufLen(B); }

// Pushes the stored bytes (or units) as one piece; returns whether it pushed.
int flushBuffer(luaL_Buffer* B) {
  size_t l = bufLen(B);
  if (l == 0) return 0;
  if (B->wide)
    lua_pushlwstring(B->L, (const lua_WChar*)(void*)B->buffer, (int)(l / sizeof(lua_WChar)));
  else
    lua_pushlstring(B->L, B->buffer, l);
  B->p = B->buffer;
  B->lvl++;
  return 1;
}

// Joins pieces on the stack so that it stays shallow: the top piece absorbs
// its neighbours while they are smaller or the pile is too high.
void joinPieces(luaL_Buffer* B) {
  if (B->lvl <= 1) return;
  lua_State* L = B->L;
  int toget = 1;
  size_t toplen = lua_strlen(L, -1);
  do {
    size_t l = lua_strlen(L, -(toget + 1));
    // Take lengths 100, 30 and 40, the top one last: 40 exceeds 30 and makes 70, which does not
    // exceed 100, so two pieces are joined and 100, 70 remain. Long pieces stay at the bottom and
    // are not copied again at each flush.
    if (B->lvl - toget + 1 >= kStackLimit || toplen > l) {
      toplen += l;
      toget++;
    } else {
      break;
    }
  } while (toget < B->lvl);
  lua_concat(L, toget);
  B->lvl = B->lvl - toget + 1;
}

}  // namespace

LUALIB_API void luaL_buffinit(lua_State* L, luaL_Buffer* B) {
  B->L = L;
  B->p = B->buffer;
  B->lvl = 0;
  B->wide = 0;
}

LUALIB_API void luaL_wbuffinit(lua_State* L, luaL_Buffer* B) {
  luaL_buffinit(L, B);
  B->wide = 1;
}

// Hands out the whole array for direct writing. The caller then has to move B->p past what it
// wrote, at most LUAL_BUFFERSIZE bytes.
LUALIB_API char* luaL_prepbuffer(luaL_Buffer* B) {
  if (flushBuffer(B)) joinPieces(B);
  return B->buffer;
}

LUALIB_API void luaL_addlstring(luaL_Buffer* B, const char* s, size_t l) {
  while (l > 0) {
    if (B->p >= B->buffer + LUAL_BUFFERSIZE) luaL_prepbuffer(B);
    size_t n = bufFree(B);
    if (n > l) n = l;
    memcpy(B->p, s, n);
    B->p += n;
    s += n;
    l -= n;
  }
}

LUALIB_API void luaL_addstring(luaL_Buffer* B, const char* s) { luaL_addlstring(B, s, strlen(s)); }

LUALIB_API void luaL_addlwstring(luaL_Buffer* B, const lua_WChar* s, int count) {
  for (int i = 0; i < count; i++) {
    // Flushing before a unit would be cut keeps whole units in each piece, as flushBuffer divides
    // the length by the unit size.
    if (bufFree(B) < sizeof(lua_WChar)) luaL_prepbuffer(B);
    memcpy(B->p, &s[i], sizeof(lua_WChar));
    B->p += sizeof(lua_WChar);
  }
}

LUALIB_API void luaL_pushresult(luaL_Buffer* B) {
  flushBuffer(B);
  // An empty buffer yields the byte string "" in wide mode too, which luaB_towstring checks for.
  if (B->lvl == 0) {
    lua_pushstring(B->L, "");
  } else {
    lua_concat(B->L, B->lvl);
  }
  B->lvl = 1;
}

LUALIB_API void luaL_addvalue(luaL_Buffer* B) {
  lua_State* L = B->L;
  size_t vl = lua_strlen(L, -1);
  const char* s = lua_tostring(L, -1);
  // The bytes are copied before the pop, since a popped string may be collected. In a wide buffer
  // the value stays on the stack as a piece of its own.
  if (s && !B->wide && vl <= bufFree(B)) {  // fits: copy it in
    memcpy(B->p, s, vl);
    B->p += vl;
    lua_pop(L, 1);
  } else {
    if (flushBuffer(B)) lua_insert(L, -2);  // stored piece goes below the value
    B->lvl++;
    joinPieces(B);
  }
}

// ---------------------------------------------------------------- loading

namespace {

struct FileReader {
  FILE* f;
  int pending;  // bytes already in buff before the first read
  char buff[LUAL_BUFFERSIZE];
};

// Reader for lua_load: first hands over what luaL_loadfile took while testing for `#', then blocks
// of the file. NULL ends the chunk, also after a read error, which the caller finds with ferror.
const char* readFile(lua_State*, void* ud, size_t* size) {
  FileReader* r = static_cast<FileReader*>(ud);
  if (r->pending > 0) {
    *size = (size_t)r->pending;
    r->pending = 0;
    return r->buff;
  }
  if (feof(r->f)) return NULL;
  *size = fread(r->buff, 1, sizeof(r->buff), r->f);
  return (*size > 0) ? r->buff : NULL;
}

int fileError(lua_State* L, int fnameindex) {
  // Skips the `@' or `=' before the name. The message is built before the name is removed, because
  // filename points into that stack string.
  const char* filename = lua_tostring(L, fnameindex) + 1;
  lua_pushfstring(L, "cannot read %s", filename);
  lua_remove(L, fnameindex);
  return LUA_ERRFILE;
}

struct BufferReader {
  const char* s;
  size_t size;
};

const char* readBuffer(lua_State*, void* ud, size_t* size) {
  BufferReader* r = static_cast<BufferReader*>(ud);
  if (r->size == 0) return NULL;
  *size = r->size;
  r->size = 0;
  return r->s;
}

}  // namespace

LUALIB_API int luaL_loadfile(lua_State* L, const char* filename) {
  FileReader r;
  int fnameindex = lua_gettop(L) + 1;
  if (filename == NULL) {
    lua_pushstring(L, "=stdin");
    r.f = stdin;
  } else {
    lua_pushfstring(L, "@%s", filename);
    r.f = fopen(filename, "rb");
  }
  if (r.f == NULL) return fileError(L, fnameindex);
  r.pending = 0;
  int c = getc(r.f);
  if (c == '#') {  // skip a first line such as "#!/usr/bin/qmlua", keeping its newline
    while ((c = getc(r.f)) != EOF && c != '\n') {
    }
    if (c == '\n') r.buff[r.pending++] = '\n';
  } else if (c != EOF) {
    r.buff[r.pending++] = (char)c;
  }
  int status = lua_load(L, readFile, &r, lua_tostring(L, -1));
  // The error flag has to be read before fclose, after which the stream may not be used.
  int readstatus = ferror(r.f);
  if (r.f != stdin) fclose(r.f);
  if (readstatus) {
    lua_settop(L, fnameindex);  // drop what lua_load left
    return fileError(L, fnameindex);
  }
  lua_remove(L, fnameindex);
  return status;
}

LUALIB_API int luaL_loadbuffer(lua_State* L, const char* buff, size_t size, const char* name) {
  BufferReader r;
  r.s = buff;
  r.size = size;
  return lua_load(L, readBuffer, &r, name);
}

// ---------------------------------------------------------------- compatibility

namespace {

// On failure the message on top is consumed, by _ALERT or by the write to stderr; on success the
// chunk's results stay untouched.
void reportError(lua_State* L, int status) {
  if (status == 0) return;
  lua_pushstring(L, "_ALERT");
  lua_gettable(L, LUA_GLOBALSINDEX);
  if (lua_isfunction(L, -1)) {
    lua_insert(L, -2);
    lua_call(L, 1, 0);
  } else {  // no _ALERT: write the message to stderr
    const char* msg = lua_tostring(L, -2);
    fprintf(stderr, "%s\n", msg ? msg : "(error object is not a string)");
    lua_pop(L, 2);
  }
}

int loadAndRun(lua_State* L, int status) {
  if (status == 0) status = lua_pcall(L, 0, LUA_MULTRET, 0);
  reportError(L, status);
  return status;
}

}  // namespace

LUALIB_API int lua_dofile(lua_State* L, const char* filename) { return loadAndRun(L, luaL_loadfile(L, filename)); }

LUALIB_API int lua_dobuffer(lua_State* L, const char* buff, size_t size, const char* name) {
  return loadAndRun(L, luaL_loadbuffer(L, buff, size, name));
}

// The source text doubles as the chunk name, and strlen ends the text at its first zero byte.
LUALIB_API int lua_dostring(lua_State* L, const char* str) { return lua_dobuffer(L, str, strlen(str), str); }
