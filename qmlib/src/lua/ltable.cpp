// Lua tables (hash): an array part for keys 1..sizearray and a hash part of
// chained scatter nodes with Brent's variation (a colliding node that is not
// in its main position is moved to a free place).
#include "ltable.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "ldebug.h"
#include "ldo.h"
#include "lgc.h"
#include "lmem.h"
#include "lobject.h"
#include "lstate.h"

// Max size of the array part is 2^MAXBITS.
#define MAXBITS 26
#define MAXASIZE (1 << MAXBITS)

#define hashpow2(t, n) (gnode(t, lmod((n), sizenode(t))))
#define hashmod(t, n) (gnode(t, ((n) % ((sizenode(t) - 1) | 1))))

static Node* hashnum(const Table* t, lua_Number n) {
  if (n == 0) n = 0;  // -0 and 0 hash alike
  unsigned int a[sizeof(lua_Number) / sizeof(unsigned int)];
  std::memcpy(a, &n, sizeof(a));
  lu_hash h = 0;
  for (unsigned int x : a) h += x;
  return hashmod(t, h);
}

Node* luaH_mainposition(const Table* t, const TObject* key) {
  switch (ttype(key)) {
    case LUA_TNUMBER:
      return hashnum(t, nvalue(key));
    case LUA_TSTRING:
    case LUA_TWSTRING:
      return hashpow2(t, tsvalue(key)->tsv.hash);
    case LUA_TBOOLEAN:
      return hashpow2(t, static_cast<lu_hash>(bvalue(key)));
    case LUA_TLIGHTUSERDATA:
      return hashmod(t, IntPoint(pvalue(key)));
    default:
      return hashmod(t, IntPoint(gcvalue(key)));
  }
}

// Returns the index of `key' if it is suitable for the array part, else -1.
static int arrayindex(const TObject* key) {
  if (ttisnumber(key)) {
    lua_Number n = nvalue(key);
    if (n >= 1 && n <= MAXASIZE) {
      int k = static_cast<int>(n);
      if (static_cast<lua_Number>(k) == n) return k;
    }
  }
  return -1;
}

// Position of `key' in the traversal order: -1 for nil, then the array part,
// then the hash part.
static int findindex(lua_State* L, Table* t, StkId key) {
  if (ttisnil(key)) return -1;  // first iteration
  int i = arrayindex(key);
  if (0 < i && i <= t->sizearray) return i - 1;  // is `key' inside array part?
  const TObject* v = luaH_get(t, key);
  if (v == luaO_nilobject) luaG_runerror(L, "invalid key for `next'");
  // `key' found: compute its node index
  const Node* n = reinterpret_cast<const Node*>(reinterpret_cast<const char*>(v) - offsetof(Node, i_val));
  return static_cast<int>(n - t->node) + t->sizearray;
}

int luaH_next(lua_State* L, Table* t, StkId key) {
  int i = findindex(L, t, key);  // find original element
  for (i++; i < t->sizearray; i++) {  // try first array part
    if (!ttisnil(&t->array[i])) {  // a non-nil value?
      setnvalue(key, static_cast<lua_Number>(i + 1));
      setobj2s(key + 1, &t->array[i]);
      return 1;
    }
  }
  for (i -= t->sizearray; i < sizenode(t); i++) {  // then hash part
    if (!ttisnil(gval(gnode(t, i)))) {  // a non-nil value?
      setobj2s(key, gkey(gnode(t, i)));
      setobj2s(key + 1, gval(gnode(t, i)));
      return 1;
    }
  }
  return 0;  // no more elements
}

// ---- Rehash ----

static int computesizes(int nums[], int* narray) {
  int a = 0;  // number of elements smaller than 2^i
  int na = 0;  // number of elements to go to array part
  int n = 0;  // optimal size for array part
  for (int i = 0, twotoi = 1; twotoi / 2 < *narray; i++, twotoi *= 2) {
    if (nums[i] > 0) {
      a += nums[i];
      if (a > twotoi / 2) {  // more than half elements in use?
        n = twotoi;
        na = a;
      }
    }
  }
  *narray = n;
  return na;
}

static void countint(const TObject* key, int* nums, int* na) {
  int k = arrayindex(key);
  if (k > 0) {
    nums[ceillog2(static_cast<unsigned int>(k))]++;
    (*na)++;
  }
}

static void numuse(const Table* t, int* narray, int* nhash, const TObject* extra) {
  int nums[MAXBITS + 1];
  int totaluse = 0;
  int na = 0;
  for (int i = 0; i <= MAXBITS; i++) nums[i] = 0;
  // count elements in array part
  int i = 1, lg = 0, ttlg = 1;  // 2^lg
  for (; lg <= MAXBITS; lg++, ttlg *= 2) {  // for each slice [2^(lg-1), 2^lg]
    int lim = ttlg;
    if (lim > t->sizearray) {
      lim = t->sizearray;  // adjust upper limit
      if (i > lim) break;  // no more elements to count
    }
    for (; i <= lim; i++) {
      if (!ttisnil(&t->array[i - 1])) {
        nums[lg]++;
        na++;
      }
    }
  }
  totaluse = na;
  // count elements in hash part
  for (int j = sizenode(t) - 1; j >= 0; j--) {
    Node* n = &t->node[j];
    if (!ttisnil(gval(n))) {
      countint(gkey(n), nums, &na);
      totaluse++;
    }
  }
  if (extra) {
    countint(extra, nums, &na);
    totaluse++;
  }
  *narray = na;
  int nna = computesizes(nums, narray);
  *nhash = totaluse - nna;
}

