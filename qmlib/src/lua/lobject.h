// Type definitions for Lua objects.
#ifndef lobject_h
#define lobject_h

#include "llimits.h"
#include "lua.h"

// Tags of the collectable types that are not visible to Lua.
#define NUM_TAGS (LUA_TWSTRING + 1)
#define LUA_TPROTO (NUM_TAGS + 1)
#define LUA_TUPVAL (NUM_TAGS + 2)

union GCObject;

// Header shared by all collectable objects.
#define CommonHeader \
  GCObject* next;    \
  lu_byte tt;        \
  lu_byte marked

struct GCheader {
  CommonHeader;
};

union Value {
  GCObject* gc;
  void* p;
  lua_Number n;
  int b;
};

struct TObject {
  int tt;
  Value value;
};

typedef TObject* StkId;  // index to stack elements

// Type tests.
#define ttype(o) ((o)->tt)
#define ttisnil(o) (ttype(o) == LUA_TNIL)
#define ttisnumber(o) (ttype(o) == LUA_TNUMBER)
#define ttisstring(o) (ttype(o) == LUA_TSTRING)
#define ttiswstring(o) (ttype(o) == LUA_TWSTRING)
#define ttistable(o) (ttype(o) == LUA_TTABLE)
#define ttisfunction(o) (ttype(o) == LUA_TFUNCTION)
#define ttisboolean(o) (ttype(o) == LUA_TBOOLEAN)
#define ttisuserdata(o) (ttype(o) == LUA_TUSERDATA)
#define ttisthread(o) (ttype(o) == LUA_TTHREAD)
#define ttislightuserdata(o) (ttype(o) == LUA_TLIGHTUSERDATA)

// Access to values.
#define gcvalue(o) ((o)->value.gc)
#define pvalue(o) ((o)->value.p)
#define nvalue(o) ((o)->value.n)
#define tsvalue(o) (&(o)->value.gc->ts)
#define uvalue(o) (&(o)->value.gc->u)
#define clvalue(o) (&(o)->value.gc->cl)
#define hvalue(o) (&(o)->value.gc->h)
#define bvalue(o) ((o)->value.b)
#define thvalue(o) (&(o)->value.gc->th)

#define l_isfalse(o) (ttisnil(o) || (ttisboolean(o) && bvalue(o) == 0))

// Macros to set values.
#define setnvalue(obj, x) \
  do { TObject* i_o = (obj); i_o->tt = LUA_TNUMBER; i_o->value.n = (x); } while (0)
#define chgnvalue(obj, x) ((obj)->value.n = (x))
#define setpvalue(obj, x) \
  do { TObject* i_o = (obj); i_o->tt = LUA_TLIGHTUSERDATA; i_o->value.p = (x); } while (0)
#define setbvalue(obj, x) \
  do { TObject* i_o = (obj); i_o->tt = LUA_TBOOLEAN; i_o->value.b = (x); } while (0)
#define setgcvalue_(obj, x, t) \
  do { TObject* i_o = (obj); i_o->tt = (t); i_o->value.gc = reinterpret_cast<GCObject*>(x); } while (0)
// A string object of either kind (byte or wide): the tag follows the object.
#define setsvalue(obj, x) \
  do { TObject* i_o = (obj); TString* i_s = (x); i_o->tt = i_s->tsv.tt; i_o->value.gc = reinterpret_cast<GCObject*>(i_s); } while (0)
#define setuvalue(obj, x) setgcvalue_(obj, x, LUA_TUSERDATA)
#define setthvalue(obj, x) setgcvalue_(obj, x, LUA_TTHREAD)
#define setclvalue(obj, x) setgcvalue_(obj, x, LUA_TFUNCTION)
#define sethvalue(obj, x) setgcvalue_(obj, x, LUA_TTABLE)
#define setptvalue(obj, x) setgcvalue_(obj, x, LUA_TPROTO)
#define setnilvalue(obj) ((obj)->tt = LUA_TNIL)

#define setobj(obj1, obj2) \
  do { const TObject* o2 = (obj2); TObject* o1 = (obj1); o1->tt = o2->tt; o1->value = o2->value; } while (0)

// Variants by destination (all the same here).
#define setobjs2s setobj
#define setobj2s setobj
#define setsvalue2s setsvalue
#define setobjt2t setobj
#define setobj2t setobj
#define setobj2n setobj
#define setsvalue2n setsvalue
#define setptvalue2s setptvalue

#define setttype(obj, t) (ttype(obj) = (t))

