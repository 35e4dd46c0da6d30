#ifndef QM_TESTS_WINDOWSCRIPTFIXTURE_H
#define QM_TESTS_WINDOWSCRIPTFIXTURE_H

// The real window script on the headless window system, with textures that
// "load" from a table of names and sizes and record how they are drawn, and
// a platform timer that moves only when a test moves it.

#include "qmlib/script/scriptfixture.h"
#include "qmlib/window/windowfixture.h"

#include "script/luabind.h"
#include "base/tasklist.h"
#include "window/windowscript.h"

#include "lauxlib.h"
#include "lua.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace wstest {

// The images a test offers, by name: width, height, alpha.
struct FakeImage {
    int width, height;
    bool alpha;
};
inline std::map<std::string, FakeImage>& Images()
{
    static std::map<std::string, FakeImage> images;
    return images;
}
// What the textures were asked to draw.
inline std::vector<std::string>& Draws()
{
    static std::vector<std::string> draws;
    return draws;
}

class SizedTextureData : public windowtest::FakeTextureData {
public:
    SizedTextureData() : FakeTextureData(nullptr) {}
    bool LoadFile(const char* name, const char*) override
    {
        auto found = Images().find(name ? name : "");
        if (found == Images().end())
            return false;
        mName = name;
        mWidth = found->second.width;
        mHeight = found->second.height;
        if (mbAlphaFromImage)
            mbAlpha = found->second.alpha;
        return true;
    }
    void DrawFast(int x, int y, const TRect* r, std::shared_ptr<TTexture>) override
    {
        Draws().push_back("fast " + std::to_string(x) + "," + std::to_string(y) + " " +
                          windowtest::RectText(r->left, r->top, r->right, r->bottom));
    }
    void Draw(float x, float y, float alpha, float scale, const TRect* r) override
    {
        char text[96];
        std::snprintf(text, sizeof text, "draw %g,%g a%g s%g ", x, y, alpha, scale);
        Draws().push_back(text + windowtest::RectText(r->left, r->top, r->right, r->bottom));
    }
};

class ScriptTest : public windowtest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        mDisplay.newTextureData = [] { return new SizedTextureData; };
        scripttest::FakeNow() = 1000;
        Images().clear();
        Draws().clear();
        mScript = new TWindowScript(nullptr);
        mManager->AttachWindowScript(mScript);
        L = mScript->GetState();
    }
    void TearDown() override
    {
        WindowTest::TearDown();  // the platform's task list deletes the script
        Images().clear();
        Draws().clear();
    }

    // Runs Lua text as a protected call; the error text, empty on success.
    std::string Run(const std::string& text)
    {
        const int top = lua_gettop(L);
        std::string error;
        if (luaL_loadbuffer(L, text.c_str(), text.size(), "test") != 0 || lua_pcall(L, 0, 0, 0) != 0)
            error = lua_isstring(L, -1) ? lua_tostring(L, -1) : "error";
        lua_settop(L, top);
        return error;
    }
    // Starts the text (the body of a function) as the screen flow.
    void StartFlow(const std::string& body)
    {
        mScript->DoLuaString(str(("return function() " + body + " end").c_str()));
    }
    std::string G(const char* name) { return scripttest::Global(L, name); }
    // One main-loop turn: the platform's tasks, then an idle event.
    void Turn(uint32_t ms = 0)
    {
        scripttest::FakeNow() += ms;
        mPlatform->GetTaskList()->DoAll(TTask::kTaskContextUpdate);
        Tick();
    }
    TWindow* Find(const char* name) { return mScreen->GetChildWindow(name, -1); }
    std::string GetLabelOf(const char* name) { return mScript->GetLabel(name).c_str(); }

    TScratchFolder scratch{"qmscript"};

    scripttest::FakeTimer mTimer;
    TWindowScript* mScript = nullptr;
    lua_State* L = nullptr;
};

} // namespace wstest

#endif
