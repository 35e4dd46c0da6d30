#ifndef QM_SCRIPTCODE_H
#define QM_SCRIPTCODE_H

#include "asset/asset.h"
#include "base/str.h"

#include <cstdint>
#include <memory>

// The precompiled bytes of one Lua file, shared by everything that runs it.
// Run them with TScript::DoLuaString(GetCode(), GetSize()).
class TScriptCode : public TAsset {
public:
    static std::intptr_t ClassId();
    bool IsKindOf(std::intptr_t id) const override;
    ~TScriptCode() override;

    // The compiled file, compiled on first use and shared while a handle holds
    // it. path is the module search path while compiling ("assets/?;../?;?"
    // when empty). Null when the name is empty or the file does not compile.
    static std::shared_ptr<TScriptCode> Get(str file, str path = str());

    // The chunk's bytes; they contain zero bytes, so use GetSize, not length().
    const str& GetCode() const { return mCode; }
    int GetSize() const { return mSize; }

private:
    TScriptCode(const char* bytes, int size, str name);

    str mCode;
    int mSize;
    str mName;
};

#endif
