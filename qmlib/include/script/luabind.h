#ifndef QM_LUABIND_H
#define QM_LUABIND_H

// Native functions and methods published to Lua as C closures.
//
//     lua_pushstring(L, "SetLabel");
//     lua_pushdirectclosure(L, this, &TWindowScript::SetLabel, 0);
//     lua_settable(L, LUA_GLOBALSINDEX);
//
// The dispatcher checks every declared parameter against the Lua argument at
// its position before anything is converted; the first mismatch raises
// "bad argument" for that position. Parameters:
//   int, long         a number only; truncated toward zero, clamped to the
//                     type's range (NaN gives 0)
//   unsigned int      a number only; limited to 0 .. 4294967295, truncated
//   float, double     a number only
//   bool              a boolean only
//   char const*       a string only; valid during the call
//   str               a string, or no argument (the empty string)
//   TLuaTable*        a table only; a new handle owned by the script's
//                     deferred list (deleted after the call without script)
//   TMessage*         nil (null) or a message object
// Results: void, bool, int, long, unsigned int, float, double (numbers), str,
// char const* (strings; null gives nil), TMessage* (a new message object that
// owns the message; null gives nil).
//
// A method of the form int (T::*)(lua_State*) reads and pushes its own values
// and returns the number of results (it may return lua_yield).
//
// A closure bound to an object keeps a plain pointer to it: the object's
// destructor calls lua_cutdirectclosures(this) (the same pointer that was
// bound), after which a call raises a Lua error instead of reaching it.

#include "lua.h"
#include "lauxlib.h"
#include "script/luamessage.h"
#include "script/luatable.h"
#include "base/str.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

// Cuts every closure bound to the object (in every state); returns how many.
int lua_cutdirectclosures(const void* object);
// The number of live closures bound to the object.
int lua_countdirectclosures(const void* object);

