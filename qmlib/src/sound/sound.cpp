#include "sound/sound.h"

#include "asset/assetmanager.h"
#include "asset/assetmap.h"
#include "base/debug.h"
#include "sound/memspooler.h"
#include "platform/platform.h"
#include "sound/soundcallback.h"
#include "sound/soundcallbackdata.h"
#include "sound/sounddata.h"
#include "sound/soundmanager.h"
#include "sound/soundstream.h"

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Decoded sounds larger than this are refused (about 50 minutes of 44.1 kHz
// stereo): a damaged file must not make us allocate gigabytes.
const double kMaxBufferBytes = 512.0 * 1024.0 * 1024.0;
// Holes in the data that decoding skips before giving the file up.
const int kMaxHoles = 64;

TSoundManager* CurrentSoundManager(TPlatform** platformOut)
{
    TPlatform* platform = TPlatform::GetInstance();
    if (platformOut)
        *platformOut = platform;
    return platform ? platform->GetSoundManager() : nullptr;
}

} // namespace

// ---- TSoundData ----

TSoundData::TSoundData()
    : mNextPlayId(0), mSoundType(0), mRate(0), mChannels(0), mDuration(0.0), mBufferSize(0), mDecodedSize(0),
      mOwner(nullptr)
{
}

TSoundData::~TSoundData()
{
    // No stream may tell us anything from now on.
    for (auto& entry : mInstances) {
        if (entry.second.stream)
            entry.second.stream->ClearOwner();
    }
}

void TSoundData::StreamFinished(TSoundStream* stream)
{
    std::shared_ptr<TSound> sound;
    if (mOwner)
        sound = std::static_pointer_cast<TSound>(mOwner->weak_from_this().lock());

    auto it = mInstances.begin();
    while (it != mInstances.end() && it->second.stream != stream)
        ++it;
    if (it == mInstances.end())
        return;
    const int id = it->first;
    const TSoundStreamMapEntry entry = it->second;
    // Out of the map before the callback runs, which may play, kill or
    // chain this sound again.
    mInstances.erase(it);

    if (!entry.callback)
        return;
    entry.callback->GetData()->RemoveSound(sound, id);
    TSoundManager* manager = stream ? stream->GetSoundManager() : nullptr;
    const bool silent = !sound || (stream && stream->WasKilled()) || (manager && manager->IsShuttingDown());
    if (!silent)
        entry.callback->OnComplete(sound, id, entry.next, entry.nextId);
}

// ---- TSound ----

std::intptr_t TSound::ClassId() { return reinterpret_cast<std::intptr_t>(&TSound::ClassId); }

bool TSound::IsKindOf(std::intptr_t id) const { return id == ClassId() || TAsset::IsKindOf(id); }

TSound::TSound() : mData(new TSoundData)
{
    mData->mOwner = this;
}

TSound::~TSound()
{
    for (auto& entry : mData->mInstances)
        entry.second.callback = nullptr;
    mData->mOwner = nullptr;
    Kill(-1);
    const str key = mData->mKey;
    delete mData;
    mData = nullptr;
    if (key.length() > 0)
        TAssetManager::GetInstance()->RemoveAsset(key);
}

std::shared_ptr<TSound> TSound::Get(const char* name, bool, int soundType)
{
    if (!name) {
        WriteDbg("Requested NULL sound");
        return nullptr;
    }
    str cut(name);
    const int question = cut.find('?');
    if (question >= 0) {
        const int group = cut.find(str("group="), 0, question);
        if (group >= 0)
            soundType = std::atoi(name + group + 6);
        cut = cut.substr(0, question);
    }

    const str key = str::getFormatted("%s;%d;%d", cut.c_str(), 1, soundType);
    if (std::shared_ptr<TSound> live = InternalGet(key))
        return live;

    std::shared_ptr<TSound> sound = InternalNew(key);
    sound->mData->mName = cut;
    sound->mData->mSoundType = soundType;
    if (!sound->Load())
        return nullptr;   // the only handle goes: the next Get tries again
    return sound;
}

