/*
 * Turns the pause message into a pause screen. The listener climbs from the game window's parent
 * to the nearest modal window and compares that with the manager's top one before it asks the
 * game.
 */
#include "control/pauselistener.h"

#include "control/game.h"

#include "base/message.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

bool TPauseListener::OnMessage(TMessage* message)
{
    if (!message || message->GetType() != TMessage::kPauseGame || !mGame)
        return false;
    TModalWindow* modal = nullptr;
    for (TWindow* w = mGame->GetParent(); w && !modal; w = w->GetParent())
        modal = w->GetCast<TModalWindow>();
    // A window taken out of its modal window has none.
    TWindowManager* manager = TWindowManager::GetInstance();
    if (!modal || !manager || manager->GetTopModalWindow() != modal)
        return false;
    return mGame->OpenPauseScreen();
}
