/*
 * Expands QTYPEIMPL_DC for TXSellWindow with TWindow and adds nothing more.
 */
#include "xsellwindow.h"

QTYPEIMPL_DC(TXSellWindow, TWindow)
