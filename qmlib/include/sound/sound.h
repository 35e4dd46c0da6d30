#ifndef QM_SOUND_H
#define QM_SOUND_H

// A sound effect or piece of music: one Ogg Vorbis file decoded whole into
// 16-bit PCM on first use and shared as an asset under "name;1;type". Every
// Play starts an independent instance with its own play id (per sound, from
// 0, never reused). Keep a handle for as long as the instances must play: a
// sound whose last handle goes stops all its instances at once.

#include "asset/asset.h"
#include "base/str.h"

#include <memory>

class TSoundData;
class TSoundCallBack;

class TSound : public TAsset {
public:
    enum { kSoundTypeEffects = 1000, kSoundTypeMusic = 1001 };

    static std::intptr_t ClassId();
    bool IsKindOf(std::intptr_t id) const override;
    ~TSound() override;

    // The sound of a file, loaded on first use; null on failure. Options
    // after '?': "group=N" sets the type. The flag has no effect.
    static std::shared_ptr<TSound> Get(const char* name, bool effect, int soundType);
    static std::shared_ptr<TSound> InternalGet(str key);
    static std::shared_ptr<TSound> InternalNew(str key);

    // Starts a new instance (looping with the flag); its play id, or -1.
    int Play(bool loop);
    // One instance, or every one with -1; whether anything was found. A
    // killed instance never reaches its callback.
    bool Kill(int id);
    // Pauses (true) or resumes one instance, or every one with -1; whether
    // anything was found. A resumed instance goes on where it paused.
    bool Pause(bool pause, int id);
    // What happens when the instance ends: the callback is told (may be
    // null) and the next sound (may be null) starts the moment it ends.
    void SetCompleteAction(int id, TSoundCallBack* callback, std::shared_ptr<TSound> next);

    TSoundData* GetData() const { return mData; }
    int GetSoundType() const;
    int GetRate() const;
    int GetChannels() const;
    double GetDuration() const;
    int GetDecodedSize() const;
    // Instances that have not ended yet.
    int InstanceCount() const;
    // Whether the instance is sounding now (started, not paused, not done).
    bool IsPlaying(int id) const;

    // Makes asset maps load sound files (as type -1).
    static void RegisterAssetLoader();

private:
    TSound();
    bool Load();

    TSoundData* mData;
};

#endif