static void setarrayvector(lua_State* L, Table* t, int size) {
  luaM_reallocvector(L, t->array, t->sizearray, size, TObject);
  for (int i = t->sizearray; i < size; i++) setnilvalue(&t->array[i]);
  t->sizearray = size;
}

static void setnodevector(lua_State* L, Table* t, int lsize) {
  if (lsize > MAXBITS) luaG_runerror(L, "table overflow");
  int size = twoto(lsize);
  if (lsize == 0) {  // no elements to hash part?
    t->node = G(L)->dummynode;  // use common `dummynode'
  } else {
    t->node = luaM_newvector(L, size, Node);
    for (int i = 0; i < size; i++) {
      t->node[i].next = nullptr;
      setnilvalue(gkey(gnode(t, i)));
      setnilvalue(gval(gnode(t, i)));
    }
  }
  t->lsizenode = static_cast<lu_byte>(lsize);
  t->firstfree = gnode(t, size - 1);  // first free position to be used
}

static void resize(lua_State* L, Table* t, int nasize, int nhsize) {
  int oldasize = t->sizearray;
  int oldhsize = t->lsizenode;
  Node* nold = t->node;  // save old hash
  bool olddummy = (nold == G(L)->dummynode);
  if (nasize > oldasize)  // array part must grow?
    setarrayvector(L, t, nasize);
  // create new hash part with appropriate size
  setnodevector(L, t, nhsize == 0 ? 0 : luaO_log2(static_cast<unsigned int>(nhsize)) + 1);
  if (nasize < oldasize) {  // array part must shrink?
    t->sizearray = nasize;
    // re-insert vanishing slice
    for (int i = nasize; i < oldasize; i++) {
      if (!ttisnil(&t->array[i])) setobjt2t(luaH_setnum(L, t, i + 1), &t->array[i]);
    }
    // shrink array
    luaM_reallocvector(L, t->array, oldasize, nasize, TObject);
  }
  // re-insert elements from the old hash part
  if (!olddummy) {
    for (int i = twoto(oldhsize) - 1; i >= 0; i--) {
      Node* old = nold + i;
      if (!ttisnil(gval(old))) setobjt2t(luaH_set(L, t, gkey(old)), gval(old));
    }
    luaM_freearray(L, nold, twoto(oldhsize), Node);  // free old array
  }
}

static void rehash(lua_State* L, Table* t, const TObject* extra) {
  int nasize, nhsize;
  numuse(t, &nasize, &nhsize, extra);  // compute new sizes for array and hash parts
  resize(L, t, nasize, nhsize);
}

Table* luaH_new(lua_State* L, int narray, int lnhash) {
  Table* t = luaM_new(L, Table);
  luaC_link(L, valtogco(t), LUA_TTABLE);
  t->metatable = G(L)->mt[LUA_TTABLE] ? G(L)->mt[LUA_TTABLE] : G(L)->nometa;
  t->flags = static_cast<lu_byte>(~0);
  // temporary values (kept only if some malloc fails)
  t->array = nullptr;
  t->sizearray = 0;
  t->lsizenode = 0;
  t->node = G(L)->dummynode;
  t->firstfree = t->node;
  t->gclist = nullptr;
  if (narray < 0) narray = 0;
  if (narray > MAXASIZE) narray = MAXASIZE;
  setarrayvector(L, t, narray);
  if (lnhash < 0) lnhash = 0;
  setnodevector(L, t, lnhash);
  return t;
}

void luaH_free(lua_State* L, Table* t) {
  if (t->node != G(L)->dummynode) luaM_freearray(L, t->node, sizenode(t), Node);
  luaM_freearray(L, t->array, t->sizearray, TObject);
  luaM_freelem(L, t);
}

