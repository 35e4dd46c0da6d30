#ifndef GAME_TESTS_GAMEFIXTURE_H
#define GAME_TESTS_GAMEFIXTURE_H

// The game's start function on the engine's real entry, headless: a resource
// folder made of the game's own assets with chosen files replaced, a scratch
// user data folder, and a driver that runs in the event pump's idle steps,
// waits for what the game shows, reads the frame back and injects input.

#include "settingsfixture.h"

#include "control/main.h"

#include "base/event.h"
#include "base/message.h"
#include "base/messagelistener.h"
#include "base/task.h"
#include "gl/gldisplayhandler.h"
#include "platform/rawevent.h"
#include "window/modalwindow.h"
#include "window/screen.h"
#include "window/text.h"

#include <functional>
#include <optional>
#include <set>

namespace gametest {

namespace fs = std::filesystem;

// The game's assets as a resource folder of its own: every entry linked,
// except the files given, which are written (or, without text, left out).
class TResourceFolder {
public:
    using TFiles = std::map<std::string, std::optional<std::string>>;

    explicit TResourceFolder(const TFiles& files = TFiles())
    {
        char pattern[] = "/tmp/fhgameXXXXXX";
        const char* made = mkdtemp(pattern);
        mRoot = made ? made : "";
        const fs::path source = QM_SOURCE_ASSETS;
        const fs::path assets = mRoot / "res/assets";
        // Folders that hold a replaced file are made here, entry by entry.
        std::set<fs::path> own;
        for (const auto& f : files)
            for (fs::path p = fs::path(f.first).parent_path(); !p.empty(); p = p.parent_path())
                own.insert(p);
        Mirror(source, assets, fs::path(), own, files);
        for (const auto& f : files)
            if (f.second)
                settingstest::WriteText(assets / f.first, *f.second);
    }
    ~TResourceFolder()
    {
        std::error_code ec;
        fs::remove_all(mRoot, ec);
    }
    fs::path Resources() const { return mRoot / "res"; }
    fs::path DataHome() const { return mRoot / "data"; }
    fs::path UserData() const { return mRoot / "data/fernhollow"; }
    std::string PlayLog() const { return settingstest::ReadText(UserData() / "metrics.txt"); }

    // The game's string table with the play log switched on.
    static std::string StringsWithPlayLog()
    {
        std::string text = settingstest::ReadText(fs::path(QM_SOURCE_ASSETS) / "strings.xml");
        const std::string off = "<Data>metrics</Data></Cell><Cell><Data>0</Data>";
        const size_t at = text.find(off);
        if (at != std::string::npos)
            text.replace(at, off.size(), "<Data>metrics</Data></Cell><Cell><Data>1</Data>");
        return text;
    }

private:
    static void Mirror(const fs::path& from, const fs::path& to, const fs::path& rel, const std::set<fs::path>& own,
                       const TFiles& files)
    {
        fs::create_directories(to);
        for (const fs::directory_entry& e : fs::directory_iterator(from)) {
            const fs::path name = rel / e.path().filename();
            if (files.count(name.string()))
                continue;
            if (own.count(name))
                Mirror(e.path(), to / e.path().filename(), name, own, files);
            else
                fs::create_symlink(e.path(), to / e.path().filename());
        }
    }

    fs::path mRoot;
};

// One run of the game. Steps run in order, one check per idle step; a step
// that is not done within its time (real milliseconds) fails the run and
// asks the program to quit.
class TGameRun {
public:
    using TCheck = std::function<bool()>;

    explicit TGameRun(const TResourceFolder& folder) : mFolder(folder) {}

    void Step(const std::string& what, TCheck check, uint32_t timeoutMs = 15000)
    {
        mSteps.push_back({what, std::move(check), timeoutMs});
    }
    // A step that only waits for the given real time.
    void Wait(const std::string& what, uint32_t ms)
    {
        auto until = std::make_shared<uint32_t>(0);
        Step(what, [until, ms] {
            if (*until == 0)
                *until = TPlatform::Timer() + ms;
            return TPlatform::Timer() >= *until;
        }, ms + 15000);
    }

    // Runs the game to its end; true when the start function returned.
    void Run()
    {
        const std::string oldCwd = fs::current_path().string();
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("XDG_DATA_HOME", mFolder.DataHome().c_str(), 1);
        TApplication::Set("fernhollow", QM_APP_VERSION);
        setenv(TApplication::EnvironmentName("RESOURCES").c_str(), mFolder.Resources().c_str(), 1);
        gAllowQuitConfirm = false;
        gInQuitCofirm = false;
        sRun = this;
        testing::internal::CaptureStderr();
        char program[] = "fernhollow";
        char* argv[] = {program, nullptr};
        QuillmoreExec(1, argv, &TGameRun::Start, false);
        mLog = settingstest::Lines(testing::internal::GetCapturedStderr());
        sRun = nullptr;
        unsetenv(TApplication::EnvironmentName("RESOURCES").c_str());
        unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        fs::current_path(oldCwd, ec);
    }

