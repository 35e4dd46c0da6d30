/*
 * Mixes 16-bit voices into interleaved stereo at a single output rate. Attach lists a voice and
 * gives it a converter if its rate differs, Start rewinds it, and Render adds up the playing
 * voices block by block. One mutex guards the list and the playback state; Render holds it
 * throughout, so Mix and Finish must not lock it again. A voice that runs out is marked finished
 * but stays listed until Detach.
 */
#include "sound/audiomixer.h"

#include "sound/audiobackend.h"
#include "base/debug.h"

#include <algorithm>
#include <cstring>

namespace {

// Source frames handed to a converter at a time, and output frames taken.
const int kChunkFrames = 1024;

} // namespace

TMixerVoice::TMixerVoice(std::vector<int16_t> samples, int channels, int rate)
    : mSamples(std::move(samples)), mChannels(channels == 2 ? 2 : 1), mRate(rate), mFrames(0), mPosition(0),
      mFlushed(false), mProduced(0), mExpected(0), mPlaying(false), mPaused(false), mLevel(256), mFinished(false)
{
    // Whole frames only: 5 stereo values make 2 frames and the last value is ignored.
    mFrames = static_cast<int>(mSamples.size() / mChannels);
}

TMixerVoice::~TMixerVoice() {}

TAudioMixer::TAudioMixer(int rate) : mRate(rate > 0 ? rate : 44100)
{
    mScratch.resize(kChunkFrames * 2);
}

TAudioMixer::~TAudioMixer() {}

bool TAudioMixer::Attach(const std::shared_ptr<TMixerVoice>& voice)
{
    if (!voice)
        return false;
    std::unique_ptr<TRateConverter> converter;
    // The converter is created before the lock is taken, so mixing does not wait for it.
    if (voice->mRate != mRate) {
        converter.reset(NewRateConverter(voice->mRate, voice->mChannels, mRate));
        if (!converter)
            return false;
    }
    std::lock_guard<std::mutex> lock(mLock);
    voice->mConverter = std::move(converter);
    // Output length rounded to the nearest frame, in 64 bits so the product cannot overflow: 100
    // frames at 44100 Hz played at 48000 Hz are 108.84, giving 109.
    voice->mExpected = (static_cast<int64_t>(voice->mFrames) * mRate + voice->mRate / 2) / voice->mRate;
    // Attaching a voice again renews its converter but must not list it twice, or it would be
    // mixed twice.
    if (std::find(mVoices.begin(), mVoices.end(), voice) == mVoices.end())
        mVoices.push_back(voice);
    return true;
}

void TAudioMixer::Detach(const TMixerVoice* voice)
{
    std::lock_guard<std::mutex> lock(mLock);
    for (auto it = mVoices.begin(); it != mVoices.end(); ++it) {
        if (it->get() == voice) {
            mVoices.erase(it);
            return;
        }
    }
}

void TAudioMixer::Start(TMixerVoice* voice, int level)
{
    std::lock_guard<std::mutex> lock(mLock);
    voice->mPosition = 0;
    voice->mFlushed = false;
    voice->mProduced = 0;
    if (voice->mConverter)
        voice->mConverter->Clear();
    voice->mLevel = std::min(256, std::max(0, level));
    voice->mPlaying = true;
    voice->mFinished.store(false, std::memory_order_release);
}

void TAudioMixer::SetPaused(TMixerVoice* voice, bool paused)
{
    std::lock_guard<std::mutex> lock(mLock);
    // Pausing keeps the position and is separate from playing; Start does not change it.
    voice->mPaused = paused;
}

void TAudioMixer::SetLevel(TMixerVoice* voice, int level)
{
    std::lock_guard<std::mutex> lock(mLock);
    voice->mLevel = std::min(256, std::max(0, level));
}

void TAudioMixer::Silence(TMixerVoice* voice)
{
    std::lock_guard<std::mutex> lock(mLock);
    // mFinished stays unset, which tells a voice that was stopped from one that reached its end.
    voice->mPlaying = false;
}

int TAudioMixer::VoiceCount() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return static_cast<int>(mVoices.size());
}

int TAudioMixer::Position(const TMixerVoice* voice) const
{
    std::lock_guard<std::mutex> lock(mLock);
    // Counts source frames. With a converter these are the frames handed to it, which can be ahead
    // of the output.
    return voice->mPosition;
}