std::shared_ptr<TSound> TSound::InternalGet(str key)
{
    std::shared_ptr<TAsset> asset = TAssetManager::GetInstance()->GetAsset(key);
    if (!asset || !asset->IsKindOf(ClassId()))
        return nullptr;
    return std::static_pointer_cast<TSound>(asset);
}

std::shared_ptr<TSound> TSound::InternalNew(str key)
{
    std::shared_ptr<TSound> sound(new TSound);
    sound->mData->mKey = key;
    TAssetManager::GetInstance()->AddAsset(key, sound);
    return sound;
}

bool TSound::Load()
{
    TSoundData& data = *mData;
    const char* name = data.mName.c_str();
    if (data.mName.find(str(".ogg"), str::kIgnoreCase) < 0) {
        WriteDbg("Sound file is not an .ogg file: %s", name);
        return false;
    }

    char path[512];
    std::snprintf(path, sizeof(path), "%s", name);
    TPlatform* platform = TPlatform::GetInstance();
    FILE* file = platform ? platform->OpenFile(name, path) : std::fopen(name, "rb");
    if (!file) {
        WriteDbg("OGG file not found: %s", path);
        return false;
    }

    OggVorbis_File vf;
    if (ov_open(file, &vf, nullptr, 0) != 0) {
        WriteDbg("OGG file could not be opened");
        std::fclose(file);
        return false;
    }
    // From here ov_clear closes the file.

    // A chained file plays every link of the first link's format; the time
    // of those links sizes the buffer. A negative time is the decoder's
    // error code, not a length.
    vorbis_info* info = ov_info(&vf, 0);
    const long links = ov_streams(&vf);
    double duration = 0.0;
    std::vector<bool> played(static_cast<size_t>(links > 0 ? links : 0), false);
    if (info && info->rate > 0 && (info->channels == 1 || info->channels == 2)) {
        for (long link = 0; link < links; ++link) {
            vorbis_info* linkInfo = ov_info(&vf, static_cast<int>(link));
            const double seconds = ov_time_total(&vf, static_cast<int>(link));
            if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
                duration = -1.0;
                break;
            }
            if (!linkInfo || linkInfo->channels != info->channels || linkInfo->rate != info->rate) {
                WriteDbg("OGG file %s: link %ld is left out, its format differs from the first link's", path,
                         link + 1);
                continue;
            }
            played[static_cast<size_t>(link)] = true;
            duration += seconds;
        }
    }
    if (!info || info->rate <= 0 || (info->channels != 1 && info->channels != 2) || links <= 0 ||
        !(duration >= 0.0) || !std::isfinite(duration)) {
        WriteDbg("OGG file cannot be played: %s", path);
        ov_clear(&vf);
        return false;
    }
    const int rate = static_cast<int>(info->rate);
    const int channels = info->channels;

    const double bytes = 2.0 * (duration + static_cast<double>(0.1f)) * channels * rate;
    if (bytes > kMaxBufferBytes) {
        WriteDbg("OGG file is too long: %s", path);
        ov_clear(&vf);
        return false;
    }
    const int bufferSize = static_cast<int>(bytes);
    try {
        data.mSamples.assign(static_cast<size_t>(bufferSize), 0);
    } catch (const std::bad_alloc&) {
        WriteDbg("OGG file is too long: %s", path);
        ov_clear(&vf);
        return false;
    }

    // The decoder may be left in a later link after opening a chained file.
    if (ov_seekable(&vf) && ov_raw_seek(&vf, 0) != 0) {
        WriteDbg("OGG file is damaged: %s", path);
        ov_clear(&vf);
        return false;
    }
    int decoded = 0;
    int holes = 0;
    while (decoded < bufferSize) {
        int bitstream = 0;
        char* at = reinterpret_cast<char*>(data.mSamples.data()) + decoded;
        const long n = ov_read(&vf, at, bufferSize - decoded, 0, 2, 1, &bitstream);
        if (n == 0)
            break;
        if (n < 0) {
            // An error of the file, never a size: skip a hole, stop otherwise.
            if (n == OV_HOLE && ++holes <= kMaxHoles)
                continue;
            WriteDbg("OGG file is damaged: %s", path);
            break;
        }
        if (bitstream < 0 || bitstream >= links || !played[static_cast<size_t>(bitstream)]) {
            // A link left out: its samples are written over by the next.
            continue;
        }
        decoded += static_cast<int>(n > bufferSize - decoded ? bufferSize - decoded : n);
    }
    ov_clear(&vf);

    data.mRate = rate;
    data.mChannels = channels;
    data.mDuration = duration;
    data.mBufferSize = bufferSize;
    data.mDecodedSize = decoded;
    return true;
}

