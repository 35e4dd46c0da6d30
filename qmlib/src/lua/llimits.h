// Basic internal types and limits of the Lua core.
#ifndef llimits_h
#define llimits_h

#include <climits>
#include <cstddef>
#include <cstdint>

#include "lua.h"

typedef unsigned int lu_hash;
typedef int ls_hash;
typedef size_t lu_mem;
typedef long ls_mem;
typedef int32_t l_int32;
typedef unsigned char lu_byte;

#define MAX_SIZET (static_cast<size_t>(~static_cast<size_t>(0)) - 2)
#define MAX_LUMEM (static_cast<lu_mem>(~static_cast<lu_mem>(0)) - 2)
#define MAX_INT (INT_MAX - 2)

// Pointer to integer, used only for hashing.
#define IntPoint(p) (static_cast<lu_hash>(reinterpret_cast<uintptr_t>(p)))

typedef double L_Umaxalign;
typedef double l_uacNumber;

#define lua_assert(c) ((void)0)
#define check_exp(c, e) (e)
#define api_check(L, o) ((void)0)

#define cast(t, exp) ((t)(exp))

typedef uint32_t Instruction;

// Maximum depth for calls (unsigned short).
#define LUA_MAXCALLS 4096
// Maximum depth of C calls / nested parses.
#define LUA_MAXCCALLS 200
// Maximum nesting of C-level calls and resumes over all threads together.
#define LUA_MAXNESTEDC 1000
// Maximum size of the C stack for C functions (number of values).
#define LUA_MAXCSTACK 2048
// Maximum stack for a Lua function.
#ifndef MAXSTACK
#define MAXSTACK 250
#endif
// Maximum number of variables declared in a function.
#define MAXVARS 200
// Maximum number of upvalues per function.
#define MAXUPVALUES 32
// Maximum number of parameters.
#define MAXPARAMS 100
// Minimum size of the string table (must be a power of 2).
#define MINSTRTABSIZE 32
// Minimum size of string buffers.
#define LUA_MINBUFFER 32
// Maximum number of syntactic nesting levels.
#define LUA_MAXPARSERLEVEL 200

#endif
