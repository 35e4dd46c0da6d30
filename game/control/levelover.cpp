/*
 * Completes the type macros begun in the header, naming TWindow as TLevelOver's base.
 */
#include "control/levelover.h"

QTYPEIMPL_DC(TLevelOver, TWindow)
