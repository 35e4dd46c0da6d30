#ifndef QM_LAYEREDWINDOW_H
#define QM_LAYEREDWINDOW_H

#include "window/window.h"

#include <list>
#include <vector>

// A window that keeps its children in numbered layers and shows one layer
// at a time. New children go into the current layer (-1: every layer).
class TLayeredWindow : public TWindow {
    QTYPEDEF(TLayeredWindow);

    explicit TLayeredWindow(int layers);
    ~TLayeredWindow() override;

    bool AdoptChild(TWindow* child, bool init) override;
    void OrphanChild(TWindow* child) override;

    void SetCurrentLayer(int layer);
    int GetCurrentLayer() const { return mCurrentLayer; }
    int GetNumberOfLayers() const { return mNumberOfLayers; }
    // The children of a layer, the most recent first; empty for a bad layer.
    const std::list<TWindow*>& GetLayer(int layer) const;

protected:
    int mCurrentLayer;
    int mNumberOfLayers;
    std::vector<std::list<TWindow*>> mLayers;
};

#endif
