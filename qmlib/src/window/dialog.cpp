/*
 * Ties TDialog to its base TModalWindow through QTYPEIMPL.
 */
#include "window/dialog.h"

QTYPEIMPL(TDialog, TModalWindow)
