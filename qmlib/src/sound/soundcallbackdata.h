#ifndef QM_SOUNDCALLBACKDATA_H
#define QM_SOUNDCALLBACKDATA_H

// The instances a completion callback watches, in insertion order. The
// records hold the sounds, so a sound lives while a callback watches it.

#include <memory>
#include <vector>

class TSound;

struct TCallbackInfo {
    std::shared_ptr<TSound> sound;
    int id;
};

class TSoundCallBackData {
public:
    // Forgets (a, aid) and (b, bid), then appends each pair whose sound is set.
    void SetCurrentSounds(std::shared_ptr<TSound> a, int aid, std::shared_ptr<TSound> b, int bid);
    // Forgets every pair equal to (s, id).
    void RemoveSound(std::shared_ptr<TSound> s, int id);

    std::vector<TCallbackInfo> mSounds;
};

#endif
