/*
 * Starts the program, runs it through the start callback and takes everything down again.
 * QuillmoreExec finds and enters the resource folder, starts SDL, installs the engine's hooks,
 * builds the platform object and calls start; when start returns, the run is over. The order
 * matters, because the later steps read the hooks that InstallEngineParts puts in TPlatformHooks.
 * Only a missing or unusable resource folder stops the start with exit code 1.
 */
#include "platform/platform.h"

#include "platform/application.h"

#include "platform/datafolders.h"
#include "base/debug.h"
#include "gl/displayhandler.h"
#include "base/event.h"
#include "gl/gldisplayhandler.h"
#include "platform/mainwindow.h"
#include "anim/model.h"
#include "platform/platformdata.h"
#include "platform/platformhooks.h"
#include "sound/soundmanager.h"
#include "text/texthook.h"
#include "gl/texture.h"
#include "window/windowscript.h"
#include "window/windowsystem.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

// Each engine part that the platform object drives (display handler, window
// system, sound, fonts) installs its hook in TPlatformHooks here.
void InstallEngineParts()
{
    TPlatformHooks::sDisplayHandler = TGLDisplayHandler::GetInstance();
    RegisterTextureLoader();
    RegisterModelLoader();
    TPlatformHooks::sWindowSystem = TWindowSystem::GetHook();
    TWindowScript::Install();
    TPlatformHooks::sText = GetEngineTextHook();
    TSoundManager::InstallPlatformHook();
}

} // namespace

void QmInstallFonts()
{
    TPlatformHooks::sText = GetEngineTextHook();
}

void QuillmoreExec(int argc, char** argv, void (*start)(TPlatform*, const char*), bool)
{
    // Linux has no minimum system version to check.
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    // Without its resources the program cannot run: say so and end.
    const std::string executable = DataFolders::ExecutablePath();
    // Filled only when the search fails; it already names the folder tried and the variable to
    // set.
    std::string problem;
    const std::string resources = DataFolders::FindResourceFolder(
        TApplication::Environment("RESOURCES"), executable, TApplication::EnvironmentName("RESOURCES"), &problem);
    if (resources.empty()) {
        std::fprintf(stderr, "%s: cannot start: %s\n", TApplication::Name(), problem.c_str());
        std::exit(1);
    }
    // From here on relative paths start at the resource folder.
    if (chdir(resources.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot start: cannot enter the resource folder %s: %s\n", TApplication::Name(),
                     resources.c_str(), std::strerror(errno));
        std::exit(1);
    }

    // Our own SIGINT and SIGTERM handlers end the event pump.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Video is left out here; TMainWindow::Create starts it when a window is first wanted. A
    // failure is logged and the start goes on.
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        WriteDbg("SDL: %s", SDL_GetError());
    struct sigaction oldInt, oldTerm;
    // The old handlers are read before ours replace them, so that they can be put back at the end.
    sigaction(SIGINT, nullptr, &oldInt);
    sigaction(SIGTERM, nullptr, &oldTerm);
    InstallQuitSignals();

    InstallEngineParts();
    TPlatformData* data = new TPlatformData;
    data->SetResourceFolder(resources.c_str());
    TPlatform* platform = new TPlatform(data);

    data->mStart = start;
    std::string commandLine;
    // Each argument is followed by a space, the last one too: "prog" and "-x" give "prog -x ". A
    // null entry adds only its space.
    for (int i = 0; argv && i < argc; ++i) {
        if (argv[i])
            commandLine += argv[i];
        commandLine += ' ';
    }
    data->mCommandLine = str(commandLine.c_str(), static_cast<int>(commandLine.size()));

    if (TPlatformHooks::sDisplayHandler)
        TPlatformHooks::sDisplayHandler->RebuildDisplay();
    // No window may exist yet; the wish is remembered and applied when one is created.
    TMainWindow::HideSystemCursor();

    // The first event is an idle record.
    data->mEvents.push_back(TEvent());

    // An existing sound manager is kept, and without a sound hook none is made.
    if (!data->mSoundManager && TPlatformHooks::sSound)
        data->mSoundManager = TPlatformHooks::sSound->CreateSoundManager();
    if (TPlatformHooks::sDisplayHandler)
        platform->SetDisplayHandler(TPlatformHooks::sDisplayHandler);

    if (start)
        start(platform, data->mCommandLine.c_str());

    // The platform goes while SDL is still up, and the old signal handlers return last.
    delete platform;
    SDL_Quit();
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
}

void TPlatform::OpenBrowser(const char* address)
{
    // SDL starts the desktop's opener directly, without a shell.
    if (address && address[0] && SDL_OpenURL(address) != 0)
        WriteDbg("Cannot open %s: %s", address, SDL_GetError());
}
