#ifndef QM_SOUNDDATA_H
#define QM_SOUNDDATA_H

// The private data of a sound: the decoded samples and the live instances.

#include "base/str.h"
#include "sound/streamnotify.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class TSound;
class TSoundStream;
class TSoundCallBack;

struct TSoundStreamMapEntry {
    // Owned by the sound manager; null for an instance that has no stream of
    // its own (a completion action set after its instance had ended).
    TSoundStream* stream = nullptr;
    TSoundCallBack* callback = nullptr;   // not owned
    std::shared_ptr<TSound> next;         // chained sound, or null
    int nextId = 0;                       // its instance's play id, 0 for none
};

class TSoundData : public TStreamNotify {
public:
    TSoundData();
    ~TSoundData() override;

    // A stream of this sound has ended: its instance is removed and its
    // callback told, unless it was killed or the manager is shutting down.
    void StreamFinished(TSoundStream* stream) override;

    std::map<int, TSoundStreamMapEntry> mInstances;
    int mNextPlayId;
    int mSoundType;
    std::vector<uint8_t> mSamples;   // 16-bit signed, host order, interleaved
    int mRate;
    int mChannels;
    double mDuration;
    int mBufferSize;
    int mDecodedSize;                // bytes actually decoded: the playable length
    str mName;                       // the file name without options
    str mKey;                        // the asset registry key
    TSound* mOwner;                  // null while the sound is being destroyed
};

#endif
