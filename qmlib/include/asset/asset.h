#ifndef QM_ASSET_H
#define QM_ASSET_H

// Anything loaded from a file that users share: textures, animated textures,
// sounds, models, compiled scripts. Assets are held by std::shared_ptr and
// live while a handle holds them; the asset manager only keeps weak
// references by name, so a file is loaded once while in use and again after
// the last handle has gone.
//
// Class identity: ClassId() is the address of the class's own ClassId
// function; IsKindOf(id) is true for the class's id and otherwise asks the
// base class. Ids are pointer-sized.

#include <cstdint>
#include <memory>

class TAsset : public std::enable_shared_from_this<TAsset> {
public:
    static std::intptr_t ClassId();
    virtual bool IsKindOf(std::intptr_t id) const;

    virtual ~TAsset();

    // Gives up platform resources that can be rebuilt / rebuilds them.
    virtual void Release();
    virtual void Restore();

    // A new handle from the asset's self reference. Only valid while a handle
    // holds the asset; otherwise logs an assertion and returns null.
    std::shared_ptr<TAsset> GetRef();

protected:
    TAsset();
    TAsset(const TAsset&) = delete;
    TAsset& operator=(const TAsset&) = delete;
};

#endif
