/*
 * Converts float colour channels to bytes, clamped to 0..255 and truncated, so 0.5 gives 127.5 and
 * then 127.
 */
#include "base/color32.h"

#include "base/color.h"

namespace {

unsigned char ToByte(float f)
{
    const double v = f * 255.0;
    if (!(v >= 0))  // below 0, or NaN
        return 0;
    if (v > 255)
        return 255;
    return static_cast<unsigned char>(v);
}

} // namespace

TColor32::TColor32(const TColor& c)
    : TColor32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a))
{
}