#define iscollectable(o) (ttype(o) >= LUA_TSTRING)

// String headers for byte and wide strings (tt LUA_TSTRING or LUA_TWSTRING).
// The payload follows the header: len bytes and a 0 byte, or len 16-bit
// units and a 0 unit.
union TString {
  L_Umaxalign dummy;  // ensures maximum alignment for strings
  struct {
    CommonHeader;
    lu_byte reserved;
    lu_hash hash;
    size_t len;
  } tsv;
};

#define getstr(ts) reinterpret_cast<const char*>((ts) + 1)
#define getwstr(ts) reinterpret_cast<const lua_WChar*>((ts) + 1)
#define svalue(o) getstr(tsvalue(o))
#define wsvalue(o) getwstr(tsvalue(o))

struct Table;

// Full userdata: the payload follows the header. A box (len 1) holds one
// void* as its payload; every other userdata has an even len.
union Udata {
  L_Umaxalign dummy;
  struct {
    CommonHeader;
    Table* metatable;
    size_t len;
  } uv;
};

#define udatapayload(u) (reinterpret_cast<void*>((u) + 1))
#define udataisbox(u) ((u)->uv.len == 1)

struct LocVar {
  TString* varname;
  int startpc;  // first point where variable is active
  int endpc;    // first point where variable is dead
};

// Function prototypes.
struct Proto {
  CommonHeader;
  TObject* k;  // constants used by the function
  Instruction* code;
  Proto** p;       // functions defined inside the function
  int* lineinfo;   // map from opcodes to source lines
  LocVar* locvars;  // information about local variables
  TString** upvalues;  // upvalue names
  TString* source;
  int sizeupvalues;
  int sizek;  // size of `k'
  int sizecode;
  int sizelineinfo;
  int sizep;  // size of `p'
  int sizelocvars;
  int lineDefined;
  GCObject* gclist;
  lu_byte nups;  // number of upvalues
  lu_byte numparams;
  lu_byte is_vararg;
  lu_byte maxstacksize;
};

// Upvalues: open ones point into a stack, closed ones to their own value.
struct UpVal {
  CommonHeader;
  TObject* v;  // points to stack or to its own value
  TObject value;  // the value (when closed)
};

// Closures.
#define ClosureHeader \
  CommonHeader;       \
  lu_byte isC;        \
  lu_byte nupvalues;  \
  GCObject* gclist

struct CClosure {
  ClosureHeader;
  lua_CFunction f;
  TObject upvalue[1];
};

struct LClosure {
  ClosureHeader;
  Proto* p;
  TObject g;  // global table for this closure
  UpVal* upvals[1];
};

union Closure {
  CClosure c;
  LClosure l;
};

#define iscfunction(o) (ttype(o) == LUA_TFUNCTION && clvalue(o)->c.isC)
#define isLfunction(o) (ttype(o) == LUA_TFUNCTION && !clvalue(o)->c.isC)

// Tables.
struct Node {
  TObject i_key;
  TObject i_val;
  Node* next;  // for chaining
};

struct Table {
  CommonHeader;
  lu_byte flags;  // 1<<p means tagmethod(p) is not present
  lu_byte lsizenode;  // log2 of size of `node' array
  Table* metatable;  // may be null (no metatable)
  TObject* array;  // array part
  Node* node;
  Node* firstfree;  // this position is free; all positions after it are full
  GCObject* gclist;
  int sizearray;  // size of `array' array
};

// `module' operation for hashing (size is always a power of 2).
#define lmod(s, size) (static_cast<int>((s) & ((size)-1)))

#define twoto(x) (1 << (x))
#define sizenode(t) (twoto((t)->lsizenode))

extern const TObject luaO_nilobject_;
#define luaO_nilobject (&luaO_nilobject_)

#define ceillog2(x) (luaO_log2((x)-1) + 1)

int luaO_log2(unsigned int x);
int luaO_int2fb(unsigned int x);
// Inverse of luaO_int2fb: the "floating point byte" eeeeexxx.
#define fb2int(x) (((x)&7) << ((x) >> 3))

int luaO_rawequalObj(const TObject* t1, const TObject* t2);
int luaO_str2d(const char* s, lua_Number* result);
// Wide text to number (dialect rules for wide strings).
int luaO_wstr2d(const lua_WChar* s, size_t len, lua_Number* result);

const char* luaO_pushvfstring(lua_State* L, const char* fmt, va_list argp);
const char* luaO_pushfstring(lua_State* L, const char* fmt, ...);
void luaO_chunkid(char* out, const char* source, int len);

#endif
