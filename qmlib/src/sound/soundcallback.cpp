/*
 * Keeps a completion callback's watch list in step with the instances that point back at it.
 * Entries hold shared references, so dropping one can destroy a sound and lead back into the list;
 * references are therefore released only after the list has been changed.
 */
#include "sound/soundcallback.h"

#include "sound/sound.h"
#include "sound/soundcallbackdata.h"

#include <algorithm>
#include <iterator>

TSoundCallBack::TSoundCallBack() : mData(new TSoundCallBackData) {}

TSoundCallBack::~TSoundCallBack()
{
    // Detaching changes the watch list, so walk a list of our own.
    std::vector<TCallbackInfo> watched;
    watched.swap(mData->mSounds);
    for (const TCallbackInfo& info : watched) {
        if (info.sound)
            info.sound->SetCompleteAction(info.id, nullptr, nullptr);
    }
    // Released while mData still exists, since a dying sound may call RemoveSound on it.
    watched.clear();
    delete mData;
    mData = nullptr;
}

void TSoundCallBackData::SetCurrentSounds(std::shared_ptr<TSound> a, int aid, std::shared_ptr<TSound> b, int bid)
{
    // Removing first keeps a repeated pair from being listed twice.
    RemoveSound(a, aid);
    RemoveSound(b, bid);
    if (a)
        mSounds.push_back(TCallbackInfo{a, aid});
    if (b)
        mSounds.push_back(TCallbackInfo{b, bid});
}

void TSoundCallBackData::RemoveSound(std::shared_ptr<TSound> s, int id)
{
    // Removed entries are released after the list is consistent again.
    std::vector<TCallbackInfo> removed;
    auto keep = std::stable_partition(mSounds.begin(), mSounds.end(), [&](const TCallbackInfo& info) {
        return !(info.sound == s && info.id == id);
    });
    std::move(keep, mSounds.end(), std::back_inserter(removed));
    mSounds.erase(keep, mSounds.end());
}
