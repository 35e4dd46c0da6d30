/*
 * Checks how the sound manager turns master and type volumes into mixer levels, pauses by type,
 * and drops finished or killed streams. The tests play constant sounds and compare the mixed
 * samples, so each expected number is a plain sum of levels. Advance renders and then runs the
 * notification step; where a test needs the state between the two, it calls the backend and
 * HandleNotifications itself.
 */
#include "qmlib/sound/soundfixtures.h"

#include "sound/audiomixer.h"
#include "sound/memspooler.h"
#include "sound/sounddata.h"
#include "sound/soundstream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace soundtest;

class SoundManagerTest : public SoundTest {};

TEST_F(SoundManagerTest, VolumesPerTypeTimesTheMaster)
{
    EXPECT_FLOAT_EQ(mManager->GetVolume(1001), 1.0f);
    mManager->SetVolume(0.8f);
    EXPECT_FLOAT_EQ(mManager->GetVolume(1001), 0.8f);   // no entry: the master alone
    mManager->SetTypeVolume(1001, 0.5f);
    // The master times the type: 0.8 x 0.5 = 0.4.
    EXPECT_FLOAT_EQ(mManager->GetVolume(1001), 0.4f);
    EXPECT_FLOAT_EQ(mManager->GetVolume(1000), 0.8f);
    mManager->SetTypeVolume(1000, 2.0f);
    EXPECT_FLOAT_EQ(mManager->GetVolume(1000), 1.6f);   // not clamped here

    std::shared_ptr<TSound> music = ConstantSound("m.ogg", 1000, 1000, 1001);
    std::shared_ptr<TSound> effect = ConstantSound("e.ogg", 1000, 1000, 1000);
    music->Play(false);
    effect->Play(false);
    std::shared_ptr<TSoundStream> m = mManager->GetStream(0);
    std::shared_ptr<TSoundStream> e = mManager->GetStream(1);
    EXPECT_FLOAT_EQ(m->GetVolume(), 0.4f);
    // Levels count in 256ths and are cut to whole numbers: 0.4 x 256 = 102.4 becomes 102.
    EXPECT_EQ(m->GetLevel(), 102);
    EXPECT_FLOAT_EQ(e->GetVolume(), 1.0f);   // the stream clamps
    EXPECT_EQ(e->GetLevel(), 256);

    // The mixer's sum over the rendered frames.
    std::vector<int16_t> out = Advance(10);
    // The effect adds 1000 at full level and the music 1000 * 102 >> 8 = 398, so the sum is 1398.
    EXPECT_EQ(out[0], 1000 + (1000 * 102 >> 8));

    // Master 0 silences everything at once; back to 1 restores the types.
    mManager->SetVolume(0.0f);
    EXPECT_EQ(m->GetLevel(), 0);
    EXPECT_EQ(e->GetLevel(), 0);
    out = Advance(10);
    EXPECT_EQ(out, std::vector<int16_t>(20, 0));
    mManager->SetVolume(1.0f);
    // Only the type volume is left to lower the music: 0.5 x 256 = 128, which halves its 1000 to
    // 500.
    EXPECT_EQ(m->GetLevel(), 128);
    EXPECT_EQ(Advance(10)[1], 1000 + 500);
}

TEST_F(SoundManagerTest, StreamVolumesClampToTheMixerLevels)
{
    std::shared_ptr<TSound> s = ConstantSound("a.ogg", 100, 100);
    s->Play(false);
    std::shared_ptr<TSoundStream> stream = mManager->GetStream(0);
    struct Case {
        float volume;
        int level;
    };
    // NaN has to be caught before the conversion to a whole level, since that conversion is
    // undefined in C++. It counts as silence.
    const Case cases[] = {{1.5f, 256}, {-0.2f, 0}, {0.5f, 128}, {std::numeric_limits<float>::quiet_NaN(), 0},
                          {1.0f, 256}, {0.25f, 64}};
    for (const Case& c : cases) {
        stream->SetVolume(c.volume);
        EXPECT_EQ(stream->GetLevel(), c.level) << c.volume;
    }
    // A NaN master goes through the manager the same way.
    mManager->SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(stream->GetLevel(), 0);
}

