#include "floor/bench.h"

TBench::TBench() : mPosition(20, 400), mPresent(false), mOccupied(false), mLuxury(false) {}

void TBench::Reset()
{
    mOccupied = false;
    mLuxury = false;
}