int TSound::Play(bool loop)
{
    TSoundData& data = *mData;
    if (data.mRate <= 0) {
        WriteDbg("Play of uninitialized sound");
        return -1;
    }
    TPlatform* platform = nullptr;
    if (!CurrentSoundManager(&platform)) {
        WriteDbg("No Sound Manager");
        return -1;
    }

    const int id = data.mNextPlayId;
    TSoundStream* stream = new TSoundStream(platform, new TMemSpooler(mData), loop, data.mSoundType, mData);
    TSoundStreamMapEntry entry;
    entry.stream = stream;
    data.mInstances[id] = entry;
    if (!stream->Init(data.mRate, data.mChannels, 16, 2.0f)) {
        // Neither the instance nor its stream stays behind.
        data.mInstances.erase(id);
        stream->ClearOwner();
        stream->Kill(false);
        return -1;
    }
    stream->Play(false);
    ++data.mNextPlayId;
    return id;
}

namespace {

// Stops one instance taken out of its sound's map.
void KillEntry(const std::shared_ptr<TSound>& sound, TSound* self, int id, const TSoundStreamMapEntry& entry,
               bool chainToSelf)
{
    if (entry.callback)
        entry.callback->GetData()->RemoveSound(sound, id);
    if (entry.stream) {
        entry.stream->ClearOwner();
        entry.stream->Kill(false);
    }
    if (entry.next) {
        const std::shared_ptr<TSound> next = entry.next;
        if (chainToSelf || next.get() != self)
            next->Kill(entry.nextId);
        if (entry.callback)
            entry.callback->GetData()->RemoveSound(next, entry.nextId);
    }
}

} // namespace

bool TSound::Kill(int id)
{
    // Keeps the sound alive while watch lists let go of it (null while it
    // is being destroyed).
    const std::shared_ptr<TSound> self = std::static_pointer_cast<TSound>(weak_from_this().lock());
    auto& instances = mData->mInstances;
    if (id == -1) {
        const bool any = !instances.empty();
        // The chained instances of this sound go with the rest of the map.
        while (!instances.empty()) {
            auto it = instances.begin();
            const int eid = it->first;
            const TSoundStreamMapEntry entry = it->second;
            instances.erase(it);
            KillEntry(self, this, eid, entry, false);
        }
        return any;
    }
    auto it = instances.find(id);
    if (it == instances.end())
        return false;
    const TSoundStreamMapEntry entry = it->second;
    instances.erase(it);
    KillEntry(self, this, id, entry, true);
    return true;
}

bool TSound::Pause(bool pause, int id)
{
    auto& instances = mData->mInstances;
    if (id == -1) {
        for (auto& entry : instances) {
            if (entry.second.stream)
                entry.second.stream->Pause(pause);
        }
        return !instances.empty();
    }
    auto it = instances.find(id);
    if (it == instances.end())
        return false;
    if (it->second.stream)
        it->second.stream->Pause(pause);
    return true;
}

