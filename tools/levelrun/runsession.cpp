/*
 * Builds one headless game run on top of a platform that is created once and kept for the whole
 * process. Open loads the fixture level, makes or reuses the platform, moves to the resource
 * folder, wires sound, windows, script and settings into the platform's shared data, and then runs
 * the game screen and applies the level to it. After that the caller drives everything: each Loop
 * moves the clock and runs one turn, while Send feeds input in between. Close takes the session's
 * objects out of the platform again so that another Open can follow.
 */
#include "runsession.h"

#include "common/pngwriter.h"

#include "fixturelevel.h"
#include "rundisplay.h"
#include "silentaudio.h"

#include "control/game.h"
#include "control/gamedata.h"
#include "control/gameregistration.h"
#include "control/settings.h"

#include "base/event.h"
#include "base/tasklist.h"
#include "gl/gldisplayhandler.h"
#include "platform/application.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "sound/soundmanager.h"
#include "store/stringtable.h"
#include "window/modalwindow.h"
#include "window/screen.h"
#include "window/windowmanager.h"
#include "window/windowscript.h"


#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// Milliseconds, shared by all sessions. Only Open and Loop change it, so time stands still between
// turns however long the real work takes.
uint32_t gNow = 1000;

// The process's platform, its display and its scratch data folder.
struct TProcess {
    TPlatform* platform = nullptr;
    bool gl = false;
    fs::path scratch;
    TRunDisplay nullDisplay;

    ~TProcess()
    {
        std::error_code ec;
        if (!scratch.empty())
            fs::remove_all(scratch, ec);
    }
};

// Built on first use and destroyed at process exit, which is when the scratch folder is deleted.
TProcess& Process()
{
    static TProcess process;
    return process;
}

bool MakePlatform(bool gl, std::string* error)
{
    TProcess& p = Process();
    // A later session reuses the platform, so it must ask for the same display as the first one.
    if (p.platform) {
        if (p.gl != gl) {
            *error = "this process already runs levels on the other display";
            return false;
        }
        return true;
    }
    std::random_device random;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // create_directory returns false for a name that already exists, so a folder is adopted only
    // if this call made it; otherwise the next stamp is tried, up to 100 times.
    for (int i = 0; i < 100 && p.scratch.empty(); ++i) {
        const fs::path candidate =
            fs::temp_directory_path() / ("levelrun-" + std::to_string(random()) + "-" + std::to_string(stamp + i));
        std::error_code ec;
        if (fs::create_directory(candidate, ec))
            p.scratch = candidate;
    }
    if (p.scratch.empty()) {
        *error = "cannot make a scratch data folder";
        return false;
    }
    // The player's own files are never touched: the user data folder is the
    // scratch one.
    setenv("XDG_DATA_HOME", p.scratch.c_str(), 1);
    // The final 0 keeps a driver already set in the environment, whereas the data folder above is
    // always replaced.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
#ifdef LEVELRUN_VERSION
    TApplication::Set("fernhollow", LEVELRUN_VERSION);
#else
    TApplication::Set("fernhollow", nullptr);
#endif
    p.gl = gl;
    QmInstallFonts();
    p.platform = new TPlatform(new TPlatformData);
    if (gl)
        p.platform->SetDisplayHandler(TGLDisplayHandler::GetInstance());
    else
        p.platform->SetDisplayHandler(&p.nullDisplay);
    p.platform->SetDisplay(800, 600, false);
    if (gl && !TGLDisplayHandler::GetInstance()->HasContext()) {
        *error = "no GL context (is the offscreen video driver there?)";
        return false;
    }
    return true;
}

} // namespace

uint32_t TRunSession::Clock()
{
    return gNow;
}

bool TRunSession::Open(const TRunOptions& options, std::string* error)
{
    // Reopening ends the previous run first. The level is read before the working folder changes,
    // so a relative level path is resolved from the caller's folder.
    Close();
    TFixtureLevel level;
    if (!level.Load(options.level, error))
        return false;
    if (!MakePlatform(options.gl, error))
        return false;
    mGL = options.gl;
    TPlatform* platform = Process().platform;

    std::error_code ec;
    mOldCwd = fs::current_path(ec).string();
    fs::path resources = options.resources;
    // The option wins, then the environment, then the built-in source folder; with none of them
    // the current folder is used.
    if (resources.empty() && TApplication::Environment("RESOURCES"))
        resources = TApplication::Environment("RESOURCES");
#ifdef LEVELRUN_SOURCE_DIR
    if (resources.empty())
        resources = LEVELRUN_SOURCE_DIR;
#endif
    if (!resources.empty()) {
        fs::current_path(resources, ec);
        if (ec) {
            *error = "cannot use the resource folder " + resources.string();
            return false;
        }
    }
    // Close does nothing until mOpen is set, so this failure has to restore the working folder
    // itself.
    if (platform->TranslateResource("scripts/game.lua").length() == 0) {
        *error = "no game screen in the resource folder " + fs::current_path(ec).string();
        fs::current_path(mOldCwd, ec);
        return false;
    }

    // Seed, clock and tick count are all reset, so a run does not inherit them from the one
    // before.
    std::srand(options.seed);
    gNow = 1000;
    mTicks = 0;
    TPlatform::SetTimerSource(&TRunSession::Clock);

    TPlatformData* data = platform->GetPlatformData();
    mSound = new TSoundManager(new TSilentAudio);
    mSound->Init();
    data->mSoundManager = mSound;
    mManager = new TWindowManager;
    data->mWindowManager = mManager;
    mScreen = new TScreen;
    mManager->SetScreen(mScreen);
    platform->GetStringTable()->LoadStringTable("assets/strings.xml");
    mScript = new TWindowScript(nullptr);
    mManager->AttachWindowScript(mScript);
    mManager->EnableStringTable(true);
    // From here on a failure can call Close to undo the setup.
    mOpen = true;

    // A screen flow that only waits, so that the dialogs' commands run.
    const fs::path flow = Process().scratch / "flow.lua";
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before RunScript reads it.
    std::ofstream(flow) << "return function() while true do WaitForMessage() end end\n";
    if (!mScript->RunScript(flow.c_str())) {
        *error = "the waiting screen flow does not run";
        Close();
        return false;
    }

    char folder[TPlatformData::kPathSize];
    platform->GetDataDirectory(folder, false);
    // The scratch folder outlasts a session, so preferences left by an earlier one are removed
    // before settings are created.
    fs::remove(fs::path(folder) / "prefs.dat", ec);
    TSettings* settings = TSettings::CreateSettings("");
    if (!settings) {
        *error = "no settings";
        Close();
        return false;
    }
    RegisterGame(mManager);
    settings->SetCurrentGameMode(TSettings::kCareerMode);
    settings->SetCurrentRestaurant(level.GetRestaurant());
    settings->SetCurrentLevel(level.GetLevel());

    TModalWindow* modal = new TModalWindow;
    mManager->PushModal(modal);
    modal->SetName("scripts/game.lua");
    mManager->RunScript(modal, "scripts/game.lua");
    // Game looks the window up on the screen, so null here means the script put no such window
    // there.
    if (!Game()) {
        *error = "the game screen has no game window";
        Close();
        return false;
    }
    level.Apply(Game());
    return true;
}

