/*
 * Compiles a Lua file to bytecode and shares the result as an asset under its translated name.
 * TScriptCode::Get asks the asset manager first; on a miss it loads the file in a temporary state,
 * dumps the chunk and registers the new object. The object takes its name out of the manager again
 * when it is destroyed.
 */
#include "script/scriptcode.h"

#include "asset/assetmanager.h"
#include "script/scriptresource.h"

#include "lauxlib.h"
#include "lua.h"

#include <string>

namespace {

int AppendPiece(lua_State*, const void* piece, size_t size, void* data)
{
    static_cast<std::string*>(data)->append(static_cast<const char*>(piece), size);
    return 0;
}

} // namespace

std::intptr_t TScriptCode::ClassId()
{
    return reinterpret_cast<std::intptr_t>(&TScriptCode::ClassId);
}

bool TScriptCode::IsKindOf(std::intptr_t id) const
{
    return id == ClassId() || TAsset::IsKindOf(id);
}

TScriptCode::TScriptCode(const char* bytes, int size, str name) : mCode(bytes, size), mSize(size), mName(name)
{
}

TScriptCode::~TScriptCode()
{
    TAssetManager::GetInstance()->RemoveAsset(mName);
}

std::shared_ptr<TScriptCode> TScriptCode::Get(str file, str path)
{
    if (file.length() == 0)
        return nullptr;
    const str translated = TranslateScriptResource(file);
    const str name = translated.length() ? translated : file;

    if (std::shared_ptr<TAsset> asset = TAssetManager::GetInstance()->GetAsset(name))
        if (asset->IsKindOf(ClassId()))
            return std::static_pointer_cast<TScriptCode>(asset);

    lua_State* L = lua_open();
    if (!L)
        return nullptr;
    const str setPath = str("LUA_PATH='") + (path.length() ? path : str("assets/?;../?;?")) + "' ;";
    lua_dostring(L, setPath.c_str());
    lua_settop(L, 0);

    std::shared_ptr<TScriptCode> code;
    if (luaL_loadfile(L, name.c_str()) == 0) {
        std::string bytes;
        // The size limit keeps the cast to int in range.
        if (lua_dump(L, AppendPiece, &bytes) && !bytes.empty() && bytes.size() < 0x7fffffff)
            code.reset(new TScriptCode(bytes.data(), static_cast<int>(bytes.size()), name));
    }
    lua_close(L);
    // A failed load or dump is not registered, so the next call tries again.
    if (code)
        TAssetManager::GetInstance()->AddAsset(name, code);
    return code;
}
