#ifndef QM_TESTS_SOUNDFIXTURES_H
#define QM_TESTS_SOUNDFIXTURES_H

// Test helpers for sound: Ogg Vorbis tones made with libvorbisenc, a
// platform object with a sound manager on the manual audio backend, and a
// recording completion callback.

#include "common/scratchfolder.h"
#include "support/manualaudiobackend.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "sound/sound.h"
#include "sound/soundcallback.h"
#include "sound/sounddata.h"
#include "sound/soundmanager.h"

#include "qmlib/sound/oggtone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace soundtest {

inline bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The platform singleton with a started sound manager on the manual backend.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        mHadXdg = old != nullptr;
        if (old)
            mOldXdg = old;
        setenv("XDG_DATA_HOME", mDir.Path().c_str(), 1);
        mPlatformData = new TPlatformData;
        mPlatform = new TPlatform(mPlatformData);
        mBackend = new TManualAudioBackend(44100);
        mManager = new TSoundManager(mBackend);
        ASSERT_TRUE(mManager->Init());
        mPlatformData->mSoundManager = mManager;
    }
    void TearDown() override
    {
        DeleteManager();
        delete mPlatform;
        mPlatform = nullptr;
        if (mHadXdg)
            setenv("XDG_DATA_HOME", mOldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    void DeleteManager()
    {
        if (!mManager)
            return;
        mPlatformData->mSoundManager = nullptr;
        delete mManager;
        mManager = nullptr;
        mBackend = nullptr;
    }
    // A tone file in the scratch folder.
    std::string Tone(const std::string& name, int rate, int channels, int frames)
    {
        return mDir.Write(name, EncodeTone(rate, channels, frames));
    }
    // A loaded tone whose samples are replaced by one constant value, so
    // that mixed output is exact. Frames per channel as encoded.
    std::shared_ptr<TSound> ConstantSound(const std::string& name, int frames, int16_t value, int type = 1000)
    {
        std::shared_ptr<TSound> sound = TSound::Get(Tone(name, 44100, 2, frames).c_str(), true, type);
        if (sound) {
            TSoundData* data = sound->GetData();
            int16_t* samples = reinterpret_cast<int16_t*>(data->mSamples.data());
            for (int i = 0; i < data->mDecodedSize / 2; ++i)
                samples[i] = value;
        }
        return sound;
    }
    // Renders frames and then runs the notification step.
    std::vector<int16_t> Advance(int frames)
    {
        std::vector<int16_t> out = mBackend->Render(frames);
        mManager->HandleNotifications();
        return out;
    }

    TScratchFolder mDir{"qm_sound_"};
    bool mHadXdg = false;
    std::string mOldXdg;
    TPlatformData* mPlatformData = nullptr;
    TPlatform* mPlatform = nullptr;
    TManualAudioBackend* mBackend = nullptr;   // owned by the manager
    TSoundManager* mManager = nullptr;
};

struct TCompletion {
    std::shared_ptr<TSound> sound;
    int id;
    std::shared_ptr<TSound> next;
    int nextId;
    bool nextPlaying;   // the next instance was playing when told
};

// Records every completion; an optional action runs inside OnComplete.
class TRecordingCallBack : public TSoundCallBack {
public:
    void OnComplete(std::shared_ptr<TSound> sound, int id, std::shared_ptr<TSound> next, int nextId) override
    {
        TCompletion call{sound, id, next, nextId, next && next->IsPlaying(nextId)};
        mCalls.push_back(call);
        if (mAction)
            mAction(call);
    }

    std::vector<TCompletion> mCalls;
    std::function<void(const TCompletion&)> mAction;
};

} // namespace soundtest

#endif
