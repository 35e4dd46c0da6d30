#ifndef QM_TESTS_SCRIPTFIXTURE_H
#define QM_TESTS_SCRIPTFIXTURE_H

#include "common/scratchfolder.h"

#include "platform/platform.h"
#include "script/script.h"

#include "lua.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace scripttest {

// Lines written to the debug log between Start and Stop.
class LogCapture {
public:
    void Start() { testing::internal::CaptureStderr(); }
    std::vector<std::string> Stop()
    {
        std::istringstream in(testing::internal::GetCapturedStderr());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

// The platform timer stands still unless a test moves it.
inline uint32_t& FakeNow()
{
    static uint32_t now = 1000;
    return now;
}

class FakeTimer {
public:
    FakeTimer() { TPlatform::SetTimerSource([] { return FakeNow(); }); }
    ~FakeTimer() { TPlatform::SetTimerSource(nullptr); }
};

// Runs Lua text on the host and returns the global's value as text ("nil"
// when it is nil).
inline std::string Global(lua_State* L, const char* name)
{
    lua_pushstring(L, name);
    lua_gettable(L, LUA_GLOBALSINDEX);
    std::string text;
    if (lua_isnil(L, -1))
        text = "nil";
    else if (lua_isboolean(L, -1))
        text = lua_toboolean(L, -1) ? "true" : "false";
    else if (const char* s = lua_tostring(L, -1))
        text = s;
    else
        text = lua_typename(L, lua_type(L, -1));
    lua_pop(L, 1);
    return text;
}

} // namespace scripttest

#endif
