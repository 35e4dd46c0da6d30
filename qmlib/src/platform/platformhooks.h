#ifndef QM_PLATFORMHOOKS_H
#define QM_PLATFORMHOOKS_H

// The services of other engine parts that the platform object calls. Each
// part installs its hook in TPlatformHooks before the platform is built (the
// entry's InstallEngineParts in exec.cpp is the place); until then the
// pointer is null and the platform goes without.

class TWindowManager;
class TSoundManager;
class TFontData;
class TQmMiniVecDraw;
class TDisplayHandler;

class TWindowSystemHook {
public:
    virtual ~TWindowSystemHook() {}
    virtual TWindowManager* CreateWindowManager() = 0;
    virtual void DeleteWindowManager(TWindowManager*) = 0;
    // Makes the window script with its own Lua state and attaches it.
    virtual void AttachWindowScript(TWindowManager*) = 0;
    virtual void EnableStringTable(TWindowManager*, bool on) = 0;
    // Gives the manager its root screen, width by height, when it has none.
    virtual void EnsureScreen(TWindowManager*, int width, int height) = 0;
};

class TSoundHook {
public:
    virtual ~TSoundHook() {}
    // Made and initialised.
    virtual TSoundManager* CreateSoundManager() = 0;
    virtual void DeleteSoundManager(TSoundManager*) = 0;
    virtual void HandleNotifications(TSoundManager*) = 0;
    // Pauses (true) or resumes every sound.
    virtual void PauseAllSounds(TSoundManager*, bool pause) = 0;
};

class TTextHook {
public:
    virtual ~TTextHook() {}
    virtual TFontData* CreateFontCache() = 0;
    virtual void DeleteFontCache(TFontData*) = 0;
    // Made and calibrated.
    virtual TQmMiniVecDraw* CreateRasteriser() = 0;
    virtual void DeleteRasteriser(TQmMiniVecDraw*) = 0;
};

struct TPlatformHooks {
    static TWindowSystemHook* sWindowSystem;
    static TSoundHook* sSound;
    static TTextHook* sText;
    // Installed as the platform's display handler at start-up; not owned.
    static TDisplayHandler* sDisplayHandler;
};

#endif
