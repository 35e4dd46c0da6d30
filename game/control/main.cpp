// The game's start function: it prepares what the screens need, hands the
// first screen to the scripts and runs the program's event loop.
#include "control/main.h"

#include "control/gameregistration.h"
#include "control/settings.h"

#include "base/debug.h"
#include "base/event.h"
#include "base/message.h"
#include "gl/texture.h"
#include "platform/platform.h"
#include "store/stringtable.h"
#include "text/mvecfont.h"
#include "window/text.h"
#include "window/window.h"
#include "window/windowmanager.h"

#ifndef QM_GAME_KEY
#error "QM_GAME_KEY, the key text of the game's files, comes from the build"
#endif

bool gAllowQuitConfirm = false;
bool gInQuitCofirm = false;

namespace {

const char kMainLoop[] = "scripts/mainloop.lua";
const char kCloseConfirm[] = "scripts/closeconfirm.lua";
const char kFirstScreenName[] = "splashscreen";
const char kArrowCursor[] = "cursor/arrow?colorkeyed";

// Opens the confirmation for a close request; false when the program should
// end instead, because nothing could answer the dialog.
bool ConfirmClose(TWindowManager* manager)
{
    if (!manager->IsFlowRunning()) {
        WriteDbg("Close request while no screen flow runs: quitting");
        return false;
    }
    // The script runs against whatever modal window is on top now, which need not be the first
    // screen.
    if (!manager->RunScript(manager->GetTopModalWindow(), kCloseConfirm)) {
        WriteDbg("Close request: %s did not run; quitting", kCloseConfirm);
        return false;
    }
    // Asked a second time because the script just run may itself have ended the flow.
    if (!manager->IsFlowRunning()) {
        WriteDbg("Close request: the screen flow ended in %s; quitting", kCloseConfirm);
        return false;
    }
    return true;
}

} // namespace

bool InstallScreenSaver()
{
    TPlatform* platform = TPlatform::GetInstance();
    return platform && platform->InstallScreenSaver();
}

void SetVersion()
{
    TPlatform* platform = TPlatform::GetInstance();
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    if (!platform || !top)
        return;
    if (TText* text = TWindow::GetCast<TText>(top->GetChildWindow("version", -1)))
        text->SetText(platform->GetVersion());
}

void AllowQuitCofirm(bool on)
{
    gAllowQuitConfirm = on;
}

void InQuitCofirm(bool on)
{
    gInQuitCofirm = on;
}

// Pause's answer is inverted, so the caller learns whether the clock was running and can tell
// whether it is the one to start it again.
bool QuitConfirmPause(bool pause)
{
    TSettings* settings = TSettings::GetInstance();
    if (!settings)
        return false;
    TClock* clock = settings->GetGameClock();
    if (pause)
        return !clock->Pause();
    clock->Start();
    return true;
}

void Main(TPlatform* platform, const char*)
{
    QmSetLegacyLineSpacing();
    if (TStringTable* strings = platform->GetStringTable())
        platform->SetWindowTitle(strings->GetString("windowtitle").c_str());

    // Creating the settings binds their functions into the window script's Lua state, so this has
    // to come before the main loop script, whose screens may call them.
    TSettings* settings = TSettings::CreateSettings(str(QM_GAME_KEY));
    settings->InitGameToSettings();

    TWindowManager* manager = platform->GetWindowManager();
    RegisterGame(manager);

    if (TWindow* root = manager ? manager->GetTopModalWindow() : nullptr) {
        // Named before the script runs, so the script meets the root under its name from the
        // start.
        root->SetName(kFirstScreenName);
        if (!manager->RunScript(root, kMainLoop))
            WriteDbg("%s did not run: the first screen stays empty", kMainLoop);
        else if (!manager->IsFlowRunning())
            WriteDbg("%s started no screen flow", kMainLoop);
    } else {
        // The event loop below runs without a root screen too, so quit and close requests are
        // still answered.
        WriteDbg("No root screen: %s not run", kMainLoop);
    }

    platform->SetCursor(TTexture::GetSimple(kArrowCursor), TPoint(1, 1));

    TEvent event;
    // The record is reused on each pass, so its point is given a defined value once before the
    // first event.
    event.point = TPoint(0, 0);
    for (;;) {
        platform->GetEvent(&event);
        if (event.type == TEvent::kEventQuit)
            break;
        // While the confirmation is showing, a further close request skips this block and goes on
        // to the window manager like other events.
        if (event.type == TEvent::kEventCloseRequest && !gInQuitCofirm) {
            // Before the scripts allow the confirmation a close request ends
            // the program, through the normal shut-down.
            if (!gAllowQuitConfirm || !manager) {
                WriteDbg("Close request: quitting");
                break;
            }
            // True means only that the dialog is up, not that the player agreed, so the loop
            // carries on.
            if (!ConfirmClose(manager))
                break;
        }
        if (event.type == TEvent::kEventFullscreenChanged)
            settings->UpdateFullScreen();
        // Detail 0 marks a deactivation. TPauseListener answers the posted message with the pause
        // screen when the game's modal window is on top.
        if (event.type == TEvent::kEventActivate && event.detail == 0 && manager)
            manager->PostWindowMessage(new TMessage(TMessage::kPauseGame, str(), nullptr));
        settings->CurrentScreenMetric();
        if (manager)
            manager->HandleEvent(&event);
    }

    // Each way out of the loop is a break, so this runs for a quit and for a close request alike.
    // It cuts the Lua bindings, closes the play log and deletes the preferences and the score
    // object.
    TSettings::DeleteSettings();
}
