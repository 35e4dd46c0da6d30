/*
 * Expands QTYPEIMPL for TDialog with TModalWindow and adds nothing more.
 */
#include "dialog.h"

QTYPEIMPL(TDialog, TModalWindow)
