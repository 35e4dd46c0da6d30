#ifndef QM_TASKLIST_H
#define QM_TASKLIST_H

#include "base/task.h"

#include <list>
#include <vector>

// Owns tasks and runs them in adoption order. Tasks may adopt, orphan or
// destroy tasks (themselves included) while a pass runs: removals asked for
// during a pass take effect after it.
class TTaskList {
public:
    TTaskList();
    ~TTaskList();

    TTaskList(const TTaskList&) = delete;
    TTaskList& operator=(const TTaskList&) = delete;

    // Appends the task; the list owns it from now on.
    void AdoptTask(TTask* task);
    // Takes the task out without deleting it; false when it is not in the list.
    bool OrphanTask(TTask* task);
    // One pass over the tasks that are ready in the context.
    void DoAll(TTask::ETaskContext context);
    // Deletes every task.
    void DestroyAll();

    bool IsEmpty() const { return m_tasks.empty(); }

private:
    static bool Queued(const std::vector<TTask*>& queue, TTask* task);
    static void Drop(std::vector<TTask*>& queue, TTask* task);
    bool Contains(TTask* task) const;

    bool m_iterating;
    std::list<TTask*> m_tasks;
    std::vector<TTask*> m_toOrphan;
    std::vector<TTask*> m_toDelete;
};

#endif
