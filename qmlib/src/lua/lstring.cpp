// String table (keeps all strings handled by Lua).
#include "lstring.h"

#include <cstring>

#include "ldo.h"
#include "lgc.h"
#include "lmem.h"
#include "lobject.h"
#include "lstate.h"

// Keeps one copy of each byte or wide string by chaining it through its next field into a bucket
// of the hash table in global_State. luaS_newlstr and luaS_newlwstr search before they allocate;
// luaS_newbuffer and luaS_intern allocate first and search once the text is filled in. All end in
// linkstr, which also grows the table. luaS_resize must have given the table a size before the
// first lookup. Full userdata are made here too, but go on the rootudata list.
void luaS_freeall(lua_State* L) {
  luaM_freearray(L, G(L)->strt.hash, G(L)->strt.size, GCObject*);
  G(L)->strt.hash = nullptr;
  G(L)->strt.size = 0;
}

void luaS_resize(lua_State* L, int newsize) {
  // The new array is obtained before the old table is touched, so an allocation error leaves the
  // old one usable. Nodes are relinked, not copied, so string addresses stay valid.
  GCObject** newhash = luaM_newvector(L, newsize, GCObject*);
  stringtable* tb = &G(L)->strt;
  for (int i = 0; i < newsize; i++) newhash[i] = nullptr;
  // rehash
  for (int i = 0; i < tb->size; i++) {
    GCObject* p = tb->hash[i];
    while (p) {  // for each node in the list
      GCObject* next = p->gch.next;  // save next
      lu_hash h = gcotots(p)->tsv.hash;
      int h1 = lmod(h, newsize);  // new position
      p->gch.next = newhash[h1];  // chain it
      newhash[h1] = p;
      p = next;
    }
  }
  luaM_freearray(L, tb->hash, tb->size, TString*);
  tb->size = newsize;
  tb->hash = newhash;
}

static void linkstr(lua_State* L, TString* ts, lu_hash h) {
  stringtable* tb = &G(L)->strt;
  h = lmod(h, tb->size);
  ts->tsv.next = tb->hash[h];  // chain new entry
  tb->hash[h] = valtogco(ts);
  tb->nuse++;
  // With 32 buckets, the 33rd string doubles the table to 64. The second test keeps size * 2
  // within an int.
  if (tb->nuse > static_cast<lu_hash>(tb->size) && tb->size <= MAX_INT / 2) luaS_resize(L, tb->size * 2);
}

static inline lu_hash hashstr(const char* str, size_t l) {
  lu_hash h = static_cast<lu_hash>(l);  // seed
  // Up to 31 characters the step is 1; for 100 it is 4, so 25 characters are hashed.
  size_t step = (l >> 5) + 1;  // if string is too long, don't hash all its chars
  for (size_t l1 = l; l1 >= step; l1 -= step)  // compute hash
    h = h ^ ((h << 5) + (h >> 2) + static_cast<unsigned char>(str[l1 - 1]));
  return h;
}

static inline TString* findstr(lua_State* L, const char* str, size_t l, lu_hash h) {
  for (GCObject* o = G(L)->strt.hash[lmod(h, G(L)->strt.size)]; o != nullptr; o = o->gch.next) {
    TString* ts = gcotots(o);
    // Wide strings share the buckets, so the type is tested before the bytes.
    if (ts->tsv.tt == LUA_TSTRING && ts->tsv.len == l && std::memcmp(str, getstr(ts), l) == 0) return ts;
  }
  return nullptr;
}

TString* luaS_newbuffer(lua_State* L, size_t l) {
  if (l >= MAX_SIZET - sizeof(TString) - 1) luaD_throw(L, LUA_ERRMEM);
  TString* ts = static_cast<TString*>(luaM_malloc(L, sizestring(l)));
  ts->tsv.next = nullptr;
  ts->tsv.len = l;
  ts->tsv.hash = 0;
  ts->tsv.marked = 0;
  ts->tsv.tt = LUA_TSTRING;
  ts->tsv.reserved = 0;
  reinterpret_cast<char*>(ts + 1)[l] = '\0';
  return ts;
}

