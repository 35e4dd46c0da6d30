#ifndef QM_XSELLWINDOW_H
#define QM_XSELLWINDOW_H

#include "window/window.h"

// The cross-promotion window of the main menu, created by dialog scripts by
// the type name "XSellWindow". The front-end screens give it its content.
class TXSellWindow : public TWindow {
    QTYPEDEF_DC(TXSellWindow);
};

QTYPEDECL_DC(TXSellWindow);

#endif
