#ifndef QM_MODALWINDOW_H
#define QM_MODALWINDOW_H

#include "base/task.h"
#include "window/window.h"

class TTaskList;

// A window that ends the travel of events and messages, with its own task
// list that runs only while it is on top of the modal stack. It closes on a
// close message that carries its id text, posts a closed message with it
// when it is destroyed, presses its default button on Enter and hands the
// focus on to its default-focus window.
class TModalWindow : public TWindow {
    QTYPEDEF(TModalWindow);

    TModalWindow();
    ~TModalWindow() override;

    void AdoptTask(TTask* task);
    bool OrphanTask(TTask* task);
    void DestroyTasks();
    void DoModalProcess(TTask::ETaskContext context);
    TTaskList* GetTaskList() const { return mTasks; }

    void SetDefaultFocus(TWindow* window);
    TWindow* GetDefaultFocus() const { return mDefaultFocus; }

    void OnSetFocus(TWindow* previous) override;
    bool OnMessage(TMessage* message) override;
    bool OnChar(char c) override;

private:
    TTaskList* mTasks;
    TWindow* mDefaultFocus;
};

#endif
