/*
 * Maps names to assets and keeps those assets alive, with backslashes turned into slashes on both
 * adding and lookup. Adding without an asset tries the loaders in order of kind and takes the
 * first result, while a lookup never loads.
 */
#include "asset/assetmap.h"

#include "asset/asset.h"
#include "base/debug.h"

namespace {

TAssetMap::TLoader& Loader(int kind)
{
    // Built on first use, so a loader can be set from another file's static initialisation.
    static TAssetMap::TLoader loaders[TAssetMap::kLoaderCount];
    return loaders[kind];
}

} // namespace

void TAssetMap::SetLoader(TLoaderKind kind, TLoader loader)
{
    if (kind < 0 || kind >= kLoaderCount)
        return;
    Loader(kind) = std::move(loader);
}

TAssetMap::TAssetMap() {}

TAssetMap::~TAssetMap() {}

str TAssetMap::Normalise(str name)
{
    name.replace(str("\\"), str("/"), str::kReplaceAll, 0);
    return name;
}

void TAssetMap::AddAsset(str name, std::shared_ptr<TAsset> asset)
{
    name = Normalise(name);
    if (!asset) {
        for (int kind = 0; kind < kLoaderCount && !asset; ++kind) {
            if (Loader(kind))
                asset = Loader(kind)(name);
        }
        if (!asset) {
            WriteDbg("Asset map: '%s' loads as no texture, model or sound", name.c_str());
            return;
        }
    }
    m_assets[name] = asset;
}

std::shared_ptr<TAsset> TAssetMap::GetAsset(str name) const
{
    auto it = m_assets.find(Normalise(name));
    return it == m_assets.end() ? nullptr : it->second;
}
