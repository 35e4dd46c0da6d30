/*
 * Gives a window its own task list, default focus, closing by message and Enter key handling. A
 * close request arrives as kCloseWindow in OnMessage, which pops the window through the manager.
 * Destruction then posts kModalClosed with the window's id, the message on which the Lua prelude's
 * WaitForCloseMessage ends its wait.
 */
#include "window/modalwindow.h"

#include "window/button.h"
#include "base/debug.h"
#include "base/event.h"
#include "base/message.h"
#include "base/tasklist.h"
#include "window/windowmanager.h"

QTYPEIMPL(TModalWindow, TWindow)

TModalWindow::TModalWindow() : mTasks(new TTaskList), mDefaultFocus(nullptr)
{
    mFlags |= kModal | kTakesFocus;
}

TModalWindow::~TModalWindow()
{
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->PostWindowMessage(new TMessage(TMessage::kModalClosed, GetIdText(), nullptr));
    // The tasks are destroyed through the list before the list itself is deleted.
    mTasks->DestroyAll();
    delete mTasks;
    mTasks = nullptr;
}

void TModalWindow::AdoptTask(TTask* task)
{
    if (task)
        mTasks->AdoptTask(task);
}

bool TModalWindow::OrphanTask(TTask* task)
{
    return mTasks->OrphanTask(task);
}

void TModalWindow::DestroyTasks()
{
    mTasks->DestroyAll();
}

void TModalWindow::DoModalProcess(TTask::ETaskContext context)
{
    mTasks->DoAll(context);
}

void TModalWindow::SetDefaultFocus(TWindow* window)
{
    mDefaultFocus = window;
    TWindowManager* manager = TWindowManager::GetInstance();
    // If this window holds the focus now, it moves on at once; otherwise OnSetFocus passes it on
    // later.
    if (manager && manager->GetFocusWindow() == this) {
        manager->SetFocusWindow(window);
        if (window)
            window->OnSetFocus(this);
    }
}

// Focus given to the modal window is handed to the default window, which is told which window the
// manager had in focus before.
void TModalWindow::OnSetFocus(TWindow*)
{
    if (!mDefaultFocus)
        return;
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindow* previous = manager ? manager->SetFocusWindow(mDefaultFocus) : nullptr;
    mDefaultFocus->OnSetFocus(previous);
}

// True means the message was a close request and is dealt with, even when the window stays open
// because of a wrong name or position.
bool TModalWindow::OnMessage(TMessage* message)
{
    if (!message || message->GetType() != TMessage::kCloseWindow)
        return false;
    const str name = message->GetName();
    const str id = GetIdText();
    if (!(name == id)) {
        WriteDbg("TModalWindow::OnMessage: NOT Closing window because of name mismatch (this window %s != %s)",
                 id.c_str(), name.c_str());
        return true;
    }
    TWindowManager* manager = TWindowManager::GetInstance();
    // Only the top modal window can be popped; a close message for one
    // lower down must not close the one above it.
    if (!manager || manager->GetTopModalWindow() != this) {
        WriteDbg("TModalWindow::OnMessage: NOT Closing window because it is not the top modal window (%s)",
                 name.c_str());
        return true;
    }
    WriteDbg("TModalWindow::OnMessage: Closing window because of kCloseWindow (%s)", name.c_str());
    manager->PopModal();
    return true;
}

bool TModalWindow::OnChar(char c)
{
    if (c != TEvent::kEnter)
        return false;
    TButton* button = TButton::FindDefault(this);
    // A false result may still mean that the button posted its press; the default action is then
    // sent as well.
    if (button && button->DoCommand())
        return true;
    TWindowManager* manager = TWindowManager::GetInstance();
    // The focused window gets the default action, or this window when none has focus.
    TWindow* to = manager && manager->GetFocusWindow() ? manager->GetFocusWindow() : this;
    to->SendWindowMessage(new TMessage(TMessage::kDefaultAction, str(), nullptr));
    return true;
}
