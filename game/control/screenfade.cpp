/*
 * Creates the fade window fully clear, with a fade of 0.
 */
#include "control/screenfade.h"

QTYPEIMPL_DC(TScreenFade, TWindow)

TScreenFade::TScreenFade() : mFade(0) {}

TScreenFade::~TScreenFade() {}
