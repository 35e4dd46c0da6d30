/*
 * Keeps a process-wide index from object addresses to the closure records bound to them, so that
 * closures can be disarmed when their object goes away. ListRecord enters a record under its keys
 * and gives its userdata a metatable whose "__gc" takes it out again. lua_cutdirectclosures clears
 * the object in the matching records, which stay listed but no longer count as live.
 */
#include "script/luabind.h"

#include <unordered_map>

namespace {

const char kRecordMetatable[] = "qmBoundObjectRecord";

// Records of closures bound to objects, by both of their keys. Never
// destroyed: states closed during exit still unlist their records.
std::unordered_multimap<const void*, qmbind::TBoundObject*>& Records()
{
    static auto* records = new std::unordered_multimap<const void*, qmbind::TBoundObject*>;
    return *records;
}

void Unlist(const void* key, qmbind::TBoundObject* record)
{
    auto range = Records().equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == record) {
            // Erases this one entry by iterator; erasing by key would also drop other records
            // listed under the same object.
            Records().erase(it);
            return;
        }
    }
}

// "__gc" of a record: the closure is gone, so is its entry.
int CollectRecord(lua_State* L)
{
    auto* record = static_cast<qmbind::TBoundObject*>(lua_touserdata(L, 1));
    if (!record || lua_type(L, 1) != LUA_TUSERDATA)
        return 0;
    Unlist(record->keys[0], record);
    if (record->keys[1] != record->keys[0])
        Unlist(record->keys[1], record);
    record->keys[0] = record->keys[1] = nullptr;
    record->object = nullptr;
    return 0;
}

} // namespace

namespace qmbind {

void ListRecord(lua_State* L, TBoundObject* record)
{
    // Expects the record's userdata on top of the stack and leaves it there. The metatable is
    // built on first use in a state and then reused from the registry.
    lua_pushstring(L, kRecordMetatable);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, "__gc");
        lua_pushcfunction(L, CollectRecord);
        lua_rawset(L, -3);
        lua_pushstring(L, kRecordMetatable);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_setmetatable(L, -2);
    Records().emplace(record->keys[0], record);
    if (record->keys[1] != record->keys[0])
        Records().emplace(record->keys[1], record);
}

int ObjectGone(lua_State* L)
{
    return luaL_error(L, "native function called after its object was destroyed");
}

int BadArgument(lua_State* L, int position)
{
    return luaL_argerror(L, position, "bad argument");
}

} // namespace qmbind

int lua_cutdirectclosures(const void* object)
{
    if (!object)
        return 0;
    int cut = 0;
    auto range = Records().equal_range(object);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second->object) {
            // The entry itself stays in the map, so the iteration remains valid and a second cut
            // of the same object returns 0.
            it->second->object = nullptr;
            ++cut;
        }
    }
    return cut;
}

int lua_countdirectclosures(const void* object)
{
    int live = 0;
    auto range = Records().equal_range(object);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->object)
            ++live;
    return live;
}