void TSound::SetCompleteAction(int id, TSoundCallBack* callback, std::shared_ptr<TSound> next)
{
    if (id < 0)
        return;
    const std::shared_ptr<TSound> self = std::static_pointer_cast<TSound>(weak_from_this().lock());
    QM_ASSERT_AT(self, "self", __FILE__, __LINE__);
    if (!self)
        return;
    auto& instances = mData->mInstances;
    auto it = instances.find(id);

    if (it != instances.end()) {
        TSoundStreamMapEntry& entry = it->second;
        // A callback that is replaced stops watching this instance, so that
        // its own destruction cannot detach its successor.
        if (entry.callback && entry.callback != callback) {
            entry.callback->GetData()->RemoveSound(self, id);
            if (entry.next)
                entry.callback->GetData()->RemoveSound(entry.next, entry.nextId);
            entry.callback = nullptr;
        }
        if (!callback && !next) {
            // Detaching: the chain stays as it is.
            entry.callback = nullptr;
            return;
        }
    }
    if (!callback && !next)
        return;
    const bool live = it != instances.end() && it->second.stream;

    if (live && next) {
        TPlatform* platform = nullptr;
        if (!CurrentSoundManager(&platform)) {
            WriteDbg("No Sound Manager");
            return;
        }
        // A chain made earlier is replaced; its instance would never start.
        if (it->second.next) {
            const std::shared_ptr<TSound> oldNext = it->second.next;
            const int oldId = it->second.nextId;
            if (it->second.callback)
                it->second.callback->GetData()->RemoveSound(oldNext, oldId);
            it->second.next.reset();
            it->second.nextId = 0;
            it->second.stream->SetNextSoundInfo(nullptr);
            oldNext->Kill(oldId);
            it = instances.find(id);
            if (it == instances.end() || !it->second.stream)
                return;
        }
        TSoundData& nextData = *next->mData;
        TSoundStream* stream =
            new TSoundStream(platform, new TMemSpooler(next->mData), false, nextData.mSoundType, next->mData);
        TSoundStreamMapEntry& entry = it->second;
        if (!stream->Init(nextData.mRate, nextData.mChannels, 16, 2.0f)) {
            QM_ASSERT_AT(false, "!\"This shouldn't be happening\"", __FILE__, __LINE__);
            // As in Play: the stream does not stay behind, and the instance
            // ends without a chain.
            entry.callback = callback;
            if (callback)
                callback->GetData()->SetCurrentSounds(self, id, nullptr, 0);
            stream->ClearOwner();
            stream->Kill(false);
            return;
        }
        entry.stream->SetNextSoundInfo(stream);
        const int nextId = nextData.mNextPlayId++;
        TSoundStreamMapEntry chained;
        chained.stream = stream;
        nextData.mInstances[nextId] = chained;
        if (callback)
            callback->GetData()->SetCurrentSounds(self, id, next, nextId);
        entry.callback = callback;
        entry.next = next;
        entry.nextId = nextId;
        return;
    }

    if (live) {
        // A callback alone; a chain made earlier stays.
        TSoundStreamMapEntry& entry = it->second;
        entry.callback = callback;
        callback->GetData()->SetCurrentSounds(self, id, entry.next, entry.nextId);
        return;
    }

    // The instance has already ended (or never was): the next sound starts
    // now, and what was asked for is kept under an instance of its own that
    // never finishes, so the callback is not called.
    WriteDbg("Sound: completion action for play id %d, which is not playing", id);
    int nextId = next ? next->Play(false) : 0;
    if (nextId < 0) {
        next.reset();
        nextId = 0;
    }
    const int placeholder = mData->mNextPlayId++;
    TSoundStreamMapEntry entry;
    entry.callback = callback;
    entry.next = next;
    entry.nextId = nextId;
    mData->mInstances[placeholder] = entry;
    if (callback)
        callback->GetData()->SetCurrentSounds(self, placeholder, next, nextId);
}

int TSound::GetSoundType() const { return mData->mSoundType; }
int TSound::GetRate() const { return mData->mRate; }
int TSound::GetChannels() const { return mData->mChannels; }
double TSound::GetDuration() const { return mData->mDuration; }
int TSound::GetDecodedSize() const { return mData->mDecodedSize; }
int TSound::InstanceCount() const { return static_cast<int>(mData->mInstances.size()); }

bool TSound::IsPlaying(int id) const
{
    auto it = mData->mInstances.find(id);
    if (it == mData->mInstances.end() || !it->second.stream)
        return false;
    const TSoundStream* stream = it->second.stream;
    return stream->IsPlaying() && !stream->IsPaused() && !stream->IsFinished();
}

void TSound::RegisterAssetLoader()
{
    TAssetMap::SetLoader(TAssetMap::kSoundLoader, [](const str& name) -> std::shared_ptr<TAsset> {
        return TSound::Get(name.c_str(), true, -1);
    });
}
