#ifndef QM_WINDOWSPIDER_H
#define QM_WINDOWSPIDER_H

#include "base/rect.h"

class TWindow;
class TWindowManager;

// A visitor over a window's direct children (TWindow::ForEachChild).
class TWindowSpider {
public:
    virtual ~TWindowSpider() {}
    // True to go on to the next child.
    virtual bool Process(TWindow* window) = 0;
};

// Orphans each child and hands it to the window manager for deletion.
class ChildrenDelete : public TWindowSpider {
public:
    ChildrenDelete(TWindow* parent, TWindowManager* manager) : mParent(parent), mManager(manager) {}
    bool Process(TWindow* child) override;

private:
    TWindow* mParent;
    TWindowManager* mManager;
};

// ANDs the high byte of each window's flags with the mask's high byte; with
// recursive, also the whole subtree.
class TWindowClearFlags : public TWindowSpider {
public:
    TWindowClearFlags(int mask, bool recursive) : mMask(mask), mRecursive(recursive) {}
    bool Process(TWindow* window) override;

private:
    int mMask;
    bool mRecursive;
};

// Pushes a dirty area (in the visited windows' parent's client coordinates,
// null for the whole window) down to the children that overlap it.
class TDirtyChildren : public TWindowSpider {
public:
    explicit TDirtyChildren(TRect* area) : mArea(area), mChanged(false) {}
    bool Process(TWindow* child) override;
    bool Changed() const { return mChanged; }

private:
    TRect* mArea;
    bool mChanged;
};

#endif
