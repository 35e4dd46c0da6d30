#include "qmlib/sound/soundfixtures.h"
#include "support/environmentsetting.h"

#include "sound/audiomixer.h"
#include "asset/assetmap.h"
#include "platform/platformhooks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace soundtest;

// The real SDL device (the dummy driver in tests) through the platform hook:
// a short tone plays to its end on the audio thread and its completion
// arrives through the notification step.
TEST(SoundDevice, PlaysAToneToItsEndOnTheAudioDevice)
{
    TScratchFolder dir("qm_sound_");
    TEnvironmentSetting dataHome("XDG_DATA_HOME", dir.Path());
    // SDL's device without sound hardware, whatever the shell has set.
    TEnvironmentSetting driver("SDL_AUDIODRIVER", "dummy");

    TSoundHook* previous = TPlatformHooks::sSound;
    TSoundManager::InstallPlatformHook();
    TSoundHook* hook = TPlatformHooks::sSound;
    ASSERT_NE(hook, nullptr);

    TPlatformData* data = new TPlatformData;
    TPlatform* platform = new TPlatform(data);
    data->mSoundManager = hook->CreateSoundManager();
    TSoundManager* manager = data->mSoundManager;
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->IsStarted()) << "SDL's dummy audio device did not open";
    EXPECT_GT(manager->GetMixer()->Rate(), 0);

    // 22050 Hz mono: converted to the device's rate on the way.
    std::shared_ptr<TSound> tone =
        TSound::Get(dir.Write("tone.ogg", EncodeTone(22050, 1, 2205)).c_str(), true, TSound::kSoundTypeEffects);
    ASSERT_TRUE(tone);
    TRecordingCallBack cb;
    const int id = tone->Play(false);
    ASSERT_EQ(id, 0);
    tone->SetCompleteAction(id, &cb, nullptr);

    const auto start = std::chrono::steady_clock::now();
    while (cb.mCalls.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        hook->HandleNotifications(manager);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(cb.mCalls.size(), 1u);
    EXPECT_EQ(cb.mCalls[0].id, 0);
    EXPECT_GE(took, std::chrono::milliseconds(60));   // it played, it did not just end
    EXPECT_EQ(manager->StreamCount(), 0);

    // Pausing everything through the hook, then tear-down with a sound on.
    const int looping = tone->Play(true);
    hook->PauseAllSounds(manager, true);
    EXPECT_FALSE(tone->IsPlaying(looping));
    hook->PauseAllSounds(manager, false);
    EXPECT_TRUE(tone->IsPlaying(looping));

    hook->DeleteSoundManager(manager);
    data->mSoundManager = nullptr;
    EXPECT_EQ(tone->InstanceCount(), 0);
    EXPECT_EQ(cb.mCalls.size(), 1u);
    delete platform;

    TPlatformHooks::sSound = previous;
    TAssetMap::SetLoader(TAssetMap::kSoundLoader, nullptr);
}
