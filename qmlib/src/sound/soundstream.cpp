/*
 * Plays one sound by copying all of it from a spooler into a mixer voice and steering that voice
 * afterwards. Init builds and attaches the voice, Play starts it at the manager's volume, and
 * Pause, SetVolume and Kill pass their changes on to the mixer. Until an Init succeeds there is no
 * voice, and those calls leave the mixer alone. The stream registers with the sound manager on
 * construction and reports to its owner on destruction.
 */
#include "sound/soundstream.h"

#include "sound/audiomixer.h"
#include "base/debug.h"
#include "platform/platform.h"
#include "sound/soundmanager.h"
#include "sound/streamnotify.h"
#include "sound/streamspooler.h"

namespace {

// GetLevel converts the result to int, so a value that is not a number must be caught here. The
// negated test does that, where v < 0 would be false and let it pass.
float ClampVolume(float v)
{
    if (!(v >= 0.0f))   // below 0 or not a number
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

} // namespace

TSoundStream::TSoundStream(TPlatform* platform, TStreamSpooler* spooler, bool loop, int soundType, TStreamNotify* owner)
    : mPlatform(platform), mManager(platform ? platform->GetSoundManager() : nullptr), mSpooler(spooler),
      mOwner(owner), mMixer(nullptr), mBufferSize(0), mVolume(1.0f), mPlaying(false), mPaused(false),
      mNothingToPlay(false), mKilled(false), mSoundType(soundType), mLoop(loop)
{
    QM_ASSERT_AT(mManager, "mPlatform->GetSoundManager()", __FILE__, __LINE__);
    if (mManager)
        mManager->RegisterStream(this);
}

TSoundStream::~TSoundStream()
{
    if (mSpooler)
        mSpooler->Destroy();
    mSpooler = nullptr;
    // mOwner is cleared before the callback, so code that runs inside StreamFinished finds the
    // stream already without an owner.
    if (TStreamNotify* owner = mOwner) {
        mOwner = nullptr;
        owner->StreamFinished(this);
    }
    if (mVoice && mMixer)
        mMixer->Detach(mVoice.get());
}

bool TSoundStream::Init(int rate, int channels, int bits, float)
{
    QM_ASSERT_AT(mPlatform, "mPlatform", __FILE__, __LINE__);
    QM_ASSERT_AT(mManager, "mPlatform->GetSoundManager()", __FILE__, __LINE__);
    if (!mPlatform || !mManager || !mManager->IsStarted() || !mManager->GetMixer())
        return false;
    if (rate <= 0 || (channels != 1 && channels != 2) || bits != 16) {
        WriteDbg("Sound stream: cannot play %d Hz, %d channels, %d bits", rate, channels, bits);
        return false;
    }

    if (mVoice && mMixer)
        mMixer->Detach(mVoice.get());
    mVoice.reset();
    mPlaying = false;

    // The whole sound, in whole frames.
    const int frameBytes = channels * 2;
    // The division drops a partial frame: 1003 bytes of 16-bit stereo become 1000. The buffer
    // starts zeroed, so samples the spooler leaves unwritten are silence.
    const int size = mSpooler ? mSpooler->GetSize() / frameBytes * frameBytes : 0;
    mBufferSize = size;
    std::vector<int16_t> buffer(static_cast<size_t>(size / 2));
    if (size > 0) {
        unsigned int written = 0;
        mSpooler->StreamToBuffer(size, buffer.data(), &written, mLoop);
    }

    mMixer = mManager->GetMixer();
    auto voice = std::make_shared<TMixerVoice>(std::move(buffer), channels, rate);
    if (!mMixer->Attach(voice))
        return false;
    mVoice = voice;
    return true;
}

int TSoundStream::GetLevel() const
{
    return static_cast<int>(mVolume * 256.0f);
}

bool TSoundStream::IsFinished() const
{
    if (mVoice)
        return mVoice->Finished();
    return mNothingToPlay;
}

void TSoundStream::Play(bool)
{
    if (mKilled)
        return;
    // The manager's volume for this sound type replaces what an earlier SetVolume stored.
    mVolume = ClampVolume(mManager ? mManager->GetVolume(mSoundType) : 1.0f);
    mPlaying = true;
    if (!mVoice || !mMixer) {
        // Never prepared: there is nothing to play, so it ends at once.
        mNothingToPlay = true;
        return;
    }
    mMixer->Start(mVoice.get(), GetLevel());
}

void TSoundStream::Pause(bool pause)
{
    if (!mPlaying)
        return;
    mPaused = pause;
    if (mVoice && mMixer)
        mMixer->SetPaused(mVoice.get(), pause);
}

void TSoundStream::SetVolume(float volume)
{
    mVolume = ClampVolume(volume);
    if (mVoice && mMixer)
        mMixer->SetLevel(mVoice.get(), GetLevel());
}

bool TSoundStream::SetNextSoundInfo(TSoundStream* next)
{
    if (next)
        mNext = next->weak_from_this();
    else
        mNext.reset();
    return true;
}

void TSoundStream::Kill(bool delayed)
{
    if (mPlaying && mVoice && mMixer)
        mMixer->Silence(mVoice.get());
    mPlaying = false;
    mKilled = true;

    // Holding self keeps the stream alive while the manager stops it, even if the manager drops
    // its own reference. A stream not held by a shared_ptr has no self, and the manager is not
    // told.
    std::shared_ptr<TSoundStream> self = weak_from_this().lock();
    QM_ASSERT_AT(self, "self", __FILE__, __LINE__);
    if (!self || !mManager)
        return;
    if (delayed)
        mManager->StopStreamDelayed(self);
    else
        mManager->StopStream(self);
    // The stream may be destroyed when self goes.
}
