/*
 * Builds and tears down the engine's platform object and routes its calls to the parts behind it:
 * display handler, window, string table, task lists and resource files. TPlatform holds the calls
 * and TPlatformData the state. Optional parts are reached through the TPlatformHooks pointers; the
 * window and text hooks must be set before TPlatformData is constructed, which is where the window
 * manager and font cache are made. A 2D frame goes BeginDraw, Begin2d, DrawVertices, End2d,
 * EndDraw. While no display handler is set, the drawing calls do nothing or return false.
 */
#include "platform/platform.h"

#include "platform/application.h"

#include "platform/datafolders.h"
#include "base/debug.h"
#include "gl/displayhandler.h"
#include "platform/eventsource.h"
#include "platform/mainwindow.h"
#include "platform/platformdata.h"
#include "platform/platformhooks.h"
#include "base/rect.h"
#include "asset/assetmanager.h"
#include "store/stringtable.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <ctime>
#include <malloc.h>
#include <unistd.h>


// Null pointers are set before constructors of static objects run, so a hook installed early is
// not wiped out later.
TWindowSystemHook* TPlatformHooks::sWindowSystem = nullptr;
TSoundHook* TPlatformHooks::sSound = nullptr;
TTextHook* TPlatformHooks::sText = nullptr;
TDisplayHandler* TPlatformHooks::sDisplayHandler = nullptr;

TPlatform** TGlobal::sGlobal = nullptr;

// Returns a reference, so callers both read and set the current platform through it. The cell is
// made on first use and not freed, so code that runs late during exit can still ask for the
// instance.
TPlatform*& TGlobal::Cell()
{
    if (!sGlobal)
        sGlobal = new TPlatform*(nullptr);
    return *sGlobal;
}

