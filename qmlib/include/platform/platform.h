#ifndef QM_PLATFORM_H
#define QM_PLATFORM_H

#include "base/str.h"

#include <cstdint>
#include <cstdio>
#include <memory>

class TPlatformData;
class TEvent;
class TTask;
class TTaskList;
class TRect;
class TVertexSet;
class TWindowManager;
class TSoundManager;
class TStringTable;
class TDisplayHandler;
class TMainWindow;
class TTexture;
class TPoint;
struct TColor;

// The platform singleton: event pump, timer, files and data folders, display
// and drawing wrappers, task lists and the engine's managers.
class TPlatform {
public:
    enum EDrawType {
        kDrawPoints = 0,
        kDrawPoints1 = 1,
        kDrawLines = 2,
        kDrawLineStrip = 3,
        kDrawTriangles = 4,
        kDrawTriangleStrip = 5,
        kDrawTriangleFan = 6
    };
    enum EBlendModes {
        kBlendAlpha = 0,
        kBlendNone = 1,
        kBlendAdditive = 2,
        kBlendAdditiveAlpha = 3,
        kBlendReverseSubtract = 4
    };
    enum EFilteringModes { kFilterNearest = 0, kFilterLinear = 1 };
    enum ECullModes { kCullNone = 1, kCullClockwise = 2, kCullCounterClockwise = 3 };
    enum EShadeModes { kShadeFlat = 1, kShadeSmooth = 2 };
    // Detail of extended mouse records.
    enum ExtendedMouseEvents {
        kMouseOther = 0,          // a wheel axis other than the two below
        kMouseSecondaryDown = 1,
        kMouseThirdDown = 3,
        kMouseWheelRight = 4,     // horizontal wheel, delta 0 or more
        kMouseWheelLeft = 5,      // horizontal wheel, negative delta
        kMouseWheelUp = 6,        // vertical wheel, delta 0 or more
        kMouseWheelDown = 7       // vertical wheel, negative delta
    };

    // Stores itself in the singleton cell and takes ownership of the data;
    // finds and creates the data folders, loads the string table.
    explicit TPlatform(TPlatformData* data);
    ~TPlatform();
    TPlatform(const TPlatform&) = delete;
    TPlatform& operator=(const TPlatform&) = delete;

    // The singleton, or null before the entry has built it and after tear-down.
    static TPlatform* GetInstance();

    TPlatformData* GetPlatformData() const { return mData; }
    TWindowManager* GetWindowManager() const;
    TSoundManager* GetSoundManager() const;
    TStringTable* GetStringTable() const;
    TDisplayHandler* GetDisplayHandler() const;
    TTaskList* GetTaskList() const;
    // The main window, or null before the first SetDisplay.
    TMainWindow* GetMainWindow() const;

    // Installs the display handler (not owned); null removes it.
    void SetDisplayHandler(TDisplayHandler* handler);

    // The platform task list owns adopted tasks; Orphan takes one out without
    // deleting it and says whether it was there.
    void AdoptTask(TTask* task);
    bool OrphanTask(TTask* task);
    // The same for the tasks run when the display lost its textures.
    void AdoptTextureRefreshListener(TTask* task);
    bool OrphanTextureRefreshListener(TTask* task);

    // Milliseconds since the platform started, on a monotonic clock,
    // saturating at 4294967295.
    static uint32_t Timer();
    // Tests replace the time source; null restores the real clock.
    static void SetTimerSource(uint32_t (*source)());
    // Tests replace the clock under Timer (milliseconds since the origin,
    // before the clamp); null restores the monotonic clock.
    static void SetElapsedSource(int64_t (*source)());

    // The C library's rand, seeded from the time at start-up.
    static int Rand();

    const char* GetVersion() const;
    // Copies the user data folder (false) or the common data folder (true)
    // into the buffer, which holds 512 bytes.
    void GetDataDirectory(char* out, bool common) const;

    // Opens a resource for reading ("rb"): the name as it is (relative names
    // against the working directory, the resource folder), else under the
    // resource folder's "assets". pathOut (512 bytes) gets the full path
    // tried last. Null when missing.
    FILE* OpenFile(const char* name, char* pathOut) const;
    // The full path of a resource, or the empty string when it is missing.
    str TranslateResource(str name) const;

    // Width, height, full screen. The first call opens the main window.
    void SetDisplay(int width, int height, bool fullscreen);
    bool SetFullscreen(bool on);
    bool IsFullscreen() const;
    // UTF-8 text, or Latin-1 when it is not valid UTF-8.
    void SetWindowTitle(const char* title);

    bool BeginDraw(bool copyFront);
    void EndDraw(bool swap);
    bool Begin2d();
    void End2d();
    bool In2d() const;
    void DrawVertices(EDrawType type, const TVertexSet& vertices);
    void PushViewport(int left, int top, int right, int bottom);
    void PopViewport();
    void GetViewport(TRect* out);
    void SetFilteringMode(EFilteringModes mode);
    void SetTexture(std::shared_ptr<TTexture> texture);
    // Fills the rectangle of the screen, or of the target texture when given.
    void FillRect(int left, int top, int right, int bottom, const TColor* color, std::shared_ptr<TTexture> target);
    // Drawing into a texture and back to the screen.
    bool BeginRenderTarget(std::shared_ptr<TTexture> target);
    void EndRenderTarget();
    // A null image does nothing; else the system cursor is hidden and the
    // image drawn as the cursor.
    void SetCursor(std::shared_ptr<TTexture> image, TPoint hotSpot);

    // Opens the address in the user's web browser, without a shell.
    void OpenBrowser(const char* address);
    // Ends the process at once with the status, without tear-down.
    static void Exit(int status);

    bool GetPlatformDirty() const { return true; }
    bool GetDisplayReady() const { return true; }
    bool ScreenSaverMode() const { return false; }
    bool InstallScreenSaver() { return false; }
    void StringToClipboard(str) {}
    str StringFromClipboard() { return str(); }

    // The next event record; see the event pump. A null pointer does nothing.
    void GetEvent(TEvent* out);

private:
    TPlatformData* mData;
};

// The cell that holds the platform singleton.
struct TGlobal {
    // Allocated, holding null, by whoever needs it first.
    static TPlatform** sGlobal;
    static TPlatform*& Cell();
};

// Hides the system cursor when it is visible.
void HideSystemCursor();
// Called when the main window's size changes; the system tracks the mouse
// entering and leaving the window itself, so there is nothing to rebuild.
void BuildMouseTracker();

// Installs the engine's fonts as the entry does, for programs that build the
// platform themselves (the level runner); call it before the platform is made.
void QmInstallFonts();

// The engine's entry: builds the platform, calls start(platform, command line)
// once, tears down. The command line is every argument, the program path
// first, each followed by one space. The flag is ignored here.
void QuillmoreExec(int argc, char** argv, void (*start)(TPlatform*, const char*), bool flag);

#endif
