// The game's scripts: each compiles in the engine's Lua, and only the screen
// flow returns a function (the engine starts such a result as the flow).

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every global the scripts use is a stand-in that can be called, indexed and
// computed with, so a file's top level runs without the window system.
const char kStandIns[] = R"LUA(
local standIn = {}
local function self() return standIn end
setmetatable( standIn, {
    __call = self, __index = self, __add = self, __sub = self, __mul = self, __div = self,
    __unm = self, __concat = self,
} )
setmetatable( _G, { __index = function( t, name ) return standIn end } )
)LUA";

struct TResult {
    std::string error;   // compiling or running
    std::string first;   // the type of the file's first result
};

TResult RunTopLevel(const std::string& path)
{
    lua_State* L = lua_open();
    luaL_openstdlibs(L);
    TResult result;
    if (luaL_loadbuffer(L, kStandIns, sizeof kStandIns - 1, "stand-ins") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        result.error = "stand-ins: " + std::string(lua_tostring(L, -1));
    } else if (luaL_loadfile(L, path.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        result.error = lua_isstring(L, -1) ? lua_tostring(L, -1) : "error";
    } else {
        result.first = lua_typename(L, lua_type(L, -1));
    }
    lua_close(L);
    return result;
}

} // namespace

TEST(GameScripts, EveryScriptCompilesAndOnlyTheFlowReturnsAFunction)
{
    const std::filesystem::path folder = std::filesystem::path(QM_SOURCE_ASSETS) / "scripts";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".lua")
            names.push_back(entry.path().filename().string());
    ASSERT_FALSE(names.empty());
    bool sawFlow = false;
    for (const std::string& name : names) {
        const TResult result = RunTopLevel((folder / name).string());
        EXPECT_EQ(result.error, "") << name;
        if (name == "mainloop.lua") {
            sawFlow = true;
            EXPECT_EQ(result.first, "function") << name;
        } else {
            EXPECT_NE(result.first, "function") << name;
        }
    }
    EXPECT_TRUE(sawFlow);
    for (const char* needed : {"mainloop.lua", "mainmenu.lua", "closeconfirm.lua"})
        EXPECT_TRUE(std::filesystem::exists(folder / needed)) << needed;
}

TEST(GameScripts, TheCheckTellsAFlowFromADialogAndSeesErrors)
{
    // The same check on files whose answer is known.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "fhscriptcheck";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* text;
        const char* first;
        bool error;
    };
    const Case cases[] = {
        {"return function() WaitForMessage() end", "function", false},
        {"MakeDialog { Text { x = kCenter - 40, flags = kHAlignCenter + kVAlignCenter } }", "nil", false},
        {"local p = QuitConfirmPause( true ) return p", "table", false},
        {"MakeDialog { Text { x = 1 }", "", true},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / "case.lua").string();
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(c.text, f);
        std::fclose(f);
        const TResult result = RunTopLevel(path);
        EXPECT_EQ(!result.error.empty(), c.error) << c.text << ": " << result.error;
        EXPECT_EQ(result.first, c.first) << c.text;
    }
    std::filesystem::remove_all(dir);
}
