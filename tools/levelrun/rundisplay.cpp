/*
 * Keeps a stack of viewports for a display that draws nothing. GetViewport reads the top entry,
 * and SetDisplay drops the whole stack for one entry of the new size.
 */
#include "rundisplay.h"

#include "runtexturedata.h"

TRunDisplay::TRunDisplay() : mViewports(1, TRect(0, 0, 800, 600)) {}

void TRunDisplay::SetDisplay(int width, int height, bool, bool, bool, bool)
{
    mViewports.assign(1, TRect(0, 0, width, height));
}

void TRunDisplay::GetViewport(int* left, int* top, int* right, int* bottom)
{
    const TRect& r = mViewports.back();
    *left = r.left;
    *top = r.top;
    *right = r.right;
    *bottom = r.bottom;
}

void TRunDisplay::PushViewport(int left, int top, int right, int bottom)
{
    mViewports.push_back(TRect(left, top, right, bottom));
}

void TRunDisplay::PopViewport()
{
    // The last entry stays, because GetViewport calls back(), which needs a non-empty vector.
    if (mViewports.size() > 1)
        mViewports.pop_back();
}

TTextureData* TRunDisplay::NewTextureData()
{
    return new TRunTextureData;
}
