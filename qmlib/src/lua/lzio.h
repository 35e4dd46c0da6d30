// Buffered streams over a chunk reader, and growable byte buffers.
#ifndef lzio_h
#define lzio_h

#include <cstddef>

#include "lua.h"

#define EOZ (-1)  // end of stream

typedef struct Zio ZIO;

#define char2int(c) static_cast<int>(static_cast<unsigned char>(c))

#define zgetc(z) (((z)->n--) > 0 ? char2int(*(z)->p++) : luaZ_fill(z))

#define zname(z) ((z)->name)

void luaZ_init(ZIO* z, lua_Chunkreader reader, void* data, const char* name);
void luaZ_init(lua_State* L, ZIO* z, lua_Chunkreader reader, void* data, const char* name);
// Reads the next n bytes into b; returns the number of bytes missing (0 on success).
size_t luaZ_read(ZIO* z, void* b, size_t n);
// The next byte without consuming it, or EOZ.
int luaZ_lookahead(ZIO* z);

struct Mbuffer {
  char* buffer;
  size_t buffsize;
};

// Makes room for at least n bytes; returns the buffer.
char* luaZ_openspace(lua_State* L, Mbuffer* buff, size_t n);
void luaZ_resizebuffer(lua_State* L, Mbuffer* buff, size_t size);

#define luaZ_initbuffer(L, buff) ((buff)->buffer = nullptr, (buff)->buffsize = 0)
#define luaZ_sizebuffer(buff) ((buff)->buffsize)
#define luaZ_buffer(buff) ((buff)->buffer)
#define luaZ_freebuffer(L, buff) luaZ_resizebuffer(L, buff, 0)

struct Zio {
  size_t n;  // bytes still unread
  const char* p;  // current position in buffer
  lua_Chunkreader reader;
  void* data;  // additional data for the reader
  const char* name;
  lua_State* L;  // passed to the reader (may be null)
};

// Refills the buffer and returns its first byte (consumed), or EOZ.
int luaZ_fill(ZIO* z);

#endif
