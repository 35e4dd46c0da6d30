#ifndef QM_ASSETMAP_H
#define QM_ASSETMAP_H

// Strong references to assets by name: keeps them loaded while the map lives
// (animations preload the images their scripts name this way). Names use '/'
// ('\' is turned into '/').
//
// Given a name without an asset, the map loads it through the loaders that
// the asset types register, trying a texture, then a model, then a sound.

#include "base/str.h"

#include <functional>
#include <map>
#include <memory>

class TAsset;

class TAssetMap {
public:
    // Loader slots in the order they are tried.
    enum TLoaderKind { kTextureLoader = 0, kModelLoader, kSoundLoader, kLoaderCount };
    // Loads the named asset, or returns null.
    typedef std::function<std::shared_ptr<TAsset>(const str& name)> TLoader;

    // Installs (or with an empty function removes) the loader of a kind. The
    // texture type registers TTexture::Get(name, 0), the model type
    // TModel::Get(name), the sound type TSound::Get(name, true, -1).
    static void SetLoader(TLoaderKind kind, TLoader loader);

    TAssetMap();
    virtual ~TAssetMap();

    // Keeps the asset under the name; with a null asset loads the name
    // through the loaders and keeps the first that succeeds, or leaves the
    // map unchanged when none does.
    void AddAsset(str name, std::shared_ptr<TAsset> asset);
    // The asset kept under the name, or null.
    std::shared_ptr<TAsset> GetAsset(str name) const;
    int Count() const { return static_cast<int>(m_assets.size()); }

private:
    TAssetMap(const TAssetMap&) = delete;
    TAssetMap& operator=(const TAssetMap&) = delete;

    static str Normalise(str name);

    std::map<str, std::shared_ptr<TAsset>> m_assets;
};

#endif
