/*
 * Runs the real settings, prefs, string table and Lua window script against a scratch folder, so
 * that tests can check what is stored and what scripts see. SetUp leads the data folder and the
 * working directory into that folder and builds the platform; a test then calls Make, and TearDown
 * undoes it all. Tests can also go round the settings object: Seed and Stored work on the store,
 * RunLua and Global on the script. Seed writes with a store of its own, so it belongs before Make.
 * Environment, working directory, timer and settings instance belong to the whole process, so
 * tests can't overlap within it.
 */
#ifndef GAME_TESTS_SETTINGSFIXTURE_H
#define GAME_TESTS_SETTINGSFIXTURE_H

// The settings object on a platform without a display: a scratch user data
// folder and resource folder (the working directory, as in the game), the
// real window script, a sound manager without a device and a platform timer
// that moves only when a test moves it.

#include "control/settings.h"

#include "platform/application.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "platform/platformhooks.h"
#include "script/script.h"
#include "sound/soundmanager.h"
#include "store/prefs.h"
#include "store/stringtable.h"
#include "support/manualaudiobackend.h"
#include "window/iwindowscript.h"
#include "window/windowmanager.h"
#include "window/windowscript.h"
#include "window/windowsystem.h"

#include "lauxlib.h"
#include "lua.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace settingstest {

namespace fs = std::filesystem;

// A static inside an inline function is one variable for the whole program, so each test file that
// includes this header sees the same time.
inline uint32_t& Now()
{
    static uint32_t now = 5000;
    return now;
}
inline uint32_t FakeTimer()
{
    return Now();
}

