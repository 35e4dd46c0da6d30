/*
 * Owns the streams, the mixer and the audio output, and carries streams from registration to their
 * end. Once Init has opened the output, each HandleNotifications pass performs the delayed stops,
 * restarts finished looping streams, and for other finished ones starts the chained stream, tells
 * the owner and lets the stream go. Owner callbacks and stream destruction can re-enter the
 * manager, so lists are swapped, copied or re-checked around them.
 */
#include "sound/soundmanager.h"

#include "sound/audiobackend.h"
#include "sound/audiomixer.h"
#include "base/debug.h"
#include "platform/platform.h"
#include "platform/platformhooks.h"
#include "sound/sound.h"
#include "sound/soundstream.h"
#include "sound/streamnotify.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

class TSoundManagerData {
public:
    // The owning references; a sound's instance map holds only raw pointers to these streams.
    std::vector<std::shared_ptr<TSoundStream>> mStreams;
    // Weak, so a stream that has gone by the next pass is simply skipped.
    std::vector<std::weak_ptr<TSoundStream>> mDelayedStops;
    float mMasterVolume = 1.0f;
    std::map<int, float> mTypeVolumes;
    TAudioBackend* mBackend = nullptr;
    TAudioMixer* mMixer = nullptr;
};

TSoundManager::TSoundManager(TAudioBackend* backend)
    : mData(new TSoundManagerData), mStarted(false), mShuttingDown(false)
{
    mData->mBackend = backend;
}

TSoundManager::~TSoundManager()
{
    // Raised before any stream goes, because a sound that sees the shutdown does not call its
    // completion callback.
    mShuttingDown = true;
    mData->mTypeVolumes.clear();
    mData->mDelayedStops.clear();
    // Streams tell their owners as they go; an owner may stop further
    // streams meanwhile, so take them one at a time from a list of our own.
    std::vector<std::shared_ptr<TSoundStream>> streams;
    streams.swap(mData->mStreams);
    while (!streams.empty()) {
        std::shared_ptr<TSoundStream> stream = std::move(streams.back());
        streams.pop_back();
        stream.reset();
        // Streams registered during that destruction landed in the member list; they are moved
        // over until both lists are empty.
        if (!mData->mStreams.empty()) {
            for (auto& s : mData->mStreams)
                streams.push_back(std::move(s));
            mData->mStreams.clear();
        }
    }
    // The output is closed before the mixer it was started with is deleted.
    if (mData->mBackend)
        mData->mBackend->Close();
    delete mData->mMixer;
    delete mData->mBackend;
    delete mData;
}

bool TSoundManager::Init()
{
    if (mStarted)
        return true;
    if (TPlatform* platform = TPlatform::GetInstance()) {
        if (platform->ScreenSaverMode())
            return false;
    }
    if (!mData->mBackend)
        mData->mBackend = NewSdlAudioBackend();
    if (!mData->mBackend->Open()) {
        WriteDbg("Sound is off: no audio output");
        return false;
    }
    // The mixer needs the output's rate, so it is made after Open and before Start, which hands it
    // over.
    mData->mMixer = new TAudioMixer(mData->mBackend->Rate());
    mData->mBackend->Start(mData->mMixer);
    mStarted = true;
    return true;
}

void TSoundManager::HandleNotifications()
{
    InternalHandleNotifications(false);
}

void TSoundManager::InternalHandleNotifications(bool)
{
    if (!mStarted)
        return;

    // Streams killed with the delayed stop go first.
    if (!mData->mDelayedStops.empty()) {
        std::vector<std::weak_ptr<TSoundStream>> stops;
        // Swapped out, so a stop requested while these run waits for the next pass.
        stops.swap(mData->mDelayedStops);
        for (auto& weak : stops) {
            if (std::shared_ptr<TSoundStream> stream = weak.lock())
                StopStream(stream);
        }
    }

    std::vector<std::shared_ptr<TSoundStream>>& streams = mData->mStreams;
    // Walking backwards lets the current stream be erased without skipping one, and streams
    // appended meanwhile wait for the next pass. If a callback at index 4 leaves two streams,
    // index 3 is out of range, i becomes 2 and the walk resumes at index 1.
    size_t i = streams.size();
    while (i > 0) {
        --i;
        // A callback may have removed several streams.
        if (i >= streams.size()) {
            i = streams.size();
            continue;
        }
        std::shared_ptr<TSoundStream> stream = streams[i];
        if (stream->WasKilled() || !stream->IsFinished())
            continue;
        if (stream->Loop()) {
            stream->Play(false);
            continue;
        }
        // The chained stream starts before the owner is told, so a callback's work does not delay
        // it.
        if (std::shared_ptr<TSoundStream> next = stream->GetNext())
            next->Play(false);
        if (TStreamNotify* owner = stream->GetOwner()) {
            // Cleared first, so the stream's destruction cannot report the same end twice.
            stream->ClearOwner();
            owner->StreamFinished(stream.get());
        }
        StopStream(stream);
        // The stream is destroyed when this reference goes, if not before.
    }
}

