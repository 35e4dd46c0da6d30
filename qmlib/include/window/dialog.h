#ifndef QM_DIALOG_H
#define QM_DIALOG_H

#include "window/modalwindow.h"

// A class identity of the window system for dialogs; nothing creates one.
class TDialog : public TModalWindow {
    QTYPEDEF(TDialog);
};

#endif