namespace qmbind {

// The head of the record of a closure bound to an object. The record lives in
// a userdata (the closure's first upvalue) and is listed by object until the
// userdata is collected.
struct TBoundObject {
    const void* keys[2];  // the pointer as bound, and as the method's class
    void* object;         // null once cut
};

// Lists the record and gives its userdata (on top of the stack) the metatable
// that unlists it when collected.
void ListRecord(lua_State* L, TBoundObject* record);
// Raises the Lua error of a call whose object is gone.
int ObjectGone(lua_State* L);
// Raises "bad argument" for the position.
int BadArgument(lua_State* L, int position);

inline int NumberToInt(lua_Number d)
{
    return luaL_numtoint(d);
}

inline long NumberToLong(lua_Number d)
{
    return luaL_numtolong(d);
}

inline unsigned int NumberToUnsigned(lua_Number d)
{
    if (!(d > 0))
        return 0;  // negative and NaN
    if (d >= 4294967295.0)
        return 4294967295u;
    return static_cast<unsigned int>(d);
}

inline float NumberToFloat(lua_Number d)
{
    const double kMax = std::numeric_limits<float>::max();
    if (d > kMax)
        return std::numeric_limits<float>::infinity();
    if (d < -kMax)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// A table argument: the handle goes to the script's deferred list, or is
// deleted after the call when the state has no script.
class TTableArg {
public:
    explicit TTableArg(lua_State* L, int index) : mTable(nullptr), mOwned(false)
    {
        lua_pushvalue(L, index);
        mTable = new TLuaTable(L);
        mOwned = !TLuaTable::DeferDelete(mTable);
    }
    TTableArg(TTableArg&& other) noexcept : mTable(other.mTable), mOwned(other.mOwned)
    {
        other.mOwned = false;
    }
    TTableArg(const TTableArg&) = delete;
    TTableArg& operator=(const TTableArg&) = delete;
    TTableArg& operator=(TTableArg&&) = delete;
    ~TTableArg()
    {
        if (mOwned)
            delete mTable;
    }
    operator TLuaTable*() const { return mTable; }

private:
    TLuaTable* mTable;
    bool mOwned;
};

template <class T>
struct Arg;  // no conversion for this parameter type

template <>
struct Arg<int> {
    using Holder = int;
    static bool Match(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static int Get(lua_State* L, int i) { return NumberToInt(lua_tonumber(L, i)); }
};
template <>
struct Arg<long> {
    using Holder = long;
    static bool Match(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static long Get(lua_State* L, int i) { return NumberToLong(lua_tonumber(L, i)); }
};
template <>
struct Arg<unsigned int> {
    using Holder = unsigned int;
    static bool Match(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static unsigned int Get(lua_State* L, int i) { return NumberToUnsigned(lua_tonumber(L, i)); }
};
template <>
struct Arg<float> {
    using Holder = float;
    static bool Match(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static float Get(lua_State* L, int i) { return NumberToFloat(lua_tonumber(L, i)); }
};
template <>
struct Arg<double> {
    using Holder = double;
    static bool Match(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static double Get(lua_State* L, int i) { return lua_tonumber(L, i); }
};
template <>
struct Arg<bool> {
    using Holder = bool;
    static bool Match(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool Get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
};
template <>
struct Arg<const char*> {
    using Holder = const char*;
    static bool Match(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static const char* Get(lua_State* L, int i) { return lua_tostring(L, i); }
};
template <>
struct Arg<str> {
    using Holder = str;
    static bool Match(lua_State* L, int i)
    {
        const int t = lua_type(L, i);
        return t == LUA_TSTRING || t == LUA_TNONE;
    }
    static str Get(lua_State* L, int i)
    {
        if (lua_type(L, i) != LUA_TSTRING)
            return str();
        return str(lua_tostring(L, i));
    }
};
template <>
struct Arg<TLuaTable*> {
    using Holder = TTableArg;
    static bool Match(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
    static TTableArg Get(lua_State* L, int i) { return TTableArg(L, i); }
};
template <>
struct Arg<TMessage*> {
    using Holder = TMessage*;
    static bool Match(lua_State* L, int i) { return MatchMessage(L, i); }
    static TMessage* Get(lua_State* L, int i) { return ReadMessage(L, i); }
};

template <class T>
using ArgOf = Arg<std::decay_t<T>>;

inline int Push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); return 1; }
inline int Push(lua_State* L, int v) { lua_pushnumber(L, v); return 1; }
inline int Push(lua_State* L, long v) { lua_pushnumber(L, static_cast<lua_Number>(v)); return 1; }
inline int Push(lua_State* L, unsigned int v) { lua_pushnumber(L, v); return 1; }
inline int Push(lua_State* L, float v) { lua_pushnumber(L, v); return 1; }
inline int Push(lua_State* L, double v) { lua_pushnumber(L, v); return 1; }
inline int Push(lua_State* L, const str& v) { lua_pushstring(L, v.c_str()); return 1; }
inline int Push(lua_State* L, const char* v)
{
    if (v)
        lua_pushstring(L, v);
    else
        lua_pushnil(L);
    return 1;
}
inline int Push(lua_State* L, TMessage* v) { PushMessage(L, v); return 1; }

// 0 when every argument matches, else the position of the first mismatch.
template <class... A, std::size_t... I>
int FirstMismatch(lua_State* L, std::index_sequence<I...>)
{
    (void)L;  // unused when there are no parameters
    int bad = 0;
    (void)((ArgOf<A>::Match(L, static_cast<int>(I) + 1) || (bad = static_cast<int>(I) + 1, false)) && ...);
    return bad;
}

template <class R, class... A, class F, std::size_t... I>
int Invoke(lua_State* L, F&& call, std::index_sequence<I...> seq)
{
    if (const int bad = FirstMismatch<A...>(L, seq))
        return BadArgument(L, bad);
    // Braced initialisation converts the arguments in order.
    std::tuple<typename ArgOf<A>::Holder...> args{ArgOf<A>::Get(L, static_cast<int>(I) + 1)...};
    (void)args;
    if constexpr (std::is_void_v<R>) {
        call(std::get<I>(args)...);
        return 0;
    } else {
        using Result = std::decay_t<R>;
        static_assert(!std::is_pointer_v<Result> || std::is_same_v<Result, const char*> ||
                          std::is_same_v<Result, TMessage*>,
                      "no Lua conversion for this result type");
        return Push(L, static_cast<std::conditional_t<std::is_enum_v<Result>, int, Result>>(
                           call(std::get<I>(args)...)));
    }
}

template <class M>
struct TMethodRecord {
    TBoundObject head;
    M method;
};

template <class Record>
Record* NewRecord(lua_State* L)
{
    void* mem = lua_newuserdata(L, sizeof(Record));
    return new (mem) Record();
}

template <class T, class M, class R, class... A>
int CallMethod(lua_State* L)
{
    auto* record = static_cast<TMethodRecord<M>*>(lua_touserdata(L, lua_upvalueindex(1)));
    T* object = static_cast<T*>(record->head.object);
    if (!object)
        return ObjectGone(L);
    const M method = record->method;
    return Invoke<R, A...>(
        L, [object, method](auto&&... a) -> R { return (object->*method)(a...); },
        std::index_sequence_for<A...>{});
}

template <class T, class M>
int CallRawMethod(lua_State* L)
{
    auto* record = static_cast<TMethodRecord<M>*>(lua_touserdata(L, lua_upvalueindex(1)));
    T* object = static_cast<T*>(record->head.object);
    if (!object)
        return ObjectGone(L);
    return (object->*(record->method))(L);
}

template <class F>
struct TFunctionRecord {
    F function;
};

template <class R, class... A>
int CallFunction(lua_State* L)
{
    using F = R (*)(A...);
    auto* record = static_cast<TFunctionRecord<F>*>(lua_touserdata(L, lua_upvalueindex(1)));
    const F function = record->function;
    return Invoke<R, A...>(
        L, [function](auto&&... a) -> R { return function(a...); }, std::index_sequence_for<A...>{});
}

// The record is on top, the extra upvalues below it.
inline void Close(lua_State* L, lua_CFunction dispatcher, unsigned int extraUpvalues)
{
    const int extra = static_cast<int>(extraUpvalues);
    if (extra > 0)
        lua_insert(L, -(extra + 1));
    lua_pushcclosure(L, dispatcher, extra + 1);
}

template <class O, class T, class M>
void PushBound(lua_State* L, O* object, M method, unsigned int extraUpvalues, lua_CFunction dispatcher)
{
    static_assert(std::is_base_of_v<T, O> || std::is_same_v<T, O>, "the object must be of the method's class");
    auto* record = NewRecord<TMethodRecord<M>>(L);
    T* target = object;
    record->head.keys[0] = static_cast<const void*>(object);
    record->head.keys[1] = static_cast<const void*>(target);
    record->head.object = static_cast<void*>(target);
    record->method = method;
    ListRecord(L, &record->head);
    Close(L, dispatcher, extraUpvalues);
}

} // namespace qmbind

// A method of one object.
template <class O, class T, class R, class... A>
void lua_pushdirectclosure(lua_State* L, O* object, R (T::*method)(A...), unsigned int extraUpvalues = 0)
{
    using M = R (T::*)(A...);
    qmbind::PushBound<O, T, M>(L, object, method, extraUpvalues, &qmbind::CallMethod<T, M, R, A...>);
}

template <class O, class T, class R, class... A>
void lua_pushdirectclosure(lua_State* L, O* object, R (T::*method)(A...) const, unsigned int extraUpvalues = 0)
{
    using M = R (T::*)(A...) const;
    qmbind::PushBound<O, T, M>(L, object, method, extraUpvalues, &qmbind::CallMethod<const T, M, R, A...>);
}

// A method that reads its arguments and pushes its results itself.
template <class O, class T>
void lua_pushdirectclosure(lua_State* L, O* object, int (T::*method)(lua_State*), unsigned int extraUpvalues = 0)
{
    using M = int (T::*)(lua_State*);
    qmbind::PushBound<O, T, M>(L, object, method, extraUpvalues, &qmbind::CallRawMethod<T, M>);
}

// A free function.
template <class R, class... A>
void lua_pushdirectclosure(lua_State* L, R (*function)(A...), unsigned int extraUpvalues = 0)
{
    using F = R (*)(A...);
    auto* record = qmbind::NewRecord<qmbind::TFunctionRecord<F>>(L);
    record->function = function;
    qmbind::Close(L, &qmbind::CallFunction<R, A...>, extraUpvalues);
}

// A free function of the Lua C interface.
inline void lua_pushdirectclosure(lua_State* L, lua_CFunction function, unsigned int extraUpvalues = 0)
{
    const int extra = static_cast<int>(extraUpvalues);
    lua_pushcclosure(L, function, extra);
}

#endif
