#ifndef LEVELRUN_RUNSESSION_H
#define LEVELRUN_RUNSESSION_H

#include "runoptions.h"

#include <cstdint>
#include <string>
#include <vector>

class TEvent;
class TGame;
class TGameData;
class TModalWindow;
class TScreen;
class TSoundManager;
class TWindow;
class TWindowManager;
class TWindowScript;

// The game world of one run, headless and on the session's clock: the
// platform (made once per process, with the display the first session asks
// for, in a scratch data folder removed at exit), the window manager, the
// window script with a waiting screen flow, the string table, fresh
// settings, a silent sound manager, and the game screen of a fixture level.
//
// Every Loop is one turn of the main loop 16 ms later: the platform's tasks,
// then a tick that updates the game and draws it.
//
//     TRunSession s;
//     if (s.Open(options, &error))
//         for (int i = 0; i < 100; ++i) s.Loop();
class TRunSession {
public:
    TRunSession() {}
    ~TRunSession() { Close(); }
    TRunSession(const TRunSession&) = delete;
    TRunSession& operator=(const TRunSession&) = delete;

    bool Open(const TRunOptions& options, std::string* error);
    void Close();

    void Loop();
    int Ticks() const { return mTicks; }
    // Run time in seconds.
    float Seconds() const { return mTicks * 0.016f; }
    void Send(const TEvent& event);

    TGame* Game() const;
    TGameData* Data() const;
    TWindowManager* Manager() const { return mManager; }
    // A visible window of that name anywhere on the screen.
    TWindow* FindWindow(const char* name) const;
    std::string TopModalName() const;
    // The last shown frame as a PNG (GL only).
    bool Screenshot(const std::string& path, std::string* error) const;

    // The session's clock, the platform timer of the run.
    static uint32_t Clock();

private:
    bool mOpen = false;
    int mTicks = 0;
    bool mGL = false;
    std::string mOldCwd;
    TWindowManager* mManager = nullptr;
    TScreen* mScreen = nullptr;
    TWindowScript* mScript = nullptr;
    TSoundManager* mSound = nullptr;
};

#endif
