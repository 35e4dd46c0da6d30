#include "levelover.h"

QTYPEIMPL_DC(TLevelOver, TWindow)
