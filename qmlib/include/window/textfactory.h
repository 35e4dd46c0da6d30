#ifndef QM_TEXTFACTORY_H
#define QM_TEXTFACTORY_H

#include "window/windowfactory.h"

// "_text": a text window that is not cacheable.
class TTextFactory : public TWindowFactory {
public:
    TWindow* Create(TWindowStyle* style) override;
};

#endif
