#ifndef QM_PLATFORMDATA_H
#define QM_PLATFORMDATA_H

#include "base/event.h"
#include "base/str.h"
#include "base/tasklist.h"

#include <cstdint>
#include <cstdio>
#include <vector>

struct TRawEvent;
class TEventSource;
class TMainWindow;
class TPlatform;
class TWindowManager;
class TAssetManager;
class TStringTable;
class TSoundManager;
class TFontData;
class TQmMiniVecDraw;
class TDisplayHandler;

// The platform object's state. The engine's managers come from the hooks in
// platformhooks.h and stay null without them.
class TPlatformData {
public:
    enum { kPathSize = 512 };

    // Side effects that QueueEvent asks of the pump.
    enum EActions {
        kActionHideCursor = 1,
        kActionShowCursor = 2,     // the arrow, shown
        kActionHideApp = 4,        // minimise the main window
        kActionAppHidden = 8,      // the main window was minimised
        kActionAppShown = 16       // the main window was restored
    };

    TPlatformData();
    ~TPlatformData();
    TPlatformData(const TPlatformData&) = delete;
    TPlatformData& operator=(const TPlatformData&) = delete;

    // Opens a resource; see TPlatform::OpenFile.
    FILE* OpenFile(const char* name, char* pathOut) const;
    str TranslateResource(str name) const;
    // Writes the viewport scale; returns 0.
    int GetViewPortScale(float* scale) const;

    // The folder whose "assets" resources are looked up under; kept with a
    // trailing '/'. Bounded to kPathSize.
    void SetResourceFolder(const char* folder);

    // Translates one platform event into records appended to the queue (the
    // newest comes out first); returns EActions flags.
    int QueueEvent(const TRawEvent& event);
    // Takes the newest record; false when the queue is empty.
    bool PopEvent(TEvent* out);

    bool IsFullscreen() const;

    void (*mStart)(TPlatform*, const char*);
    str mCommandLine;
    uint8_t mActive;
    uint8_t mIn2d;
    uint8_t mIn3d;
    char mUserDataDir[kPathSize];
    char mCommonDataDir[kPathSize];
    char mVersion[kPathSize];
    char mResourceDir[kPathSize];
    TTaskList mTextureRefreshListeners;
    TTaskList mTasks;
    TFontData* mFontCache;
    TQmMiniVecDraw* mRasteriser;
    TWindowManager* mWindowManager;
    TAssetManager* mAssetManager;
    TSoundManager* mSoundManager;
    TStringTable* mStringTable;
    uint8_t mTexturesNeedRefresh;
    TDisplayHandler* mDisplayHandler;
    float mViewPortScale;
    std::vector<TEvent> mEvents;

    // The main window, owned; made by the first SetDisplay.
    TMainWindow* mMainWindow;
    // Its title (Latin-1), also when asked for before the window exists.
    str mWindowTitle;

    // The event pump's state.
    TEventSource* mEventSource;        // owned; the system's queue unless replaced
    void (*mSleep)(uint32_t ms);       // the idle step's sleep
    uint32_t mSleepTime;               // grows while inactive
    bool mHidden;                      // minimised while full screen
    bool mQuitSent;                    // the quit record has been queued
    bool mFullscreenSeen;              // the display's state last reported (type 19)
    bool mWindowFullscreen;            // the window's own state last seen
};

// Makes the next GetEvent return the quit record; safe in a signal handler.
void RequestQuit();
// SIGINT and SIGTERM request the quit; a second one ends the process.
void InstallQuitSignals();

#endif
