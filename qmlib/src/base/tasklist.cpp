#include "base/tasklist.h"

#include "base/debug.h"

#include <algorithm>
#include <iterator>

TTaskList::TTaskList() : m_iterating(false) {}

TTaskList::~TTaskList()
{
    if (m_iterating)
        WriteDbg("TTaskList destroyed while it runs");
    DestroyAll();
}

bool TTaskList::Queued(const std::vector<TTask*>& queue, TTask* task)
{
    return std::find(queue.begin(), queue.end(), task) != queue.end();
}

void TTaskList::Drop(std::vector<TTask*>& queue, TTask* task)
{
    queue.erase(std::remove(queue.begin(), queue.end(), task), queue.end());
}

bool TTaskList::Contains(TTask* task) const
{
    return std::find(m_tasks.begin(), m_tasks.end(), task) != m_tasks.end();
}

void TTaskList::AdoptTask(TTask* task)
{
    if (!task)
        return;
    if (Contains(task)) {
        // Orphaned earlier in this pass and handed back: it simply stays.
        if (Queued(m_toOrphan, task)) {
            Drop(m_toOrphan, task);
            Drop(m_toDelete, task);
            return;
        }
        WriteDbg("TTaskList::AdoptTask: task adopted twice");
        return;
    }
    m_tasks.push_back(task);
}

bool TTaskList::OrphanTask(TTask* task)
{
    if (!task || !Contains(task))
        return false;
    if (m_iterating) {
        if (!Queued(m_toOrphan, task))
            m_toOrphan.push_back(task);
        // The caller owns it now; a pending destruction must not delete it.
        Drop(m_toDelete, task);
    } else {
        m_tasks.remove(task);
    }
    return true;
}

void TTaskList::DoAll(TTask::ETaskContext context)
{
    if (m_iterating) {
        WriteDbg("TTaskList::DoAll: pass started inside a pass");
        return;
    }
    m_iterating = true;
    for (auto it = m_tasks.begin(); it != m_tasks.end();) {
        // Only the current task is unlinked during the walk, so its successor
        // stays valid; tasks appended meanwhile are reached through it.
        const auto next = std::next(it);
        TTask* task = *it;
        if (!Queued(m_toOrphan, task) && task->Ready(context) && !task->DoTask()) {
            m_tasks.erase(it);
            Drop(m_toDelete, task);
            Drop(m_toOrphan, task);
            delete task;
        }
        it = next;
    }
    m_iterating = false;

    if (!m_toOrphan.empty()) {
        std::vector<TTask*> orphans;
        orphans.swap(m_toOrphan);
        for (TTask* task : orphans)
            m_tasks.remove(task);
    }
    if (!m_toDelete.empty()) {
        // Unlink them all before deleting any: destructors may use the list.
        std::vector<TTask*> doomed;
        doomed.swap(m_toDelete);
        for (TTask* task : doomed)
            m_tasks.remove(task);
        for (TTask* task : doomed)
            delete task;
    }
}

void TTaskList::DestroyAll()
{
    if (m_iterating) {
        for (TTask* task : m_tasks) {
            if (!Queued(m_toOrphan, task))
                m_toOrphan.push_back(task);
            if (!Queued(m_toDelete, task))
                m_toDelete.push_back(task);
        }
        return;
    }
    // Destructors may adopt or orphan tasks; each batch is taken out first.
    while (!m_tasks.empty() || !m_toDelete.empty()) {
        std::list<TTask*> batch;
        batch.swap(m_tasks);
        std::vector<TTask*> doomed;
        doomed.swap(m_toDelete);
        std::vector<TTask*> orphans;
        orphans.swap(m_toOrphan);
        for (TTask* task : batch)
            if (!Queued(orphans, task) && !Queued(doomed, task))
                delete task;
        for (TTask* task : doomed)
            delete task;
    }
    m_toOrphan.clear();
}
