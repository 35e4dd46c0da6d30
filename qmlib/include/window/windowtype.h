#ifndef QM_WINDOWTYPE_H
#define QM_WINDOWTYPE_H

// Class identity of windows. ClassId() is a pointer-sized number unique to
// the class; IsKindOf(id) is true for the class's own id and otherwise asks
// the base class.
//
// A class declared for creation by id (QTYPEDEF_DC in the class body,
// QTYPEIMPL_DC in its source) has a free create function <Class>DynamicCreate
// that returns a new default-constructed instance, and its id is that
// function's address. Other classes (QTYPEDEF / QTYPEIMPL) use the address of
// their own ClassId function and cannot be created by id.

#include <cstdint>

class TWindow;

typedef TWindow* (*TWindowCreateFunction)();

// Records a create function so that TWindow::CreateFromId knows the id may be
// called; the create classes' ClassId does it on first use.
std::intptr_t RegisterWindowCreator(TWindowCreateFunction create);
// The create function registered under the id, or null.
TWindowCreateFunction FindWindowCreator(std::intptr_t id);

#define QTYPEDEF(T)                       \
public:                                   \
    static std::intptr_t ClassId();       \
    bool IsKindOf(std::intptr_t id) const override

#define QTYPEIMPL(T, Base)                                                                    \
    std::intptr_t T::ClassId() { return reinterpret_cast<std::intptr_t>(&T::ClassId); }       \
    bool T::IsKindOf(std::intptr_t id) const { return id == T::ClassId() || Base::IsKindOf(id); }

#define QTYPEDEF_DC(T)                         \
public:                                        \
    static std::intptr_t ClassId();            \
    bool IsKindOf(std::intptr_t id) const override; \
    friend TWindow* T##DynamicCreate()

#define QTYPEIMPL_DC(T, Base)                                                                 \
    TWindow* T##DynamicCreate() { return new T; }                                             \
    std::intptr_t T::ClassId()                                                                \
    {                                                                                         \
        static const std::intptr_t id = RegisterWindowCreator(&T##DynamicCreate);             \
        return id;                                                                            \
    }                                                                                         \
    bool T::IsKindOf(std::intptr_t id) const { return id == T::ClassId() || Base::IsKindOf(id); }

// Declares the create function at namespace scope, for code that calls it.
#define QTYPEDECL_DC(T) TWindow* T##DynamicCreate()

#endif
