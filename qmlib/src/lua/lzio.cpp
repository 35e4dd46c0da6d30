// Buffered streams over a chunk reader.
#include "lzio.h"

#include <cstring>

#include "llimits.h"
#include "lmem.h"

int luaZ_fill(ZIO* z) {
  size_t size = 0;
  if (z->reader == nullptr) return EOZ;
  const char* buff = z->reader(z->L, z->data, &size);
  if (buff == nullptr || size == 0) {
    // zgetc lowers n before it calls here, so at zero n has already wrapped to a huge value; the
    // reset makes the next read ask the reader again.
    z->n = 0;
    return EOZ;
  }
  // The first byte is returned right away, so n counts only the rest: a 1-byte chunk leaves 0.
  z->n = size - 1;
  z->p = buff;
  return char2int(*(z->p++));
}

int luaZ_lookahead(ZIO* z) {
  if (z->n == 0) {
    int c = luaZ_fill(z);
    if (c == EOZ) return EOZ;
    z->n++;  // give the byte back
    z->p--;
  }
  return char2int(*z->p);
}

void luaZ_init(lua_State* L, ZIO* z, lua_Chunkreader reader, void* data, const char* name) {
  z->reader = reader;
  z->data = data;
  z->name = name;
  z->n = 0;
  z->p = nullptr;
  z->L = L;
}

void luaZ_init(ZIO* z, lua_Chunkreader reader, void* data, const char* name) {
  luaZ_init(nullptr, z, reader, data, name);
}

size_t luaZ_read(ZIO* z, void* b, size_t n) {
  char* out = static_cast<char*>(b);
  while (n) {
    if (luaZ_lookahead(z) == EOZ) return n;  // bytes missing
    // Copies no more than the current chunk holds: asked for 10 with 4 buffered, it takes 4, and
    // the next lookahead refills for the other 6.
    size_t m = (n <= z->n) ? n : z->n;
    std::memcpy(out, z->p, m);
    z->n -= m;
    z->p += m;
    out += m;
    n -= m;
  }
  return 0;
}

void luaZ_resizebuffer(lua_State* L, Mbuffer* buff, size_t size) {
  buff->buffer = static_cast<char*>(luaM_realloc(L, buff->buffer, buff->buffsize, size));
  buff->buffsize = size;
}

char* luaZ_openspace(lua_State* L, Mbuffer* buff, size_t n) {
  if (n > buff->buffsize) {
    if (n < LUA_MINBUFFER) n = LUA_MINBUFFER;
    luaZ_resizebuffer(L, buff, n);
  }
  return buff->buffer;
}
