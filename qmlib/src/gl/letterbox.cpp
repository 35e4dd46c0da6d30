/*
 * Fits a frame into an area at its own aspect ratio, centred, and converts points between the two.
 * The constructor fixes the rectangle that both conversions read.
 */
#include "gl/letterbox.h"

#include <cmath>

TLetterbox::TLetterbox(int areaWidth, int areaHeight, int frameWidth, int frameHeight)
    : mX(0), mY(0), mWidth(frameWidth), mHeight(frameHeight), mFrameWidth(frameWidth), mFrameHeight(frameHeight)
{
    if (areaWidth <= 0 || areaHeight <= 0 || frameWidth <= 0 || frameHeight <= 0) {
        // Zero marks an unusable fit: both conversions test it and return the point unchanged.
        mFrameWidth = mFrameHeight = 0;
        return;
    }
    // Compare areaWidth / frameWidth with areaHeight / frameHeight exactly.
    const long long byWidth = static_cast<long long>(areaWidth) * frameHeight;
    const long long byHeight = static_cast<long long>(areaHeight) * frameWidth;
    // An 800x600 area and a 1920x1080 frame compare 864000 with 1152000, so width fills, height is
    // 450 and mY is 75.
    if (byWidth <= byHeight) {
        mWidth = areaWidth;
        mHeight = static_cast<int>(byWidth / frameWidth);
    } else {
        mHeight = areaHeight;
        mWidth = static_cast<int>(byHeight / frameHeight);
    }
    mX = (areaWidth - mWidth) / 2;
    mY = (areaHeight - mHeight) / 2;
}

TPoint TLetterbox::ToFrame(TPoint area) const
{
    if (mFrameWidth == 0)
        return area;
    const double x = (area.x - mX) * static_cast<double>(mFrameWidth) / mWidth;
    const double y = (area.y - mY) * static_cast<double>(mFrameHeight) / mHeight;
    // Floor keeps points just left of or above the picture negative: -0.5 becomes -1, not 0.
    return TPoint(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

TPoint TLetterbox::ToArea(TPoint frame) const
{
    if (mFrameWidth == 0)
        return frame;
    const double x = mX + frame.x * static_cast<double>(mWidth) / mFrameWidth;
    const double y = mY + frame.y * static_cast<double>(mHeight) / mFrameHeight;
    return TPoint(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}