TEST_F(SoundManagerTest, PauseAllSoundsByType)
{
    std::shared_ptr<TSound> music = ConstantSound("m.ogg", 1000, 300, 1001);
    std::shared_ptr<TSound> effect = ConstantSound("e.ogg", 1000, 20, 1000);
    const int im = music->Play(false);
    effect->Play(false);
    Advance(100);

    mManager->PauseAllSounds(true, 1001);
    EXPECT_FALSE(music->IsPlaying(im));
    std::vector<int16_t> out = Advance(100);
    // The effect is heard alone and moves on to frame 200, while the music waits at frame 100.
    EXPECT_EQ(out[0], 20);

    // A resume re-applies every stream's volume, whatever its type.
    mManager->GetStream(1)->SetVolume(0.0f);
    mManager->PauseAllSounds(false, 1001);
    // The effect has type 1000, yet the resume of type 1001 lifts it from 0 back to its full
    // level.
    EXPECT_EQ(mManager->GetStream(1)->GetLevel(), 256);
    out = Advance(100);
    EXPECT_EQ(out[0], 320);

    mManager->PauseAllSounds(true, -1);
    EXPECT_EQ(Advance(100), std::vector<int16_t>(200, 0));
    mManager->PauseAllSounds(false, -1);
    // The music paused earlier is 100 frames behind the effect.
    out = Advance(800);
    // The effect has played 300 of its 1000 frames by now and the music 200. So the effect sounds
    // up to frame 699 of this step, and from frame 700 the music is alone.
    EXPECT_EQ(out[2 * 699], 320);
    EXPECT_EQ(out[2 * 700], 300);
}

TEST_F(SoundManagerTest, DelayedKillDropsTheStreamAtTheNextStep)
{
    std::shared_ptr<TSound> s = ConstantSound("a.ogg", 100, 100);
    TRecordingCallBack cb;
    const int id = s->Play(false);
    s->SetCompleteAction(id, &cb, nullptr);
    std::shared_ptr<TSoundStream> stream = mManager->GetStream(0);
    // Kept for comparing addresses only, so that the test holds no share in the stream after the
    // reset.
    TSoundStream* raw = stream.get();
    stream->Kill(true);
    stream.reset();
    // Silent at once, still registered.
    EXPECT_EQ(mManager->StreamCount(), 1);
    // Rendered through the backend because Advance would also run the notification step, which
    // removes the stream.
    EXPECT_EQ(mBackend->Render(50), std::vector<int16_t>(100, 0));
    EXPECT_EQ(mManager->GetStream(0).get(), raw);
    mManager->HandleNotifications();
    EXPECT_EQ(mManager->StreamCount(), 0);
    EXPECT_EQ(s->InstanceCount(), 0);
    EXPECT_TRUE(cb.mCalls.empty());
    EXPECT_EQ(mManager->GetMixer()->VoiceCount(), 0);
}

TEST_F(SoundManagerTest, StreamsWithoutASoundTellTheirOwnerOnce)
{
    struct TCounter : TStreamNotify {
        int calls = 0;
        void StreamFinished(TSoundStream*) override { ++calls; }
    } owner;
    TSoundData source;
    source.mSamples.assign(400, 0);
    source.mDecodedSize = 400;
    source.mRate = 44100;
    source.mChannels = 2;

    // Killed without ever playing: destroyed at once, owner told once.
    TSoundStream* stream = new TSoundStream(mPlatform, new TMemSpooler(&source), false, 0, &owner);
    // The constructor alone has registered the stream; Init has not run yet.
    EXPECT_EQ(mManager->StreamCount(), 1);
    ASSERT_TRUE(stream->Init(44100, 2, 16, 2.0f));
    EXPECT_EQ(stream->GetVoice()->Frames(), 100);   // 400 bytes of 16-bit stereo
    // The stream is destroyed in this call, so the pointer must not be used afterwards.
    stream->Kill(false);
    EXPECT_EQ(mManager->StreamCount(), 0);
    EXPECT_EQ(owner.calls, 1);

    // Formats the mixer does not play are refused.
    TSoundStream* odd = new TSoundStream(mPlatform, new TMemSpooler(&source), false, 0, nullptr);
    EXPECT_FALSE(odd->Init(44100, 6, 16, 2.0f));
    EXPECT_FALSE(odd->Init(44100, 2, 8, 2.0f));
    // Played without being prepared it has nothing to play and ends.
    odd->Play(false);
    // A finished stream stays registered until the notification step, so the pointer is still good
    // here.
    EXPECT_TRUE(odd->IsFinished());
    mManager->HandleNotifications();
    EXPECT_EQ(mManager->StreamCount(), 0);
}

TEST(SoundManagerLifecycle, NotificationsWaitForInit)
{
    TManualAudioBackend* backend = new TManualAudioBackend;
    TSoundManager manager(backend);
    EXPECT_FALSE(manager.IsStarted());
    EXPECT_EQ(manager.GetMixer(), nullptr);
    // There is no mixer before Init, so this call has to return without touching one.
    manager.HandleNotifications();
    EXPECT_TRUE(manager.Init());
    // A repeated Init reports success again.
    EXPECT_TRUE(manager.Init());
    EXPECT_NE(manager.GetMixer(), nullptr);
    EXPECT_EQ(manager.GetMixer()->Rate(), 44100);
}
