// Loading and saving precompiled Lua chunks, and a bytecode lister.
#ifndef lundump_h
#define lundump_h

#include <string>

#include "lobject.h"
#include "lzio.h"

// Loads one precompiled chunk.
Proto* luaU_undump(lua_State* L, ZIO* Z, Mbuffer* buff);

// Writes a precompiled chunk through w. As in 5.0 the writer's results are
// ignored (the whole chunk is always written); returns 0.
int luaU_dump(lua_State* L, const Proto* Main, lua_Chunkwriter w, void* data);

// Byte order of the host: 1 for little endian, 0 for big endian.
int luaU_endianness();

// The instructions of f (and, when nested, of the functions inside it) in
// a readable form, one instruction a line.
std::string luaU_listing(const Proto* f, bool nested = true);
// Prints luaU_listing(f) to standard output.
void luaU_print(const Proto* f);

// Header of precompiled chunks.
#define LUA_SIGNATURE "\033Lua"
#define LUAC_VERSION 0x50  // last format change
#define LUAC_VERSION0 0x50  // last major format change
#define TEST_NUMBER static_cast<lua_Number>(3.14159265358979323846E7)

// Constant type bytes in chunks.
#define DUMP_TNIL 0
#define DUMP_TNUMBER 3
#define DUMP_TSTRING 4
#define DUMP_TWSTRING 9

#endif