void TRunSession::Close()
{
    // Makes repeated calls harmless: Open, its failure paths and the destructor all come through
    // here.
    if (!mOpen)
        return;
    mOpen = false;
    TPlatform* platform = Process().platform;
    TPlatformData* data = platform->GetPlatformData();
    delete mManager;
    mManager = nullptr;
    mScreen = nullptr;
    data->mWindowManager = nullptr;
    if (mScript) {
        // The platform outlives the session, so the script is detached from it before being
        // deleted.
        platform->OrphanTask(mScript);
        delete mScript;
        mScript = nullptr;
    }
    TSettings::DeleteSettings();
    // The shared pointer is cleared first, so the platform data never refers to a deleted sound
    // manager.
    data->mSoundManager = nullptr;
    delete mSound;
    mSound = nullptr;
    TPlatform::SetTimerSource(nullptr);
    std::error_code ec;
    if (!mOldCwd.empty())
        fs::current_path(mOldCwd, ec);
}

void TRunSession::Loop()
{
    if (!mOpen)
        return;
    // Time moves before any work, so tasks and tick see the same new value. The first turn runs at
    // 1016; after 100 turns the clock is 2600 and Seconds gives 1.6.
    gNow += 16;
    Process().platform->GetTaskList()->DoAll(TTask::kTaskContextUpdate);
    TEvent tick(TEvent::kEventIdle, 0, TPoint(0, 0), 0);
    mManager->HandleEvent(&tick);
    ++mTicks;
}

void TRunSession::Send(const TEvent& event)
{
    if (!mOpen)
        return;
    // HandleEvent takes a non-const pointer; the copy leaves the caller's event unchanged.
    TEvent copy = event;
    mManager->HandleEvent(&copy);
}

TGame* TRunSession::Game() const
{
    // Looked up on every call instead of cached, and null while no session is open.
    return mScreen ? TWindow::GetCast<TGame>(mScreen->GetChildWindow("gamewindow", -1)) : nullptr;
}

TGameData* TRunSession::Data() const
{
    TGame* game = Game();
    return game ? game->GetGameData() : nullptr;
}

TWindow* TRunSession::FindWindow(const char* name) const
{
    TWindow* w = mScreen ? mScreen->GetChildWindow(name, -1) : nullptr;
    // A hidden window counts as not found.
    return w && w->IsVisible() ? w : nullptr;
}

std::string TRunSession::TopModalName() const
{
    TWindow* top = mManager ? mManager->GetTopModalWindow() : nullptr;
    // An empty result means either no modal window or one without a name.
    return top ? top->GetName().c_str() : "";
}

bool TRunSession::Screenshot(const std::string& path, std::string* error) const
{
    if (!mGL) {
        *error = "screenshots need the GL display";
        return false;
    }
    std::vector<uint32_t> pixels;
    // The size check guarantees a full frame, so the loop below fills exactly 800 * 600 * 3 =
    // 1440000 bytes.
    if (!TGLDisplayHandler::GetInstance()->ReadPixels(TRect(0, 0, 800, 600), &pixels, TGLDisplayHandler::kFrameShown) ||
        pixels.size() != 800u * 600u) {
        *error = "the frame cannot be read";
        return false;
    }
    TPngSpec spec;
    spec.width = 800;
    spec.height = 600;
    spec.rows.reserve(800u * 600u * 3u);
    // Pixels are packed with red above green above blue, and the top byte is dropped: 0xFFFF8000
    // becomes 255, 128, 0.
    for (const uint32_t p : pixels) {
        spec.rows.push_back((p >> 16) & 0xFF);
        spec.rows.push_back((p >> 8) & 0xFF);
        spec.rows.push_back(p & 0xFF);
    }
    if (!WritePng(path, spec)) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}
