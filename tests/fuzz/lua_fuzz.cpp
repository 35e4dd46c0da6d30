// libFuzzer target for our Lua's chunk loader. An input that starts with the
// binary signature is a precompiled chunk: the loader must refuse damage
// cleanly, and a chunk it accepts must dump again to a chunk that loads.
// Any other input is compiled as source text and, when it compiles, dumped,
// reloaded and dumped again (the two dumps must agree); the same bytes
// behind the binary signature then go through the chunk loader too.

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Append(lua_State*, const void* p, size_t size, void* ud)
{
    static_cast<std::string*>(ud)->append(static_cast<const char*>(p), size);
    return 1;
}

std::string Dump(lua_State* L)
{
    std::string out;
    lua_dump(L, Append, &out);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = lua_open();
    const char* text = reinterpret_cast<const char*>(data);

    if (size > 0 && data[0] == 0x1B) {
        if (luaL_loadbuffer(L, text, size, "=chunk") == 0) {
            const std::string again = Dump(L);
            lua_pop(L, 1);
            if (!again.empty() && luaL_loadbuffer(L, again.data(), again.size(), "=again") != 0) {
                std::fprintf(stderr, "lua_fuzz: a reloaded chunk dumps to one that does not load: %s\n",
                             lua_tostring(L, -1));
                std::abort();
            }
        }
        lua_close(L);
        return 0;
    }

    if (luaL_loadbuffer(L, text, size, "=fuzz") == 0) {
        const std::string first = Dump(L);
        lua_pop(L, 1);
        if (!first.empty()) {
            if (luaL_loadbuffer(L, first.data(), first.size(), "=dump") != 0) {
                std::fprintf(stderr, "lua_fuzz: a dumped chunk does not load: %s\n", lua_tostring(L, -1));
                std::abort();
            }
            if (Dump(L) != first) {
                std::fprintf(stderr, "lua_fuzz: dump of a reloaded chunk differs\n");
                std::abort();
            }
        }
    }
    lua_settop(L, 0);

    std::string binary("\033Lua", 4);
    binary.append(text, size);
    if (luaL_loadbuffer(L, binary.data(), binary.size(), "=binary") == 0)
        Dump(L);
    lua_close(L);
    return 0;
}
