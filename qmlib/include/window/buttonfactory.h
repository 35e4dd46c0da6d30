#ifndef QM_BUTTONFACTORY_H
#define QM_BUTTONFACTORY_H

#include "window/windowfactory.h"

// "_button": a TButton of the style's "type" (0 push, 1 toggle, 2 radio).
class TButtonFactory : public TWindowFactory {
public:
    TWindow* Create(TWindowStyle* style) override;
};

#endif
