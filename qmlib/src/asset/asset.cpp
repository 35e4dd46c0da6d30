/*
 * Base behaviour for shared assets: Release and Restore do nothing here, and GetRef asserts that a
 * shared_ptr already owns the object.
 */
#include "asset/asset.h"

#include "base/debug.h"

std::intptr_t TAsset::ClassId() { return reinterpret_cast<std::intptr_t>(&TAsset::ClassId); }

bool TAsset::IsKindOf(std::intptr_t id) const { return id == ClassId(); }

TAsset::TAsset() {}

TAsset::~TAsset() {}

void TAsset::Release() {}

void TAsset::Restore() {}

std::shared_ptr<TAsset> TAsset::GetRef()
{
    std::shared_ptr<TAsset> self = weak_from_this().lock();
    QM_ASSERT(self);
    return self;
}
