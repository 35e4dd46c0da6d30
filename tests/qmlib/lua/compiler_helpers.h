// Shared helpers of the compiler tests: compile text or binary chunks on a
// fresh state and look at the resulting prototypes.
#ifndef tests_compiler_helpers_h
#define tests_compiler_helpers_h

#include <string>
#include <vector>

#include "../../../qmlib/src/lua/ldo.h"
#include "../../../qmlib/src/lua/lfunc.h"
#include "../../../qmlib/src/lua/lobject.h"
#include "../../../qmlib/src/lua/lstate.h"
#include "lua.h"
#include "../../../qmlib/src/lua/lopcodes.h"
#include "../../../qmlib/src/lua/lundump.h"
#include "../../../qmlib/src/lua/lzio.h"

namespace compiler_test {

struct StringReader {
  const char* s;
  size_t n;
};

inline const char* readString(lua_State*, void* ud, size_t* size) {
  StringReader* r = static_cast<StringReader*>(ud);
  if (r->n == 0) return nullptr;
  *size = r->n;
  r->n = 0;
  return r->s;
}

// A reader that hands out one byte at a time (exercises buffer refills).
inline const char* readByteByByte(lua_State*, void* ud, size_t* size) {
  StringReader* r = static_cast<StringReader*>(ud);
  if (r->n == 0) return nullptr;
  *size = 1;
  r->n--;
  return r->s++;
}

inline int appendWriter(lua_State*, const void* p, size_t sz, void* ud) {
  std::string* out = static_cast<std::string*>(ud);
  out->append(static_cast<const char*>(p), sz);
  return 0;
}

// A state; compiled prototypes stay alive on its stack until it closes.
class State {
 public:
  State() : L(lua_open()) {}
  ~State() { lua_close(L); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Compiles src (text or binary by its first byte); on failure returns
  // null and stores the message in error.
  Proto* load(const std::string& src, std::string* error = nullptr, const char* name = "=test",
              bool byteByByte = false) {
    ZIO z;
    StringReader r{src.data(), src.size()};
    luaZ_init(L, &z, byteByByte ? readByteByByte : readString, &r, name);
    int bin = luaZ_lookahead(&z) == LUA_SIGNATURE[0];
    int status = luaD_protectedparser(L, &z, bin);
    if (status != 0) {
      if (error) {
        const TObject* o = L->top - 1;
        *error = ttisstring(o) ? std::string(svalue(o), tsvalue(o)->tsv.len) : std::string("?");
      }
      L->top--;
      return nullptr;
    }
    if (error) error->clear();
    return clvalue(L->top - 1)->l.p;
  }

  // The compile error of src ("" when it compiles).
  std::string error(const std::string& src) {
    std::string e;
    load(src, &e);
    return e;
  }

  std::string dump(const Proto* f) {
    std::string out;
    luaU_dump(L, f, appendWriter, &out);
    return out;
  }

  lua_State* L;
};

// The opcode names of f's code, one per instruction.
inline std::vector<std::string> opnames(const Proto* f) {
  std::vector<std::string> v;
  for (int i = 0; i < f->sizecode; i++) v.push_back(luaP_opnames[GET_OPCODE(f->code[i])]);
  return v;
}

}  // namespace compiler_test

#endif
