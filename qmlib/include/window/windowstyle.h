#ifndef QM_WINDOWSTYLE_H
#define QM_WINDOWSTYLE_H

#include "base/str.h"

class TLuaTable;

// The creation parameters of one window, handed to a window factory: the
// dialog description's table. Keys fall back to the window script's current
// default style and its "parent" chain. Valid only during the factory call.
class TWindowStyle {
public:
    // Wraps the handle (not owned).
    explicit TWindowStyle(TLuaTable* table);
    virtual ~TWindowStyle();

    // The key as a number; def when it is found nowhere, 0 when it is not a
    // number. The Lua stack is left as it was.
    double GetNumber(str key, double def);
    str GetString(str key, str def);
    bool GetBool(str key, bool def);
    TLuaTable* GetTable() const { return mTable; }

private:
    TLuaTable* mTable;
};

#endif
