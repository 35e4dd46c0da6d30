#ifndef QM_SOUNDCALLBACK_H
#define QM_SOUNDCALLBACK_H

// Told on the main thread when a play instance that it watches ends by
// itself (never when it is killed). Destroying a callback detaches it from
// every instance it watches.

#include <memory>

class TSound;
class TSoundCallBackData;

class TSoundCallBack {
public:
    TSoundCallBack();
    virtual ~TSoundCallBack();
    TSoundCallBack(const TSoundCallBack&) = delete;
    TSoundCallBack& operator=(const TSoundCallBack&) = delete;

    // The sound and play id that finished, and the sound chained after it
    // with the id of its instance, which is already playing (null and 0 for
    // none).
    virtual void OnComplete(std::shared_ptr<TSound> sound, int id, std::shared_ptr<TSound> next, int nextId) = 0;

    TSoundCallBackData* GetData() const { return mData; }

private:
    TSoundCallBackData* mData;
};

#endif
