/*
 * Keeps one process-wide table from names to weak references, so being listed does not keep an
 * asset alive. A lookup that finds a dead entry erases it.
 */
#include "asset/assetmanager.h"

#include "asset/asset.h"

TAssetManager::TAssetManager() {}

TAssetManager::~TAssetManager() {}

TAssetManager* TAssetManager::GetInstance()
{
    static TAssetManager* instance = new TAssetManager;
    return instance;
}

void TAssetManager::AddAsset(str name, std::shared_ptr<TAsset> asset)
{
    m_assets[name] = asset;
}

std::shared_ptr<TAsset> TAssetManager::GetAsset(str name)
{
    auto it = m_assets.find(name);
    if (it == m_assets.end())
        return nullptr;
    std::shared_ptr<TAsset> asset = it->second.lock();
    if (!asset)
        m_assets.erase(it);
    return asset;
}

// A live entry stays, since the name may by now belong to a newer asset.
void TAssetManager::RemoveAsset(str name)
{
    auto it = m_assets.find(name);
    if (it != m_assets.end() && it->second.expired())
        m_assets.erase(it);
}
