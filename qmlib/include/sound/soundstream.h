#ifndef QM_SOUNDSTREAM_H
#define QM_SOUNDSTREAM_H

// One play instance: a voice of the sound manager's mixer holding its own
// copy of the whole sound. The sound manager owns every stream (it holds the
// only shared handle); the stream tells its owner when it ends or is
// destroyed. Everything here runs on the main thread; the mixer sets the
// finished flag from the audio thread.

#include <memory>
#include <vector>

class TPlatform;
class TSoundManager;
class TStreamSpooler;
class TStreamNotify;
class TMixerVoice;
class TAudioMixer;

class TSoundStream : public std::enable_shared_from_this<TSoundStream> {
public:
    // Takes the spooler over and registers with the platform's sound
    // manager, which then owns the stream. Without a manager the stream is
    // owned by nobody: callers check for the manager first.
    TSoundStream(TPlatform* platform, TStreamSpooler* spooler, bool loop, int soundType, TStreamNotify* owner);
    virtual ~TSoundStream();
    TSoundStream(const TSoundStream&) = delete;
    TSoundStream& operator=(const TSoundStream&) = delete;

    // Rate, channels (1 or 2), bits per sample (16); the last number has no
    // effect. Copies the whole sound from the spooler into a silent voice.
    // False when the sound manager is not started or the format is not one
    // the mixer plays.
    bool Init(int rate, int channels, int bits, float unused);
    // From the beginning, at the volume of the stream's type; the flag has
    // no effect.
    void Play(bool unused = false);
    // True pauses; false goes on from where it paused.
    void Pause(bool pause);
    // Silences the stream and drops it from the sound manager: now, or with
    // delayed set at the next notification step. Its owner's instance is not
    // reported as completed.
    void Kill(bool delayed);
    // Clamped to 0..1 (not a number gives 0).
    void SetVolume(float volume);

    bool Loop() const { return mLoop; }
    int GetSoundType() const { return mSoundType; }
    // Chains the stream started when this one finishes; returns true. The
    // link is weak: a chained stream killed on its own is simply not started.
    bool SetNextSoundInfo(TSoundStream* next);
    std::shared_ptr<TSoundStream> GetNext() const { return mNext.lock(); }

    // Set once the whole sound has played (or at once when there is nothing
    // to play); cleared by Play.
    bool IsFinished() const;
    bool IsPlaying() const { return mPlaying; }
    bool IsPaused() const { return mPaused; }
    bool WasKilled() const { return mKilled; }
    // The last volume set, clamped, and the mixer level made of it (0..256).
    float GetVolume() const { return mVolume; }
    int GetLevel() const;

    TStreamNotify* GetOwner() const { return mOwner; }
    void ClearOwner() { mOwner = nullptr; }
    TSoundManager* GetSoundManager() const { return mManager; }
    TMixerVoice* GetVoice() const { return mVoice.get(); }

private:
    TPlatform* mPlatform;
    TSoundManager* mManager;
    TStreamSpooler* mSpooler;
    TStreamNotify* mOwner;
    TAudioMixer* mMixer;                  // set by Init
    std::shared_ptr<TMixerVoice> mVoice;  // null until Init
    int mBufferSize;
    float mVolume;
    bool mPlaying;                        // started; pausing and killing touch the voice only then
    bool mPaused;
    bool mNothingToPlay;                  // played without a voice: finished at once
    bool mKilled;
    int mSoundType;
    bool mLoop;
    std::weak_ptr<TSoundStream> mNext;
};

#endif
