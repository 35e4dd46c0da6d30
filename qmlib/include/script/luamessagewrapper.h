#ifndef QM_LUAMESSAGEWRAPPER_H
#define QM_LUAMESSAGEWRAPPER_H

#include "script/luamessage.h"
#include "base/message.h"

// A message posted from Lua: a copy of the Lua message's type, name and
// target that keeps the Lua object alive for as long as it exists.
class TLuaMessageWrapper : public TMessage {
public:
    // Takes the value on top of the stack (popped) and copies its message's
    // fields when it is a message object; otherwise the fields stay type 0,
    // empty name, no window and HoldsMessage is false.
    explicit TLuaMessageWrapper(lua_State* state);
    ~TLuaMessageWrapper() override;

    static std::intptr_t ClassId();
    bool IsKindOf(std::intptr_t id) const override;

    // Pushes the Lua object itself (onto the state it was taken from).
    void PushLuaObject() const { mLuaMessage.Push(); }
    bool HoldsMessage() const { return mHoldsMessage; }

private:
    TLuaMessage mLuaMessage;
    bool mHoldsMessage;
};

#endif
