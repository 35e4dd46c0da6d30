/*
 * Lets the window manager build text entries by name from style tables.
 */
#ifndef QM_TEXTEDITFACTORY_H
#define QM_TEXTEDITFACTORY_H

#include "window/windowfactory.h"

// "_textedit": a text entry.
class TTextEditFactory : public TWindowFactory {
public:
    TWindow* Create(TWindowStyle* style) override;
};

#endif
