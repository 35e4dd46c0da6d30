#ifndef GAME_MAIN_H
#define GAME_MAIN_H

// The game's start function and the script functions it binds.

class TPlatform;

// Called once by the engine's entry; returns when the program is to end.
void Main(TPlatform* platform, const char* commandLine);

// Set only through the script functions below.
extern bool gAllowQuitConfirm;  // a close request opens the confirmation, not the end
extern bool gInQuitCofirm;      // the confirmation is showing: close requests do nothing

// "InstallScreenSaver": the platform's answer (never here).
bool InstallScreenSaver();
// "SetVersion": the program's version into the text "version" under the top modal window.
void SetVersion();
// "AllowQuitCofirm", "InQuitCofirm": the two flags.
void AllowQuitCofirm(bool on);
void InQuitCofirm(bool on);
// "QuitConfirmPause": true pauses the game clock and says whether it ran;
// false runs it and returns true.
bool QuitConfirmPause(bool pause);

#endif