void TAudioMixer::Finish(TMixerVoice& voice)
{
    voice.mPlaying = false;
    voice.mFinished.store(true, std::memory_order_release);
}

void TAudioMixer::Render(int16_t* out, int frames)
{
    if (!out || frames <= 0)
        return;
    std::lock_guard<std::mutex> lock(mLock);
    const size_t values = static_cast<size_t>(frames) * 2;
    // The buffer only grows, so blocks of a size already seen allocate nothing.
    if (mSum.size() < values)
        mSum.resize(values);
    std::fill(mSum.begin(), mSum.begin() + values, 0);

    for (const std::shared_ptr<TMixerVoice>& voice : mVoices) {
        if (voice->mPlaying && !voice->mPaused)
            Mix(*voice, frames);
    }

    // Clamping waits until all voices are summed: 30000 + 30000 gives 32767, while 30000 + 30000 -
    // 40000 still comes out exactly as 20000.
    for (size_t i = 0; i < values; ++i)
        out[i] = static_cast<int16_t>(std::min<int32_t>(32767, std::max<int32_t>(-32768, mSum[i])));
}

void TAudioMixer::Mix(TMixerVoice& voice, int frames)
{
    const int level = voice.mLevel;
    const int channels = voice.mChannels;
    int32_t* sum = mSum.data();
    int done = 0;

    while (done < frames) {
        if (!voice.mConverter) {
            const int n = std::min(voice.mFrames - voice.mPosition, frames - done);
            // Reached by a voice without frames, which finishes without adding anything.
            if (n <= 0) {
                Finish(voice);
                return;
            }
            const int16_t* src = voice.mSamples.data() + static_cast<size_t>(voice.mPosition) * channels;
            int32_t* dst = sum + static_cast<size_t>(done) * 2;
            for (int i = 0; i < n; ++i) {
                const int32_t left = src[i * channels];
                const int32_t right = channels == 2 ? src[i * channels + 1] : left;
                // Level 256 is full volume because the shift divides by 256; a sample of 1000 at
                // level 128 adds 500.
                dst[i * 2] += (left * level) >> 8;
                dst[i * 2 + 1] += (right * level) >> 8;
            }
            voice.mPosition += n;
            done += n;
            if (voice.mPosition >= voice.mFrames) {
                Finish(voice);
                return;
            }
            continue;
        }

        TRateConverter& converter = *voice.mConverter;
        // Ends the voice at its converted length, so the silence used to push out the tail is not
        // played on.
        if (voice.mProduced >= voice.mExpected) {
            Finish(voice);
            return;
        }
        const int available = converter.Available();
        if (available <= 0) {
            const int left = voice.mFrames - voice.mPosition;
            if (left > 0) {
                const int n = std::min(left, kChunkFrames);
                // Feeds one chunk and loops back to see whether the converter has output yet; it
                // may need several before it does.
                if (!converter.Put(voice.mSamples.data() + static_cast<size_t>(voice.mPosition) * channels, n)) {
                    Finish(voice);
                    return;
                }
                voice.mPosition += n;
                continue;
            }
            if (!voice.mFlushed) {
                // The resampler holds the tail back: push it out with silence;
                // the output is cut at the converted length.
                std::fill(mScratch.begin(), mScratch.end(), 0);
                converter.Put(mScratch.data(), kChunkFrames);
                converter.Flush();
                voice.mFlushed = true;
                continue;
            }
            // Source used up, converter flushed and still no output: ending here keeps the loop
            // from spinning.
            Finish(voice);
            return;
        }
        const int64_t wanted = std::min<int64_t>(voice.mExpected - voice.mProduced, frames - done);
        // Limited by what is ready, what the voice and the block still need, and the scratch
        // buffer: with 3000 available, 1500 expected and 1300 left in the block, 1024 are taken.
        const int want = static_cast<int>(std::min<int64_t>(std::min<int64_t>(available, wanted), kChunkFrames));
        const int got = converter.Get(mScratch.data(), want);
        if (got <= 0) {
            Finish(voice);
            return;
        }
        int32_t* dst = sum + static_cast<size_t>(done) * 2;
        // Converted output is read as stereo whatever the channel count of the source.
        for (int i = 0; i < got * 2; ++i)
            dst[i] += (static_cast<int32_t>(mScratch[i]) * level) >> 8;
        done += got;
        voice.mProduced += got;
        if (voice.mProduced >= voice.mExpected) {
            Finish(voice);
            return;
        }
    }
}