namespace {

// Copies text into a fixed buffer; false (and an empty buffer) when it does not fit.
bool CopyBounded(char* out, size_t size, const std::string& text)
{
    // The terminator needs a byte too: 255 characters fit a 256-byte buffer, 256 do not.
    if (text.size() >= size) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

// The default for mSleep. 2500 ms splits into 2 s and 500 * 1000000 = 500000000 ns, which keeps
// tv_nsec below the full second that nanosleep rejects.
void RealSleep(uint32_t ms)
{
    struct timespec wait;
    wait.tv_sec = ms / 1000;
    wait.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    // A signal cuts the sleep short, so a quit request is seen at once.
    nanosleep(&wait, nullptr);
}

// The display driver frees large blocks at the end of every frame and takes
// them again in the next. Left to its defaults, the allocator hands them
// back to the kernel and each frame faults them in anew, which makes some
// amounts of drawing many times slower than their neighbours: keep them.
void KeepFreedMemory()
{
#ifdef __GLIBC__
    // The limits apply to the whole process, and the static initialiser sets them once however
    // many platforms are built.
    static const bool done = [] {
        // Blocks below 32 MiB come from the heap instead of a mapping of their own, so freeing one
        // does not unmap it. Setting this also stops glibc from moving the threshold by itself.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        // Free space at the top of the heap is returned to the kernel only when it passes 256 MiB.
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
        mallopt(M_TOP_PAD, 16 * 1024 * 1024);
        return true;
    }();
    (void)done;
#endif
}

} // namespace

// ---- TPlatformData ----

TPlatformData::TPlatformData()
    : mStart(nullptr), mActive(1), mIn2d(0), mIn3d(0), mFontCache(nullptr), mRasteriser(nullptr),
      mWindowManager(nullptr), mAssetManager(nullptr), mSoundManager(nullptr), mStringTable(nullptr),
      mTexturesNeedRefresh(0), mDisplayHandler(nullptr), mViewPortScale(1.0f), mMainWindow(nullptr),
      mEventSource(nullptr), mSleep(RealSleep), mSleepTime(0), mHidden(false), mQuitSent(false),
      mFullscreenSeen(false), mWindowFullscreen(false)
{
    mUserDataDir[0] = mCommonDataDir[0] = mVersion[0] = mResourceDir[0] = '\0';
    if (TPlatformHooks::sWindowSystem)
        mWindowManager = TPlatformHooks::sWindowSystem->CreateWindowManager();
    mAssetManager = TAssetManager::GetInstance();
    mStringTable = new TStringTable;
    if (TPlatformHooks::sText)
        mFontCache = TPlatformHooks::sText->CreateFontCache();
    // Fixes the timer's origin no later than now.
    TPlatform::Timer();
}

// Runs from TPlatform's destructor, which has already released the window manager, tasks, sound
// and rasteriser. The display handler is told to drop its context but is not deleted.
TPlatformData::~TPlatformData()
{
    if (mFontCache && TPlatformHooks::sText)
        TPlatformHooks::sText->DeleteFontCache(mFontCache);
    mFontCache = nullptr;
    // The display drops its frame while the window's context still exists.
    if (mMainWindow && mDisplayHandler)
        mDisplayHandler->ContextLost();
    delete mMainWindow;
    delete mEventSource;
    // Nothing reads the string table after tear-down.
    delete mStringTable;
}

// Stores the folder with a closing slash because OpenFile appends to it directly: /opt/game
// becomes /opt/game/. Null or an empty name leaves it empty, and asset paths are then relative to
// the working directory. A path that is too long also ends up empty.
void TPlatformData::SetResourceFolder(const char* folder)
{
    std::string path = folder ? folder : "";
    if (!path.empty() && path.back() != '/')
        path += '/';
    if (!CopyBounded(mResourceDir, sizeof(mResourceDir), path))
        WriteDbg("Resource folder path too long: %s", path.c_str());
}

// The caller closes the returned file. pathOut may be null; otherwise it needs room for kPathSize
// bytes and receives the path that was opened. Its content means nothing after a null return,
// since a failed second attempt leaves the tried path in it.
FILE* TPlatformData::OpenFile(const char* name, char* pathOut) const
{
    char scratch[kPathSize];
    char* out = pathOut ? pathOut : scratch;
    out[0] = '\0';
    if (!name || !name[0])
        return nullptr;

    // The name as given is tried first, so a file in the working directory hides an asset of the
    // same name.
    if (FILE* f = std::fopen(name, "rb")) {
        std::string full;
        if (name[0] == '/') {
            full = name;
        } else {
            // A relative name is reported as an absolute path, which still leads to the file if
            // the working directory changes later.
            char cwd[kPathSize];
            if (!getcwd(cwd, sizeof(cwd))) {
                WriteDbg("Resource path too long: %s", name);
                std::fclose(f);
                return nullptr;
            }
            full = cwd;
            // The root folder already ends in a slash: / and a.png give /a.png, while /home gives
            // /home/a.png.
            if (full.empty() || full.back() != '/')
                full += '/';
            full += name;
        }
        // A path too long to report counts as a failure, although the file did open and even if
        // the caller passed no pathOut.
        if (CopyBounded(out, kPathSize, full))
            return f;
        WriteDbg("Resource path too long: %s", full.c_str());
        std::fclose(f);
        return nullptr;
    }

    const std::string underAssets = std::string(mResourceDir) + "assets/" + name;
    if (!CopyBounded(out, kPathSize, underAssets)) {
        WriteDbg("Resource path too long: %s", underAssets.c_str());
        return nullptr;
    }
    return std::fopen(out, "rb");
}

// Finds the path by really opening the file through OpenFile and closing it again. An empty result
// means that it could not be opened or that its path was too long.
str TPlatformData::TranslateResource(str name) const
{
    char path[kPathSize];
    FILE* f = OpenFile(name.c_str(), path);
    if (!f)
        return str();
    std::fclose(f);
    return str(path);
}

int TPlatformData::GetViewPortScale(float* scale) const
{
    if (scale)
        *scale = mViewPortScale;
    return 0;
}

bool TPlatformData::IsFullscreen() const
{
    return mDisplayHandler && mDisplayHandler->IsFullscreen();
}

// ---- TPlatform ----

TPlatform::TPlatform(TPlatformData* data) : mData(data)
{
    KeepFreedMemory();
    // Registered before the rest is set up, so code called from this constructor already gets this
    // object from GetInstance, with folders and version still empty at first.
    TGlobal::Cell() = this;
    const char* appName = TApplication::Name();

    std::string user =
        DataFolders::UserFolder(std::getenv("XDG_DATA_HOME"), DataFolders::HomeFolder().c_str(), appName);
    // The user id keeps accounts apart in the shared folder: name demo and id 1000 give
    // /tmp/demo-1000.
    if (user.empty()) {
        user = std::string("/tmp/") + appName + "-" + std::to_string(getuid());
        WriteDbg("No home folder; user data in %s", user.c_str());
    }
    const std::string common = DataFolders::CommonFolder(user);
    // The folder is made only if its path fitted, as the stored string is empty otherwise. A
    // failure is logged and start-up goes on.
    if (!CopyBounded(mData->mCommonDataDir, sizeof(mData->mCommonDataDir), common))
        WriteDbg("Common data dir path too long: %s", common.c_str());
    else if (!DataFolders::MakeFolder(common))
        WriteDbg("Cannot create %s: %s", common.c_str(), std::strerror(errno));
    if (!CopyBounded(mData->mUserDataDir, sizeof(mData->mUserDataDir), user))
        WriteDbg("User data dir path too long: %s", user.c_str());
    else if (!DataFolders::MakeFolder(user))
        WriteDbg("Cannot create %s: %s", user.c_str(), std::strerror(errno));

    CopyBounded(mData->mVersion, sizeof(mData->mVersion), TApplication::Version());
    // Takes the stored user folder, so it comes after that folder has been made. The version and
    // folder lines below are written after the reset.
    ResetDbg(mData->mUserDataDir);

    TWindowSystemHook* windows = TPlatformHooks::sWindowSystem;
    if (windows && mData->mWindowManager)
        windows->AttachWindowScript(mData->mWindowManager);
    // The load stands first in the test, so the strings are read even without a window system; the
    // window manager is switched to them only if that succeeds.
    if (mData->mStringTable->LoadStringTable("assets/strings.xml") && windows && mData->mWindowManager)
        windows->EnableStringTable(mData->mWindowManager, true);

    WriteDbg("Version %s.", mData->mVersion);
    WriteDbg("User data dir: %s", mData->mUserDataDir);
    WriteDbg("Common data dir: %s", mData->mCommonDataDir);
}

// The window manager goes first, while the tasks, string table and main window still exist. The
// cell is cleared after tasks, sound and rasteriser are gone, so their clean-up can still call
// GetInstance, but before TPlatformData's destructor runs.
TPlatform::~TPlatform()
{
    if (mData->mWindowManager && TPlatformHooks::sWindowSystem)
        TPlatformHooks::sWindowSystem->DeleteWindowManager(mData->mWindowManager);
    mData->mWindowManager = nullptr;
    mData->mTasks.DestroyAll();
    if (mData->mSoundManager && TPlatformHooks::sSound)
        TPlatformHooks::sSound->DeleteSoundManager(mData->mSoundManager);
    mData->mSoundManager = nullptr;
    if (mData->mRasteriser && TPlatformHooks::sText)
        TPlatformHooks::sText->DeleteRasteriser(mData->mRasteriser);
    mData->mRasteriser = nullptr;
    // A platform built later may have taken over the cell; that one stays registered.
    if (TGlobal::Cell() == this)
        TGlobal::Cell() = nullptr;
    delete mData;
}

// Null before a platform is built and after the registered one is destroyed.
TPlatform* TPlatform::GetInstance()
{
    return TGlobal::Cell();
}

TWindowManager* TPlatform::GetWindowManager() const { return mData->mWindowManager; }
TSoundManager* TPlatform::GetSoundManager() const { return mData->mSoundManager; }
TStringTable* TPlatform::GetStringTable() const { return mData->mStringTable; }
TDisplayHandler* TPlatform::GetDisplayHandler() const { return mData->mDisplayHandler; }
TTaskList* TPlatform::GetTaskList() const { return &mData->mTasks; }
TMainWindow* TPlatform::GetMainWindow() const { return mData->mMainWindow; }

// Neither deletes the previous handler nor takes ownership of the new one. Null is allowed and
// turns the drawing calls off.
void TPlatform::SetDisplayHandler(TDisplayHandler* handler)
{
    mData->mDisplayHandler = handler;
}

void TPlatform::AdoptTask(TTask* task)
{
    if (task)
        mData->mTasks.AdoptTask(task);
}

bool TPlatform::OrphanTask(TTask* task)
{
    return mData->mTasks.OrphanTask(task);
}

void TPlatform::AdoptTextureRefreshListener(TTask* task)
{
    if (task)
        mData->mTextureRefreshListeners.AdoptTask(task);
}

bool TPlatform::OrphanTextureRefreshListener(TTask* task)
{
    return mData->mTextureRefreshListeners.OrphanTask(task);
}

// Draws from the C library's shared generator, so a call to std::srand anywhere in the process
// changes the sequence. The range is 0 to RAND_MAX.
int TPlatform::Rand()
{
    return std::rand();
}

const char* TPlatform::GetVersion() const
{
    return mData->mVersion;
}

// out needs room for kPathSize bytes even for a short path, because strncpy fills the remainder
// with zeros.
void TPlatform::GetDataDirectory(char* out, bool common) const
{
    if (!out)
        return;
    const char* folder = common ? mData->mCommonDataDir : mData->mUserDataDir;
    std::strncpy(out, folder, TPlatformData::kPathSize - 1);
    out[TPlatformData::kPathSize - 1] = '\0';
}

FILE* TPlatform::OpenFile(const char* name, char* pathOut) const
{
    return mData->OpenFile(name, pathOut);
}

str TPlatform::TranslateResource(str name) const
{
    return mData->TranslateResource(name);
}

// The window is made by the first call that succeeds; after that a new size goes to the display
// handler and not to a new window.
void TPlatform::SetDisplay(int width, int height, bool fullscreen)
{
    if (TPlatformHooks::sWindowSystem && mData->mWindowManager)
        TPlatformHooks::sWindowSystem->EnsureScreen(mData->mWindowManager, width, height);

    if (!mData->mMainWindow) {
        TMainWindow::HideSystemCursor();
        TMainWindow* window = new TMainWindow;
        const str& title = mData->mWindowTitle;
        const bool made = window->Create(width, height, title.length() ? title.c_str() : TApplication::Name());
        QM_ASSERT_AT(made, "err == noErr", __FILE__, __LINE__);
        // After a failure mMainWindow stays null, so a later call tries again.
        if (made)
            mData->mMainWindow = window;
        else
            delete window;
    }

    // No display fades on this platform.
    if (mData->mDisplayHandler)
        mData->mDisplayHandler->SetDisplay(width, height, fullscreen, false, false, false);

    // Made once, after the display has been set up, and released in the destructor.
    if (!mData->mRasteriser && TPlatformHooks::sText)
        mData->mRasteriser = TPlatformHooks::sText->CreateRasteriser();
}

bool TPlatform::SetFullscreen(bool on)
{
    return mData->mDisplayHandler && mData->mDisplayHandler->SetFullscreen(on);
}

bool TPlatform::IsFullscreen() const
{
    return mData->IsFullscreen();
}

void TPlatform::SetWindowTitle(const char* title)
{
    // Kept for the window when it does not exist yet.
    mData->mWindowTitle = str(title);
    if (mData->mMainWindow)
        mData->mMainWindow->SetTitle(mData->mWindowTitle.c_str());
}

bool TPlatform::BeginDraw(bool copyFront)
{
    if (!mData->mDisplayHandler || !mData->mDisplayHandler->BeginDraw(copyFront))
        return false;
    // Runs after the display has begun the frame and before the caller draws. If the display
    // refused the frame, the flag is still set and the refresh waits for the next one.
    if (mData->mTexturesNeedRefresh) {
        mData->mTextureRefreshListeners.DoAll(TTask::kTaskContextUpdate);
        mData->mTexturesNeedRefresh = 0;
    }
    return true;
}

void TPlatform::EndDraw(bool swap)
{
    if (mData->mDisplayHandler)
        mData->mDisplayHandler->EndDraw(swap);
}

// Opens the state that DrawVertices asks for. 2D and 3D exclude each other and nesting is refused.
// On false from a missing or refusing display mIn2d stays 0, so End2d should follow only a true
// result.
bool TPlatform::Begin2d()
{
    if (mData->mIn2d) {
        WriteDbg("Begin2d called when already in Begin2d state");
        return false;
    }
    if (mData->mIn3d) {
        WriteDbg("Begin2d called when already in Begin3d state");
        return false;
    }
    mData->mIn2d = mData->mDisplayHandler && mData->mDisplayHandler->Begin2d();
    return mData->mIn2d != 0;
}

void TPlatform::End2d()
{
    if (!mData->mIn2d) {
        WriteDbg("End2d called when not in Begin2d state");
        return;
    }
    if (mData->mDisplayHandler)
        mData->mDisplayHandler->End2d();
    mData->mIn2d = 0;
}

bool TPlatform::In2d() const
{
    return mData->mIn2d != 0;
}

void TPlatform::DrawVertices(EDrawType type, const TVertexSet& vertices)
{
    if (!mData->mIn2d && !mData->mIn3d) {
        WriteDbg("DrawVertices called when not in Begin2d or Begin3d state");
        return;
    }
    if (mData->mDisplayHandler)
        mData->mDisplayHandler->DrawVertices(type, vertices);
}

void TPlatform::PushViewport(int left, int top, int right, int bottom)
{
    if (mData->mDisplayHandler)
        mData->mDisplayHandler->PushViewport(left, top, right, bottom);
}

void TPlatform::PopViewport()
{
    if (mData->mDisplayHandler)
        mData->mDisplayHandler->PopViewport();
}

// Without a display the caller gets a default TRect, not what out held before.
void TPlatform::GetViewport(TRect* out)
{
    if (!out)
        return;
    *out = TRect();
    if (mData->mDisplayHandler)
        mData->mDisplayHandler->GetViewport(&out->left, &out->top, &out->right, &out->bottom);
}

void TPlatform::SetFilteringMode(EFilteringModes mode)
{
    if (mData->mDisplayHandler)
        mData->mDisplayHandler->SetFilteringMode(mode);
}

void TPlatform::SetTexture(std::shared_ptr<TTexture> texture)
{
    if (mData->mDisplayHandler)
        mData->mDisplayHandler->SetTexture(texture);
}

void TPlatform::FillRect(int left, int top, int right, int bottom, const TColor* color,
                         std::shared_ptr<TTexture> target)
{
    if (mData->mDisplayHandler)
        mData->mDisplayHandler->FillRect(left, top, right, bottom, color, target);
}

// The handler gets a bare pointer and this call keeps no share in the texture, so the caller
// should hold target until EndRenderTarget.
bool TPlatform::BeginRenderTarget(std::shared_ptr<TTexture> target)
{
    return mData->mDisplayHandler && mData->mDisplayHandler->BeginRenderTarget(target.get());
}

void TPlatform::EndRenderTarget()
{
    if (mData->mDisplayHandler)
        mData->mDisplayHandler->EndRenderTarget();
}

// A null image changes nothing; the system cursor is hidden only when there is an image to take
// its place.
void TPlatform::SetCursor(std::shared_ptr<TTexture> image, TPoint hotSpot)
{
    if (!image)
        return;
    TMainWindow::HideSystemCursor();
    if (mData->mDisplayHandler)
        mData->mDisplayHandler->SetCursor(image, hotSpot);
}

void HideSystemCursor()
{
    TMainWindow::HideSystemCursor();
}

void BuildMouseTracker() {}

// Ends the process without destructors or atexit handlers, so the tear-down in ~TPlatform does not
// run. The streams are flushed first because _exit does not do it.
void TPlatform::Exit(int status)
{
    std::fflush(nullptr);
    _exit(status);
}
