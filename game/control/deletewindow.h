#ifndef GAME_DELETEWINDOW_H
#define GAME_DELETEWINDOW_H

class TWindow;

// Takes the window out of its parent and deletes it; a null window or one
// without a parent is left alone.
void DeleteWindow(TWindow* window);

#endif
