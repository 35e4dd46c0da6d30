#ifndef QM_TEXTLINE_H
#define QM_TEXTLINE_H

#include "text/textrun.h"

#include <vector>

// One laid-out line of rich text.
class TTextLine {
public:
    int mHeight = 0;      // pixels
    int mBaseline = 0;    // quarter pixels from the line's top
    int mX = 0;           // alignment anchor, pixels
    float mXOffset = 0;   // pixels from the anchor to the pen origin
    std::vector<TTextRun> mRuns;
};

#endif
