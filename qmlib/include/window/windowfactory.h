#ifndef QM_WINDOWFACTORY_H
#define QM_WINDOWFACTORY_H

class TWindow;
class TWindowStyle;

// Makes windows from a creation-parameter table; registered by name with
// the window manager, which owns it.
class TWindowFactory {
public:
    virtual ~TWindowFactory() {}
    // A new window owned by the caller, or null.
    virtual TWindow* Create(TWindowStyle* style) = 0;
};

#endif
