/*
 * Keeps several lists of child windows and shows one list at a time. The current layer has two
 * roles: it receives newly adopted children, and it decides which children are visible. The base
 * class holds every child once, while the layers only refer to them, so OrphanChild must clear
 * both.
 */
#include "window/layeredwindow.h"

#include "base/debug.h"
#include "window/windowspider.h"

#include <algorithm>

QTYPEIMPL(TLayeredWindow, TWindow)

TLayeredWindow::TLayeredWindow(int layers)
    : mCurrentLayer(0), mNumberOfLayers(layers > 0 ? layers : 0), mLayers(static_cast<size_t>(mNumberOfLayers))
{
}

TLayeredWindow::~TLayeredWindow() {}

bool TLayeredWindow::AdoptChild(TWindow* child, bool init)
{
    if (!TWindow::AdoptChild(child, init))
        return false;
    // Layer -1 stands for all layers, so the child joins each list and stays visible on every
    // switch.
    if (mCurrentLayer == -1) {
        for (auto& layer : mLayers)
            layer.push_front(child);
    } else if (mCurrentLayer >= 0 && mCurrentLayer < mNumberOfLayers) {
        mLayers[static_cast<size_t>(mCurrentLayer)].push_front(child);
    }
    return true;
}

void TLayeredWindow::OrphanChild(TWindow* child)
{
    TWindow::OrphanChild(child);
    for (auto& layer : mLayers) {
        auto found = std::find(layer.begin(), layer.end(), child);
        if (found != layer.end())
            layer.erase(found);
    }
}

const std::list<TWindow*>& TLayeredWindow::GetLayer(int layer) const
{
    // A static empty list keeps the returned reference valid for a layer number out of range.
    static const std::list<TWindow*> none;
    if (layer < 0 || layer >= mNumberOfLayers)
        return none;
    return mLayers[static_cast<size_t>(layer)];
}

void TLayeredWindow::SetCurrentLayer(int layer)
{
    QM_ASSERT_AT(layer < mNumberOfLayers, "layer<mNumberOfLayers", __FILE__, __LINE__);
    if (layer >= mNumberOfLayers)
        return;
    if (layer < -1) {
        WriteDbg("TLayeredWindow::SetCurrentLayer: no layer %d", layer);
        return;
    }
    if (layer == mCurrentLayer)
        return;
    mCurrentLayer = layer;
    // All children are hidden before the chosen ones are shown, because a child may belong to
    // several layers.
    TWindowClearFlags hide(~kVisible, false);
    ForEachChild(&hide, false);
    // Layer -1 has no list of its own, so layer 0 is shown while new children go to all layers.
    const int shown = layer == -1 ? 0 : layer;
    if (shown < mNumberOfLayers)
        for (TWindow* child : mLayers[static_cast<size_t>(shown)])
            child->mFlags |= kVisible;
    InvalidateRect(nullptr);
}
