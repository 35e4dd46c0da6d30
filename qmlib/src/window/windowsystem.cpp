/*
 * Creates the window manager for the platform side and equips it with a script and a root screen.
 * The script comes from a maker function held for the whole process, so SetScriptMaker has to run
 * before AttachWindowScript.
 */
#include "window/windowsystem.h"

#include "window/iwindowscript.h"
#include "window/screen.h"
#include "window/windowmanager.h"

namespace {

IWindowScript* (*gScriptMaker)() = nullptr;

} // namespace

TWindowSystem* TWindowSystem::GetHook()
{
    static TWindowSystem hook;
    return &hook;
}

void TWindowSystem::SetScriptMaker(IWindowScript* (*maker)())
{
    gScriptMaker = maker;
}

TWindowManager* TWindowSystem::CreateWindowManager()
{
    return new TWindowManager;
}

void TWindowSystem::DeleteWindowManager(TWindowManager* manager)
{
    delete manager;
}

void TWindowSystem::AttachWindowScript(TWindowManager* manager)
{
    // A manager that already has a script keeps it, so a repeated call makes no second one.
    if (!manager || !gScriptMaker || manager->GetScript())
        return;
    if (IWindowScript* script = gScriptMaker())
        manager->AttachWindowScript(script);
}

void TWindowSystem::EnableStringTable(TWindowManager* manager, bool on)
{
    if (manager && manager->GetScript())
        manager->EnableStringTable(on);
}

void TWindowSystem::EnsureScreen(TWindowManager* manager, int width, int height)
{
    if (!manager || manager->GetScreen())
        return;
    TScreen* screen = new TScreen;
    manager->SetScreen(screen);
    // The given size is a fallback, used when either dimension is zero after SetScreen.
    if (screen->GetWindowWidth() == 0 || screen->GetWindowHeight() == 0)
        screen->SetWindowSize(width, height);
}
