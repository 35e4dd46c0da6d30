// Lua tables (hash).
#ifndef ltable_h
#define ltable_h

#include "lobject.h"

#define gnode(t, i) (&(t)->node[i])
#define gkey(n) (&(n)->i_key)
#define gval(n) (&(n)->i_val)

#define key2tval(n) (&(n)->i_key)

const TObject* luaH_getnum(Table* t, int key);
TObject* luaH_setnum(lua_State* L, Table* t, int key);
// Value of a string key (byte or wide), or luaO_nilobject.
inline const TObject* luaH_getstr(Table* t, TString* key) {
  Node* n = &t->node[lmod(key->tsv.hash, sizenode(t))];
  do {  // check whether `key' is somewhere in the chain
    if (ttype(&n->i_key) == key->tsv.tt && n->i_key.value.gc == reinterpret_cast<GCObject*>(key)) return &n->i_val;
    n = n->next;
  } while (n);
  return luaO_nilobject;
}
const TObject* luaH_get(Table* t, const TObject* key);
TObject* luaH_set(lua_State* L, Table* t, const TObject* key);
// Slot for a key known to be absent from t (luaH_get gave luaO_nilobject).
TObject* luaH_setnew(lua_State* L, Table* t, const TObject* key);
// New table with `narray' array slots and a hash part of 2^lnhash nodes.
Table* luaH_new(lua_State* L, int narray, int lnhash);
void luaH_free(lua_State* L, Table* t);
// Traversal: replaces the key at `key' with the next key and puts its value
// in key+1; returns 0 at the end. Raises "invalid key for `next'".
int luaH_next(lua_State* L, Table* t, StkId key);
// A border of the table's sequence: n with t[n] non-nil and t[n+1] nil
// (0 when t[1] is nil).
int luaH_getn(Table* t);

// Exported only for debugging.
Node* luaH_mainposition(const Table* t, const TObject* key);

#endif
