#ifndef QM_WINDOWANIM_H
#define QM_WINDOWANIM_H

#include "base/animtask.h"

class TWindow;

// A window's own animation task: calls the window's OnTaskAnimate every
// period, in the task list of the window's modal window.
class TWindowAnim : public TAnimTask {
public:
    explicit TWindowAnim(TWindow* window);
    ~TWindowAnim() override;
    // The window's answer; false (ending the task) once the window is gone.
    bool Animate() override;
    TWindow* GetWindow() const { return mWindow; }

private:
    friend class TWindow;
    TWindow* mWindow;
    bool mAdopted;  // a task list owns it; else the window does
};

#endif