    // After the run.
    bool Returned() const { return mReturned; }
    const std::string& Failure() const { return mFailure; }
    size_t StepsDone() const { return mNext; }
    const std::vector<std::string>& Log() const { return mLog; }
    bool Logged(const std::string& part) const { return settingstest::HasLine(mLog, part); }

    // ---- during the run ----
    static TPlatform* Platform() { return TPlatform::GetInstance(); }
    static TWindowManager* Manager() { return TWindowManager::GetInstance(); }
    static TWindow* Top() { return Manager()->GetTopModalWindow(); }
    static size_t Modals() { return Manager()->GetModalStack().size(); }
    // A window anywhere on the screen.
    static TWindow* Find(const char* name)
    {
        TWindow* screen = Manager()->GetScreen();
        return screen ? screen->GetChildWindow(name, -1) : nullptr;
    }
    static std::string TextOf(const char* name)
    {
        TText* text = TWindow::GetCast<TText>(Find(name));
        return text ? text->GetText().c_str() : "<none>";
    }
    // A platform event, translated as the system's own would be.
    static void Raw(int kind)
    {
        TRawEvent e;
        e.kind = kind;
        Platform()->GetPlatformData()->QueueEvent(e);
    }
    // Records handed out after everything already queued.
    static void Inject(const TEvent& e)
    {
        std::vector<TEvent>& queue = Platform()->GetPlatformData()->mEvents;
        queue.insert(queue.begin(), e);
    }
    static void ClickAt(int x, int y)
    {
        Inject(TEvent(TEvent::kEventMouseMove, 0, TPoint(x, y)));
        Inject(TEvent(TEvent::kEventMouseDown, 0, TPoint(x, y)));
        Inject(TEvent(TEvent::kEventMouseUp, 0, TPoint(x, y)));
    }
    static bool Click(const char* name)
    {
        TWindow* w = Find(name);
        if (!w)
            return false;
        TRect r;
        w->GetWindowRect(&r);
        ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return true;
    }
    // The last shown frame, 0xAARRGGBB, rows top first.
    static std::vector<uint32_t> Frame()
    {
        std::vector<uint32_t> pixels;
        TGLDisplayHandler::GetInstance()->ReadPixels(TRect(0, 0, 800, 600), &pixels, TGLDisplayHandler::kFrameShown);
        return pixels;
    }
    static size_t Colours(const std::vector<uint32_t>& pixels)
    {
        std::set<uint32_t> seen;
        for (uint32_t p : pixels) {
            seen.insert(p | 0xFF000000u);
            if (seen.size() > 1000)
                break;
        }
        return seen.size();
    }

private:
    struct TStepEntry {
        std::string what;
        TCheck check;
        uint32_t timeoutMs;
    };

    // Runs the steps from the platform's task list.
    class TDriver : public TTask {
    public:
        explicit TDriver(TGameRun* run) : mRun(run) {}
        bool DoTask() override
        {
            mRun->Advance();
            return true;
        }

    private:
        TGameRun* mRun;
    };

    static void Start(TPlatform* platform, const char* commandLine)
    {
        platform->AdoptTask(new TDriver(sRun));
        Main(platform, commandLine);
        sRun->mReturned = true;
    }

    void Advance()
    {
        const uint32_t now = TPlatform::Timer();
        if (mStepStart == 0)
            mStepStart = now;
        if (mNext < mSteps.size()) {
            TStepEntry& step = mSteps[mNext];
            if (step.check()) {
                ++mNext;
                mStepStart = now;
            } else if (now - mStepStart > step.timeoutMs) {
                mFailure = "timed out: " + step.what;
                mNext = mSteps.size();
                RequestQuit();
            }
        } else if (mFailure.empty() && now - mStepStart > 20000) {
            mFailure = "the game did not end after the last step";
            RequestQuit();
        }
    }

    const TResourceFolder& mFolder;
    std::vector<TStepEntry> mSteps;
    size_t mNext = 0;
    uint32_t mStepStart = 0;
    bool mReturned = false;
    std::string mFailure;
    std::vector<std::string> mLog;

    static inline TGameRun* sRun = nullptr;
};

// Counts the messages of a type that pass the manager's listeners.
class TMessageCounter : public TMessageListener {
public:
    TMessageCounter(int type, int* count) : mType(type), mCount(count) {}
    bool OnMessage(TMessage* message) override
    {
        if (message->GetType() == mType)
            ++*mCount;
        return false;
    }

private:
    int mType;
    int* mCount;
};

// The summary lines of a play log.
inline int SummaryLines(const std::string& log)
{
    int n = 0;
    for (const std::string& line : settingstest::Lines(log))
        n += line.rfind("SessionData, ", 0) == 0;
    return n;
}

} // namespace gametest

#endif
