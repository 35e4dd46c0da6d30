/*
 * Expands the type implementation macro for TXSellWindow, with TWindow as second argument.
 */
#include "window/xsellwindow.h"

QTYPEIMPL_DC(TXSellWindow, TWindow)