TString* luaS_intern(lua_State* L, TString* ts) {
  const char* str = getstr(ts);
  size_t l = ts->tsv.len;
  lu_hash h = hashstr(str, l);
  TString* old = findstr(L, str, l, h);
  // When an equal string exists, ts is freed here, so the caller must go on with the returned
  // pointer only.
  if (old != nullptr) {
    luaM_free(L, ts, sizestring(l));
    return old;
  }
  ts->tsv.hash = h;
  linkstr(L, ts, h);
  return ts;
}

TString* luaS_newlstr(lua_State* L, const char* str, size_t l) {
  lu_hash h = hashstr(str, l);
  TString* found = findstr(L, str, l, h);
  if (found != nullptr) return found;
  TString* ts = static_cast<TString*>(luaM_malloc(L, sizestring(l)));
  ts->tsv.len = l;
  ts->tsv.hash = h;
  ts->tsv.marked = 0;
  ts->tsv.tt = LUA_TSTRING;
  ts->tsv.reserved = 0;
  char* dst = reinterpret_cast<char*>(ts + 1);
  if (l) std::memcpy(dst, str, l);
  dst[l] = '\0';
  linkstr(L, ts, h);
  return ts;
}

TString* luaS_newlwstr(lua_State* L, const lua_WChar* str, size_t l) {
  lu_hash h = static_cast<lu_hash>(l);
  size_t step = (l >> 5) + 1;
  // Same mixing as hashstr but over units, so ASCII text hashes alike in both forms and only the
  // type tag tells them apart.
  for (size_t l1 = l; l1 >= step; l1 -= step) h = h ^ ((h << 5) + (h >> 2) + str[l1 - 1]);
  for (GCObject* o = G(L)->strt.hash[lmod(h, G(L)->strt.size)]; o != nullptr; o = o->gch.next) {
    TString* ts = gcotots(o);
    if (ts->tsv.tt == LUA_TWSTRING && ts->tsv.len == l &&
        (l == 0 || std::memcmp(str, getwstr(ts), l * sizeof(lua_WChar)) == 0))
      return ts;
  }
  // Dividing the limit instead of multiplying l keeps the test itself from overflowing.
  if (l > (MAX_SIZET - sizeof(TString)) / sizeof(lua_WChar) - 1) {
    luaD_throw(L, LUA_ERRMEM);
  }
  TString* ts = static_cast<TString*>(luaM_malloc(L, sizewstring(l)));
  ts->tsv.len = l;
  ts->tsv.hash = h;
  ts->tsv.marked = 0;
  ts->tsv.tt = LUA_TWSTRING;
  ts->tsv.reserved = 0;
  lua_WChar* dst = reinterpret_cast<lua_WChar*>(ts + 1);
  if (l) std::memcpy(dst, str, l * sizeof(lua_WChar));
  dst[l] = 0;
  linkstr(L, ts, h);
  return ts;
}

// len is the size recorded and payload the bytes allocated; they differ for a box, which records 1
// but holds a whole pointer.
static Udata* newudata(lua_State* L, size_t len, size_t payload) {
  Udata* u = static_cast<Udata*>(luaM_malloc(L, sizeudata(payload)));
  u->uv.marked = 0;
  u->uv.tt = LUA_TUSERDATA;
  u->uv.len = len;
  u->uv.metatable = G(L)->mt[LUA_TUSERDATA] ? G(L)->mt[LUA_TUSERDATA] : G(L)->nometa;
  // chain it on udata list
  u->uv.next = G(L)->rootudata;
  G(L)->rootudata = valtogco(u);
  return u;
}

Udata* luaS_newudata(lua_State* L, size_t s) {
  if (s & 1) s++;  // odd sizes are rounded up: size 1 marks a box
  if (s > MAX_SIZET - sizeof(Udata)) luaD_throw(L, LUA_ERRMEM);
  return newudata(L, s, s);
}

Udata* luaS_newudatabox(lua_State* L, void* p) {
  Udata* u = newudata(L, 1, sizeof(void*));
  *static_cast<void**>(udatapayload(u)) = p;
  return u;
}
