/*
 * Serves decoded samples as byte runs, with a read position that each read advances and
 * SetPosition moves. GetSize bounds both, so a copy cannot run past the sample buffer. Destroy
 * frees the spooler but not the sound's data.
 */
#include "sound/memspooler.h"

#include "sound/sounddata.h"

#include <algorithm>
#include <cstring>

TMemSpooler::TMemSpooler(TSoundData* source) : mSource(source), mPosition(0) {}

TMemSpooler::~TMemSpooler() {}

int TMemSpooler::GetSize() const
{
    if (!mSource)
        return 0;
    // Never more than the buffer actually holds.
    return std::max(0, std::min(mSource->mDecodedSize, static_cast<int>(mSource->mSamples.size())));
}

bool TMemSpooler::StreamToBuffer(int len, void* dst, unsigned int* written, bool loop)
{
    unsigned int dummy = 0;
    unsigned int& count = written ? *written : dummy;
    count = 0;
    if (len <= 0 || !dst)
        return true;
    uint8_t* out = static_cast<uint8_t*>(dst);
    // Zeroed first, so whatever a short read leaves unfilled is silence.
    std::memset(out, 0, static_cast<size_t>(len));

    const int size = GetSize();
    mPosition = std::min(std::max(mPosition, 0), size);
    int filled = 0;
    for (;;) {
        const int available = size - mPosition;
        const int wanted = len - filled;
        const int n = std::min(wanted, available);
        if (n > 0)
            std::memcpy(out + filled, mSource->mSamples.data() + mPosition, static_cast<size_t>(n));
        mPosition += n;
        filled += n;
        count = static_cast<unsigned int>(filled);
        // An exact fit counts as success: with 100 bytes left, a request for 100 returns true and
        // the next one copies nothing and returns false. With loop, 250 bytes from a 100-byte
        // source arrive as 100, 100 and 50.
        if (wanted <= available)
            return true;
        // The source ran out; with loop, around to the start for the rest.
        if (!loop || size == 0)
            return false;
        mPosition = 0;
    }
}

void TMemSpooler::SetPosition(float seconds)
{
    if (!mSource)
        return;
    const float bytes = seconds * static_cast<float>(mSource->mRate) * static_cast<float>(mSource->mChannels) * 2.0f;
    const int size = GetSize();
    // The negated test also sends NaN to the start.
    if (!(bytes > 0.0f))
        mPosition = 0;
    else if (bytes >= static_cast<float>(size))
        mPosition = size;
    else
        mPosition = static_cast<int>(bytes);
}

void TMemSpooler::Destroy()
{
    delete this;
}