// Inserts a new key into a hash table; first checks whether key's main
// position is free; if not, checks whether the colliding node is in its
// main position: if it is not, moves the colliding node to an empty place
// and puts the new key in its main position; otherwise the new key goes to
// an empty position.
static TObject* newkey(lua_State* L, Table* t, const TObject* key) {
  if (t->node == G(L)->dummynode) {
    rehash(L, t, key);
    return luaH_set(L, t, key);
  }
  Node* mp = luaH_mainposition(t, key);
  if (!ttisnil(gval(mp))) {  // main position is not free?
    Node* othern = luaH_mainposition(t, gkey(mp));  // `mp' of colliding node
    Node* n = t->firstfree;  // get a free place
    if (othern != mp) {  // is colliding node out of its main position?
      // yes; move colliding node into free position
      while (othern->next != mp) othern = othern->next;  // find previous
      othern->next = n;  // redo the chain with `n' in place of `mp'
      *n = *mp;  // copy colliding node into free pos. (mp->next also goes)
      mp->next = nullptr;  // now `mp' is free
      setnilvalue(gval(mp));
    } else {  // colliding node is in its own main position
      // new node will go into free position
      n->next = mp->next;  // chain new position
      mp->next = n;
      mp = n;
    }
  }
  setobj2t(gkey(mp), key);
  for (;;) {  // correct `firstfree'
    if (ttisnil(gkey(t->firstfree))) return gval(mp);  // OK; table still has a free place
    else if (t->firstfree == t->node) break;  // cannot decrement from here
    else (t->firstfree)--;
  }
  // no more free places; must create one
  setbvalue(gval(mp), 0);  // avoid new key being removed
  rehash(L, t, nullptr);  // grow table
  TObject* val = const_cast<TObject*>(luaH_get(t, key));  // get new position
  setnilvalue(val);
  return val;
}

// Generic search function.
static const TObject* luaH_getany(Table* t, const TObject* key) {
  if (ttisnil(key)) return luaO_nilobject;
  Node* n = luaH_mainposition(t, key);
  do {  // check whether `key' is somewhere in the chain
    if (luaO_rawequalObj(gkey(n), key)) return gval(n);  // that's it
    n = n->next;
  } while (n);
  return luaO_nilobject;
}

const TObject* luaH_getnum(Table* t, int key) {
  if (1 <= key && key <= t->sizearray) return &t->array[key - 1];
  lua_Number nk = static_cast<lua_Number>(key);
  Node* n = hashnum(t, nk);
  do {  // check whether `key' is somewhere in the chain
    if (ttisnumber(gkey(n)) && nvalue(gkey(n)) == nk) return gval(n);  // that's it
    n = n->next;
  } while (n);
  return luaO_nilobject;
}

const TObject* luaH_get(Table* t, const TObject* key) {
  switch (ttype(key)) {
    case LUA_TSTRING:
    case LUA_TWSTRING:
      return luaH_getstr(t, tsvalue(key));
    case LUA_TNUMBER: {
      lua_Number n = nvalue(key);
      if (n >= INT_MIN && n <= INT_MAX) {  // convert only what fits
        int k = static_cast<int>(n);
        if (static_cast<lua_Number>(k) == n) return luaH_getnum(t, k);
      }
      return luaH_getany(t, key);
    }
    default:
      return luaH_getany(t, key);
  }
}

TObject* luaH_set(lua_State* L, Table* t, const TObject* key) {
  const TObject* p = luaH_get(t, key);
  t->flags = 0;
  if (p != luaO_nilobject) return const_cast<TObject*>(p);
  if (ttisnil(key)) luaG_runerror(L, "table index is nil");
  if (ttisnumber(key) && std::isnan(nvalue(key))) luaG_runerror(L, "table index is NaN");
  return newkey(L, t, key);
}

TObject* luaH_setnew(lua_State* L, Table* t, const TObject* key) {
  t->flags = 0;
  if (ttisnil(key)) luaG_runerror(L, "table index is nil");
  if (ttisnumber(key) && std::isnan(nvalue(key))) luaG_runerror(L, "table index is NaN");
  return newkey(L, t, key);
}

TObject* luaH_setnum(lua_State* L, Table* t, int key) {
  const TObject* p = luaH_getnum(t, key);
  if (p != luaO_nilobject) return const_cast<TObject*>(p);
  TObject k;
  setnvalue(&k, static_cast<lua_Number>(key));
  return newkey(L, t, &k);
}

static int unbound_search(Table* t, unsigned int j) {
  unsigned int i = j;  // i is zero or a present index
  j++;
  // find `i' and `j' such that i is present and j is not
  while (!ttisnil(luaH_getnum(t, static_cast<int>(j)))) {
    i = j;
    if (j > static_cast<unsigned int>(MAX_INT) / 2) {  // overflow?
      // table was built with bad purposes: resort to linear search
      i = 1;
      while (!ttisnil(luaH_getnum(t, static_cast<int>(i)))) i++;
      return static_cast<int>(i - 1);
    }
    j *= 2;
  }
  // now do a binary search between them
  while (j - i > 1) {
    unsigned int m = (i + j) / 2;
    if (ttisnil(luaH_getnum(t, static_cast<int>(m)))) j = m;
    else i = m;
  }
  return static_cast<int>(i);
}

int luaH_getn(Table* t) {
  unsigned int j = static_cast<unsigned int>(t->sizearray);
  if (j > 0 && ttisnil(&t->array[j - 1])) {
    // there is a boundary in the array part: (binary) search for it
    unsigned int i = 0;
    while (j - i > 1) {
      unsigned int m = (i + j) / 2;
      if (ttisnil(&t->array[m - 1])) j = m;
      else i = m;
    }
    return static_cast<int>(i);
  }
  // else must find a boundary in hash part
  if (t->node == nullptr || (sizenode(t) == 1 && ttisnil(gkey(t->node)))) return static_cast<int>(j);
  return unbound_search(t, j);
}
