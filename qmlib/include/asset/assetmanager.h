#ifndef QM_ASSETMANAGER_H
#define QM_ASSETMANAGER_H

// The registry of live assets by name, holding weak references only. Every
// asset type looks its name up before loading:
//
//     if (auto a = TAssetManager::GetInstance()->GetAsset(name))
//         if (a->IsKindOf(TMyAsset::ClassId()))
//             return std::static_pointer_cast<TMyAsset>(a);
//     auto fresh = std::shared_ptr<TMyAsset>(Load(name));
//     TAssetManager::GetInstance()->AddAsset(name, fresh);
//
// and calls RemoveAsset(name) from its destructor.

#include "base/str.h"

#include <map>
#include <memory>

class TAsset;

class TAssetManager {
public:
    TAssetManager();
    virtual ~TAssetManager();

    // The process's one asset manager: made on first use and never deleted
    // (the platform data takes it at construction).
    static TAssetManager* GetInstance();

    // The name now refers to the asset, replacing an earlier entry.
    void AddAsset(str name, std::shared_ptr<TAsset> asset);
    // The named asset while a holder keeps it alive, else null.
    std::shared_ptr<TAsset> GetAsset(str name);
    // Drops the entry of the name unless it refers to a live asset: an asset
    // that calls this from its destructor never removes the entry of a newer
    // asset that took its name over.
    void RemoveAsset(str name);

private:
    TAssetManager(const TAssetManager&) = delete;
    TAssetManager& operator=(const TAssetManager&) = delete;

    std::map<str, std::weak_ptr<TAsset>> m_assets;
};

#endif
