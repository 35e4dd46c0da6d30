/*
 * Draws the root window of a screen. Draw settles one area, fills it with the colour if mFill is
 * set, and then copies the manager's render target over it. The order matters, since the fill
 * would otherwise cover the copied picture.
 */
#include "window/screen.h"

#include "base/debug.h"
#include "platform/platform.h"
#include "gl/texture.h"
#include "window/windowmanager.h"

#include <algorithm>

QTYPEIMPL(TScreen, TModalWindow)

TScreen::TScreen() : mFill(false), mColor()
{
    mFlags |= kCacheable | kOpaque;
}

TScreen::~TScreen() {}

void TScreen::Draw()
{
    QM_ASSERT_AT(!GetParent(), "!GetParent()", __FILE__, __LINE__);
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform)
        return;
    TRect area;
    std::vector<TRect>* dirty = GetDirtyRectangles();
    if (!dirty->empty())
        area = dirty->front();
    // Without a usable first dirty rectangle, the area is sized from the viewport.
    if (dirty->empty() || area.Width() == 0 || area.Height() == 0) {
        TRect viewport;
        platform->GetViewport(&viewport);
        area.right = viewport.Width();
        area.bottom = viewport.Height();
    }
    if (mFill) {
        // The fill is clipped to the window, so a dirty area reaching past its edges does not
        // paint outside.
        const int left = std::max(area.left, 0), top = std::max(area.top, 0);
        const int right = std::min(area.right, mRect.right), bottom = std::min(area.bottom, mRect.bottom);
        platform->FillRect(left, top, right, bottom, &mColor, nullptr);
    }
    TWindowManager* manager = TWindowManager::GetInstance();
    if (manager && manager->GetRenderTarget())
        manager->GetRenderTarget()->DrawFast(0, 0, &area, nullptr);
}