// A type without a volume of its own plays at the master volume; master 0.8 with type 0.5 gives
// 0.4.
float TSoundManager::GetVolume(int soundType) const
{
    auto it = mData->mTypeVolumes.find(soundType);
    if (it == mData->mTypeVolumes.end())
        return mData->mMasterVolume;
    return mData->mMasterVolume * it->second;
}

void TSoundManager::SetVolume(float master)
{
    mData->mMasterVolume = master;
    UpdateAllVolumes();
}

void TSoundManager::SetTypeVolume(int soundType, float volume)
{
    mData->mTypeVolumes[soundType] = volume;
    UpdateAllVolumes();
}

void TSoundManager::UpdateAllVolumes()
{
    // A copy: nothing here should change the list, but a stream's volume
    // must never be set on a freed stream.
    std::vector<std::shared_ptr<TSoundStream>> streams = mData->mStreams;
    for (auto& stream : streams)
        SetStreamVolume(stream);
}

void TSoundManager::SetStreamVolume(std::shared_ptr<TSoundStream> stream)
{
    if (!stream)
        return;
    const float v = GetVolume(stream->GetSoundType());
    // The stream first gets a value 0.05 away, then the real one: 0.8 goes through 0.75, and 0.2
    // through 0.25. Stepping towards the middle keeps the interim value within 0..1 whenever v is.
    if (v >= 0.5f || std::isnan(v))
        stream->SetVolume(v - 0.05f);
    else
        stream->SetVolume(v + 0.05f);
    stream->SetVolume(v);
}

void TSoundManager::PauseAllSounds(bool pause, int soundType)
{
    std::vector<std::shared_ptr<TSoundStream>> streams = mData->mStreams;
    for (auto& stream : streams) {
        if (soundType == -1 || stream->GetSoundType() == soundType)
            stream->Pause(pause);
    }
    // Resuming sets the volume of every stream again, not just those of the given type.
    if (!pause)
        UpdateAllVolumes();
}

void TSoundManager::RegisterStream(TSoundStream* stream)
{
    if (!stream)
        return;
    // Takes ownership of the raw pointer. Registering a stream twice would create two independent
    // owners and delete it twice.
    mData->mStreams.push_back(std::shared_ptr<TSoundStream>(stream));
}

void TSoundManager::StopStream(std::shared_ptr<TSoundStream> stream)
{
    auto& streams = mData->mStreams;
    auto it = std::find(streams.begin(), streams.end(), stream);
    // A stream no longer listed is ignored, so stopping it again does no harm.
    if (it == streams.end())
        return;
    // Out of the list before it can be destroyed, so that what its
    // destruction sets off sees a consistent list.
    std::shared_ptr<TSoundStream> keep = std::move(*it);
    streams.erase(it);
}

void TSoundManager::StopStreamDelayed(std::shared_ptr<TSoundStream> stream)
{
    if (stream)
        mData->mDelayedStops.push_back(stream);
}

int TSoundManager::StreamCount() const
{
    return static_cast<int>(mData->mStreams.size());
}

std::shared_ptr<TSoundStream> TSoundManager::GetStream(int index) const
{
    if (index < 0 || index >= StreamCount())
        return nullptr;
    return mData->mStreams[static_cast<size_t>(index)];
}

TAudioMixer* TSoundManager::GetMixer() const
{
    // Null until Init has succeeded.
    return mData->mMixer;
}

namespace {

class TSoundManagerHook : public TSoundHook {
public:
    TSoundManager* CreateSoundManager() override
    {
        TSoundManager* manager = new TSoundManager;
        // The manager is returned even if Init fails; it then has no mixer and its notification
        // passes do nothing.
        manager->Init();
        return manager;
    }
    void DeleteSoundManager(TSoundManager* manager) override { delete manager; }
    void HandleNotifications(TSoundManager* manager) override { manager->HandleNotifications(); }
    void PauseAllSounds(TSoundManager* manager, bool pause) override { manager->PauseAllSounds(pause, -1); }
};

} // namespace

void TSoundManager::InstallPlatformHook()
{
    // Static, because the pointer stored in the platform hooks outlives this call.
    static TSoundManagerHook hook;
    TPlatformHooks::sSound = &hook;
    TSound::RegisterAssetLoader();
}
