#ifndef QM_TASK_H
#define QM_TASK_H

// A unit of periodic work, run by a task list once per pass.
class TTask {
public:
    enum ETaskContext {
        kTaskContextUpdate = 0,  // the update pass
        kTaskContextDraw = 1     // the drawing pass, before the windows draw
    };

    virtual ~TTask();
    // Whether to run in this pass.
    virtual bool Ready(ETaskContext context);
    // Does the work; false asks the list to remove and delete the task.
    virtual bool DoTask() = 0;
};

#endif
