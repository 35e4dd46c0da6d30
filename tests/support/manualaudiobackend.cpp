/*
 * Renders only on request, through the mixer given to Start, and counts frames even while no mixer
 * is set.
 */
#include "support/manualaudiobackend.h"

#include "sound/audiomixer.h"

TManualAudioBackend::TManualAudioBackend(int rate)
    : mRate(rate > 0 ? rate : 44100), mMixer(nullptr), mFrames(0), mFailOpen(false)
{
}

bool TManualAudioBackend::Open()
{
    return !mFailOpen;
}

std::vector<int16_t> TManualAudioBackend::Render(int frames)
{
    // Two samples per frame: 100 frames give 200 values.
    std::vector<int16_t> out(frames > 0 ? static_cast<size_t>(frames) * 2 : 0, 0);
    if (frames <= 0)
        return out;
    if (mMixer)
        mMixer->Render(out.data(), frames);
    mFrames += frames;
    return out;
}
