/*
 * Draws the bench and reports its box and seats from whichever art is current, so the luxury flag
 * switches all of them together. Art that fails to load is only logged, and the geometry then
 * falls back to the bench's position.
 */
#include "floor/bench.h"

#include "anim/animatedtexture.h"
#include "base/debug.h"
#include "base/str.h"
#include "platform/platform.h"

TBench::TBench() : mPosition(20, 400), mPresent(false), mOccupied(false), mLuxury(false)
{
    if (!mPlainAnim.Init("furniture/bench.anm", "", ""))
        WriteDbg("Bench: no art \"furniture/bench.anm\"");
    if (!mLuxuryAnim.Init("furniture/luxury_bench.anm", "", ""))
        WriteDbg("Bench: no art \"furniture/luxury_bench.anm\"");
}

void TBench::Reset()
{
    mOccupied = false;
    mLuxury = false;
}

void TBench::Draw()
{
    if (!mPresent)
        return;
    TPlatform* platform = TPlatform::GetInstance();
    // Opens a 2D pass only when none is running and closes only the one it opened, so a caller's
    // pass stays open.
    const bool open = platform && !platform->In2d();
    if (!platform || (open && !platform->Begin2d()))
        return;
    TAnimation& art = mLuxury ? mLuxuryAnim : mPlainAnim;
    art.Draw(static_cast<float>(mPosition.x), static_cast<float>(mPosition.y), 1, 1, 0, 0);
    if (open)
        platform->End2d();
}

TRect TBench::BoundingBox() const
{
    std::shared_ptr<TAnimatedTexture> art = Current().GetAnimatedTexture();
    const TRect box = art ? art->BoundingBox() : TRect();
    // Art boxes are relative to the position: at (20, 400), a box from (-10, -30) to (50, 0)
    // becomes (10, 370) to (70, 400).
    return TRect(box.left + mPosition.x, box.top + mPosition.y, box.right + mPosition.x, box.bottom + mPosition.y);
}

TPoint TBench::GetSeatLocation(int i) const
{
    std::shared_ptr<TAnimatedTexture> art = Current().GetAnimatedTexture();
    int x = 0, y = 0;
    if (!art || !art->GetAnchorPoint(Current().GetCurrentFrame(), str::getFormatted("seat%d", i + 1), &x, &y))
        return mPosition;
    return TPoint(mPosition.x + x, mPosition.y + y);
}
