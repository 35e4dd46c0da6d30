#ifndef GAME_GAMEREGISTRATION_H
#define GAME_GAMEREGISTRATION_H

// What the start-up hands to the window system, one row each, in the order
// of registration: the game's window types by name, then its window
// factories, then the start function's script functions.

#include <cstdint>

class TWindowFactory;
class TWindowManager;
struct lua_State;

struct TGameRegistration {
    enum EKind { kWindowType, kWindowFactory, kScriptFunction };

    EKind kind;
    const char* name;
    std::intptr_t (*classId)();          // a window type's class id
    TWindowFactory* (*makeFactory)();    // a new factory, owned by the manager
    void (*pushFunction)(lua_State*);    // pushes the script function's closure
};

extern const TGameRegistration gGameRegistrations[];
extern const int gNumGameRegistrations;

// Registers the window types and factories with the manager and binds the
// script functions as globals of its window script, row by row.
void RegisterGame(TWindowManager* manager);

#endif
