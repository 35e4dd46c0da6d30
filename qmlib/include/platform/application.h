#ifndef QM_PLATFORM_APPLICATION_H
#define QM_PLATFORM_APPLICATION_H

// What the engine knows of the program it runs: its short name and version,
// handed over by the program before QuillmoreExec.
//
// The name names the user data folder and, upper-cased, the environment
// switches: NAME_RESOURCES (the resource folder) and NAME_SHOWFPS (log the
// frame rate). Until a program sets them, the name is "qmlib" and the
// version "0.0.0".

#include <string>

class TApplication {
public:
    // Copies both; a null or empty argument keeps the current value.
    static void Set(const char* name, const char* version);
    static const char* Name();
    static const char* Version();
    // The environment variable NAME_suffix, e.g. "GAME_SHOWFPS" for "SHOWFPS".
    static std::string EnvironmentName(const char* suffix);
    // Its value, or null when it is not set.
    static const char* Environment(const char* suffix);
};

#endif
