#ifndef QM_AUDIOMIXER_H
#define QM_AUDIOMIXER_H

// The software mixer behind the sound manager: one voice per sound stream,
// summed into 16-bit stereo at the output's rate.
//
// Threads: Render runs on the audio thread; every other call comes from the
// main thread. Both sides take the mixer's lock, so a voice is never changed
// while it is being mixed. The one thing the main thread reads without the
// lock is a voice's finished flag.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TRateConverter;

class TMixerVoice {
public:
    // The whole sound: frames of 16-bit samples, channels (1 or 2)
    // interleaved, at the given rate.
    TMixerVoice(std::vector<int16_t> samples, int channels, int rate);
    ~TMixerVoice();
    TMixerVoice(const TMixerVoice&) = delete;
    TMixerVoice& operator=(const TMixerVoice&) = delete;

    // Set by the audio thread when the last frame has been mixed; cleared
    // when the voice is started.
    bool Finished() const { return mFinished.load(std::memory_order_acquire); }
    int Frames() const { return mFrames; }
    int Channels() const { return mChannels; }
    int Rate() const { return mRate; }

private:
    friend class TAudioMixer;

    std::vector<int16_t> mSamples;
    int mChannels;
    int mRate;
    int mFrames;
    // Audio side, under the mixer's lock.
    int mPosition;          // source frames consumed
    bool mFlushed;          // the converter has been told the input ended
    int64_t mProduced;      // output frames of a converted voice so far
    int64_t mExpected;      // and its length at the mixer's rate
    bool mPlaying;
    bool mPaused;
    int mLevel;             // 0..256
    std::unique_ptr<TRateConverter> mConverter;  // null when the rate matches
    std::atomic<bool> mFinished;
};

class TAudioMixer {
public:
    explicit TAudioMixer(int rate);
    ~TAudioMixer();
    TAudioMixer(const TAudioMixer&) = delete;
    TAudioMixer& operator=(const TAudioMixer&) = delete;

    int Rate() const { return mRate; }

    // Adds a silent voice (it converts its own rate to the mixer's); false
    // when its rate cannot be converted.
    bool Attach(const std::shared_ptr<TMixerVoice>& voice);
    // Removes a voice; the audio thread does not touch it afterwards.
    void Detach(const TMixerVoice* voice);
    // From the first frame at the level (0..256); clears the finished flag
    // and keeps the paused state.
    void Start(TMixerVoice* voice, int level);
    void SetPaused(TMixerVoice* voice, bool paused);
    void SetLevel(TMixerVoice* voice, int level);
    // Stops the voice where it is; it stays attached and does not finish.
    void Silence(TMixerVoice* voice);

    int VoiceCount() const;
    // The voice's next source frame (for tests).
    int Position(const TMixerVoice* voice) const;

    // Audio thread: the next frames, stereo, interleaved.
    void Render(int16_t* out, int frames);

private:
    void Mix(TMixerVoice& voice, int frames);
    static void Finish(TMixerVoice& voice);

    int mRate;
    mutable std::mutex mLock;
    std::vector<std::shared_ptr<TMixerVoice>> mVoices;
    std::vector<int32_t> mSum;
    std::vector<int16_t> mScratch;
};

#endif
