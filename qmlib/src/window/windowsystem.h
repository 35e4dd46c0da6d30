#ifndef QM_WINDOWSYSTEM_H
#define QM_WINDOWSYSTEM_H

#include "platform/platformhooks.h"

class IWindowScript;

// The window system's hook for the platform object: makes and deletes the
// window manager, attaches the window script and installs the root screen.
class TWindowSystem : public TWindowSystemHook {
public:
    // The one hook of the process.
    static TWindowSystem* GetHook();

    TWindowManager* CreateWindowManager() override;
    void DeleteWindowManager(TWindowManager* manager) override;
    void AttachWindowScript(TWindowManager* manager) override;
    void EnableStringTable(TWindowManager* manager, bool on) override;
    void EnsureScreen(TWindowManager* manager, int width, int height) override;

    // Makes the window script that AttachWindowScript attaches; without one
    // the manager runs without a script.
    static void SetScriptMaker(IWindowScript* (*maker)());
};

#endif
