/*
 * Collects bytes in a growing buffer that keeps a zero byte after them.
 */
#include "hiscore/httpbuffer.h"

#include <cstring>

THttpBuffer::THttpBuffer(size_t limit)
    : mBytes(new char[1]()),
      mSize(0),
      mCapacity(1),
      mLimit(limit)
{
}

bool THttpBuffer::Append(const char* bytes, size_t n)
{
    if (n == 0)
        return true;
    // Once n > mLimit is ruled out, mLimit - n cannot wrap, whereas mSize + n could.
    if (bytes == nullptr || n > mLimit || mSize > mLimit - n)
        return false;
    const size_t need = mSize + n + 1;
    if (need > mCapacity) {
        size_t capacity = mCapacity;
        while (capacity < need)
            capacity *= 2;
        // Allocating before the swap leaves the old bytes intact if new throws.
        std::unique_ptr<char[]> grown(new char[capacity]);
        std::memcpy(grown.get(), mBytes.get(), mSize);
        mBytes.swap(grown);
        mCapacity = capacity;
    }
    std::memcpy(mBytes.get() + mSize, bytes, n);
    mSize += n;
    mBytes[mSize] = 0;
    return true;
}
