/*
 * Unhooks a window before freeing it, so its parent keeps no dangling child.
 */
#include "control/deletewindow.h"

#include "window/window.h"

void DeleteWindow(TWindow* window)
{
    if (!window || !window->GetParent())
        return;
    window->GetParent()->OrphanChild(window);
    delete window;
}