// A file that can't be opened reads as empty text, without an error.
inline std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteText(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A string table in the spreadsheet form the engine reads.
inline std::string StringTable(const std::map<std::string, std::string>& rows)
{
    // Keys and values go in without escaping, so they must not contain characters such as & or <.
    std::string text = "<?xml version=\"1.0\"?>\n<Workbook><Worksheet><Table>\n";
    for (const auto& row : rows)
        text += "<Row><Cell><Data>" + row.first + "</Data></Cell><Cell><Data>" + row.second +
                "</Data></Cell></Row>\n";
    return text + "</Table></Worksheet></Workbook>\n";
}

// A newline at the end adds no empty last line, so the size of the result is the number of lines
// logged.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline bool HasLine(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}

class SettingsTest : public ::testing::Test {
protected:
    // Make, Restart and Seed share this default, so that they open the store with the same key.
    static constexpr const char* kKey = "c2V0dGluZ3MgdGVzdCBrZXkgdGV4dA==";

    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be an array that can
        // be changed.
        char pattern[] = "/tmp/fhsettingsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mRoot = pattern;
        mOldCwd = fs::current_path();
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // Remembered apart from the value, because a variable that is not set and one that is
        // empty have to be restored differently.
        mHadXdg = xdg != nullptr;
        if (xdg)
            mOldXdg = xdg;
        setenv("XDG_DATA_HOME", (mRoot / "data").c_str(), 1);
        fs::create_directories(mRoot / "res/assets");
        // Resource paths such as assets/strings.xml are relative, so the directory changes before
        // the platform is built.
        fs::current_path(mRoot / "res");
        WriteText(mRoot / "res/assets/install.txt", "settings-test");
        // The platform does not exist yet, so this call only writes the file. Later calls load the
        // table as well.
        WriteStrings({{"metrics", "0"}, {"highscoremode", "2"}});

        TApplication::Set("fernhollow", QM_APP_VERSION);
        TPlatformHooks::sWindowSystem = TWindowSystem::GetHook();
        TWindowScript::Install();
        // The time outlives a single test, so each one sets it back to the same start.
        Now() = 5000;
        TPlatform::SetTimerSource(FakeTimer);
        mData = new TPlatformData;
        mPlatform = new TPlatform(mData);
        mSound = new TSoundManager(new TManualAudioBackend);
        // The settings reach the sound manager through the platform, so tests can read the
        // resulting volumes from mSound.
        mData->mSoundManager = mSound;
    }
    void TearDown() override
    {
        // The settings object goes first, while the platform and the sound manager it works with
        // still exist.
        TSettings::DeleteSettings();
        TPrefs::SetBeforeRenameHook(nullptr);
        // Cleared before the delete, so the platform data never points at a dead sound manager.
        mData->mSoundManager = nullptr;
        delete mSound;
        delete mPlatform;
        TPlatform::SetTimerSource(nullptr);
        if (mHadXdg)
            setenv("XDG_DATA_HOME", mOldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        // The overloads that take an error code don't throw, so clean-up goes on even if a test
        // never made the data folder.
        std::error_code ec;
        fs::current_path(mOldCwd, ec);
        // A test may have taken away write access, which would keep remove_all from emptying the
        // folder.
        fs::permissions(DataFolder(), fs::perms::owner_all, ec);
        fs::remove_all(mRoot, ec);
    }

    // Replaces the string table and loads it.
    void WriteStrings(const std::map<std::string, std::string>& rows)
    {
        WriteText(mRoot / "res/assets/strings.xml", StringTable(rows));
        if (mPlatform)
            mPlatform->GetStringTable()->LoadStringTable("assets/strings.xml");
    }

    // Callers don't own the result: DeleteSettings or the next Make ends its life.
    TSettings* Make(const char* key = kKey) { return TSettings::CreateSettings(str(key)); }
    // The next run of the game on the same files.
    TSettings* Restart(const char* key = kKey)
    {
        TSettings::DeleteSettings();
        return Make(key);
    }

    fs::path DataFolder() const { return mRoot / "data/fernhollow"; }
    fs::path PrefsFile() const { return DataFolder() / "prefs.dat"; }
    fs::path PlayLog() const { return DataFolder() / "metrics.txt"; }
    fs::path Resources() const { return mRoot / "res"; }

    // A profile's (or, with -1, the global) stored value.
    std::string Stored(const char* key, int user)
    {
        // A missing key and an empty value both read as "". Needs a live settings object.
        return TSettings::GetInstance()->GetPrefs()->GetStr(key, "", user).c_str();
    }
    // A store written directly, as an earlier run would have left it.
    void Seed(const std::vector<std::map<std::string, std::string>>& users, int current,
              const char* key = kKey)
    {
        // This store is gone when Seed returns, before the test opens the file through Make.
        TPrefs prefs(str(key), true);
        for (size_t u = 0; u < users.size(); ++u)
            for (const auto& kv : users[u])
                prefs.SetStr(kv.first.c_str(), kv.second.c_str(), static_cast<int>(u), false);
        prefs.SetInt("curuser", current, -1, true);
    }

    lua_State* Lua() const
    {
        return mPlatform->GetWindowManager()->GetScript()->GetScriptHost()->GetState();
    }
    // Runs Lua text; the error text, empty on success.
    std::string RunLua(const std::string& text)
    {
        lua_State* L = Lua();
        // Loading or running may leave an error message on the stack. Restoring the height
        // afterwards keeps repeated calls from filling it up.
        const int top = lua_gettop(L);
        std::string error;
        // If the text does not compile, the call is skipped. Either failure leaves its message on
        // top of the stack.
        if (luaL_loadbuffer(L, text.c_str(), text.size(), "test") != 0 || lua_pcall(L, 0, 0, 0) != 0)
            error = lua_isstring(L, -1) ? lua_tostring(L, -1) : "error";
        lua_settop(L, top);
        return error;
    }
    // A global of the window script as text.
    std::string Global(const char* name)
    {
        lua_State* L = Lua();
        lua_pushstring(L, name);
        lua_gettable(L, LUA_GLOBALSINDEX);
        std::string text;
        // lua_isstring also accepts numbers, so the number 1 comes back as "1". A table or another
        // type not tested for gives empty text.
        if (lua_isboolean(L, -1))
            text = lua_toboolean(L, -1) ? "true" : "false";
        else if (lua_isnil(L, -1))
            text = "nil";
        else if (lua_isfunction(L, -1))
            text = "function";
        else if (lua_isstring(L, -1))
            text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    fs::path mRoot;
    fs::path mOldCwd;
    std::string mOldXdg;
    bool mHadXdg = false;
    TPlatformData* mData = nullptr;
    TPlatform* mPlatform = nullptr;
    TSoundManager* mSound = nullptr;
};

} // namespace settingstest

#endif
