#ifndef QM_LETTERBOX_H
#define QM_LETTERBOX_H

#include "base/point.h"

// Where a frame of a fixed size appears when shown scaled in a larger or
// smaller area: as large as fits, aspect ratio kept, centred, the rest bars.
// Used both to present the drawn frame and to map mouse positions back into
// the frame's coordinates.
class TLetterbox {
public:
    // An empty frame or area gives the identity placement.
    TLetterbox(int areaWidth, int areaHeight, int frameWidth, int frameHeight);

    // The frame's rectangle in the area.
    int X() const { return mX; }
    int Y() const { return mY; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // A point of the area in frame coordinates (rounded toward minus
    // infinity); points on the bars land outside the frame.
    TPoint ToFrame(TPoint area) const;
    // A frame point in area coordinates.
    TPoint ToArea(TPoint frame) const;

private:
    int mX, mY, mWidth, mHeight;
    int mFrameWidth, mFrameHeight;
};

#endif
