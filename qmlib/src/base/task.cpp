/*
 * Supplies task defaults: an empty destructor and a Ready that accepts any context.
 */
#include "base/task.h"

TTask::~TTask() {}

bool TTask::Ready(ETaskContext)
{
    return true;
}
