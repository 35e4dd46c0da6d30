#ifndef QM_HTTPBUFFER_H
#define QM_HTTPBUFFER_H

#include <cstddef>
#include <memory>

// The reply bytes of one HTTP transfer, always followed by a zero byte.
// The capacity starts at 1 and doubles whenever the bytes and their zero byte
// would not fit; a limit caps the number of bytes kept.
class THttpBuffer {
public:
    explicit THttpBuffer(size_t limit);
    THttpBuffer(const THttpBuffer&) = delete;
    THttpBuffer& operator=(const THttpBuffer&) = delete;

    // Appends n bytes; false, with nothing appended, when the total would pass
    // the limit.
    bool Append(const char* bytes, size_t n);

    // The bytes as text ("" before anything arrived).
    const char* Data() const { return mBytes.get(); }
    size_t Size() const { return mSize; }
    size_t Capacity() const { return mCapacity; }
    size_t Limit() const { return mLimit; }

private:
    std::unique_ptr<char[]> mBytes;
    size_t mSize;
    size_t mCapacity;
    size_t mLimit;
};

#endif
