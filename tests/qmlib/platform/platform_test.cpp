/*
 * Checks the platform object and its folder helpers, from the program entry to the drawing state.
 * The entry tests run QuillmoreExec with a start function that records its arguments and
 * surroundings in file-level variables. The folder tests build small trees in scratch folders and
 * compare the resulting paths, while the timer and drawing tests put in a fake clock or a
 * TNullDisplay and compare values, call counts and stderr text. Tests that set the resource
 * variable, the clock source or the display handler clear it again before they end.
 */
#include "qmlib/platform/platformfixture.h"

#include "platform/application.h"
#include "platform/datafolders.h"
#include "gl/displayhandler.h"
#include "base/rect.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A path that cannot be examined counts as no folder. A symbolic link to a folder counts as one,
// since stat follows links.
bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates the file, or cuts an existing one down to the single byte x. The parent folder must
// exist already; a failure is not reported here.
void Touch(const std::string& path)
{
    std::ofstream(path) << "x";
}

// ---- the entry ----

std::string gCommandLine;
bool gHadInstance = false;
std::string gCwdInStart;

// Overwrites all three records on each run. A null command line is stored as "(null)" to keep it
// apart from an empty one.
void RecordingStart(TPlatform* platform, const char* commandLine)
{
    gCommandLine = commandLine ? commandLine : "(null)";
    gHadInstance = platform != nullptr && TPlatform::GetInstance() == platform;
    char cwd[4096];
    gCwdInStart = getcwd(cwd, sizeof(cwd)) ? cwd : "";
}

TEST_F(PlatformTest, EntryHandsTheCommandLineWithASpaceAfterEveryArgument)
{
    // The fixture's own platform would be replaced in the cell: take it down first.
    delete mPlatform;
    mPlatform = nullptr;
    ASSERT_EQ(TPlatform::GetInstance(), nullptr);

    const std::string resources = mScratch.Path() + "/res";
    // The assets folder is what makes this folder acceptable to the entry.
    ASSERT_TRUE(DataFolders::MakeFolder(resources + "/assets"));
    setenv(TApplication::EnvironmentName("RESOURCES").c_str(), resources.c_str(), 1);

    char program[] = "game";
    char argument[] = "-x";
    char* argv[] = {program, argument, nullptr};
    QuillmoreExec(2, argv, RecordingStart, false);
    unsetenv(TApplication::EnvironmentName("RESOURCES").c_str());

    // Each argument is followed by a space, the last one too: "game" and "-x" give "game -x ".
    EXPECT_EQ(gCommandLine, "game -x ");
    EXPECT_TRUE(gHadInstance);
    // The entry makes the resource folder the working directory before it calls the start
    // function.
    EXPECT_EQ(gCwdInStart, resources);
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);

    // The record still holds "game -x " here, so the empty string afterwards shows that the start
    // function ran again, and that no arguments give an empty command line and not a null one.
    QuillmoreExec(0, nullptr, RecordingStart, false);
    EXPECT_EQ(gCommandLine, "");

    // The entry's signal handlers do not outlive it.
    struct sigaction now;
    // With a null new action sigaction only reports the current handler and changes nothing.
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(PlatformTest, WithoutItsResourcesTheProgramEndsAtOnceSayingWhy)
{
    delete mPlatform;
    mPlatform = nullptr;
    const std::string variable = TApplication::EnvironmentName("RESOURCES");
    const std::string absent = mScratch.Path() + "/absent";
    const std::string bare = mScratch.Path() + "/bare";
    ASSERT_TRUE(DataFolders::MakeFolder(bare));
    char program[] = "game";
    char* argv[] = {program, nullptr};
    // The first folder does not exist; the second does, but has no assets folder in it. Both must
    // be refused with the same opening words.
    for (const std::string& folder : {absent, bare}) {
        setenv(variable.c_str(), folder.c_str(), 1);
        gCommandLine.clear();
        // The entry ends its process, so it runs in a child, which inherits the variable set
        // above. The last argument is a regular expression for the child's stderr, hence the
        // escaped parentheses.
        EXPECT_EXIT(QuillmoreExec(1, argv, RecordingStart, false), ::testing::ExitedWithCode(1),
                    "cannot start: the resource folder " + folder + " \\(" + variable + "\\)");
        EXPECT_EQ(gCommandLine, "");
    }
    unsetenv(variable.c_str());
}

// ---- resources ----

TEST_F(PlatformTest, TranslateResourceLooksInTheResourceFolderThenUnderAssets)
{
    const std::string res = mScratch.Path() + "/res";
    ASSERT_TRUE(DataFolders::MakeFolder(res + "/assets/sub"));
    Touch(res + "/top.txt");
    Touch(res + "/assets/sub/only.txt");
    // This name now exists in both places, so the first lookup below shows that the resource
    // folder itself comes before assets.
    Touch(res + "/assets/top.txt");
    ASSERT_EQ(chdir(res.c_str()), 0);
    mData->SetResourceFolder(res.c_str());
    char cwd[PATH_MAX];
    // The first lookup is compared with the working directory as the system reports it, which can
    // be spelled differently from res when a link is on the way. Paths under assets start with the
    // folder exactly as given to SetResourceFolder.
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);

    EXPECT_EQ(std::string(mPlatform->TranslateResource("top.txt").c_str()), std::string(cwd) + "/top.txt");
    EXPECT_EQ(std::string(mPlatform->TranslateResource("sub/only.txt").c_str()), res + "/assets/sub/only.txt");
    // A name that is not found gives an empty string, and so does an empty name.
    EXPECT_EQ(mPlatform->TranslateResource("missing.txt").length(), 0);
    EXPECT_EQ(mPlatform->TranslateResource("").length(), 0);
    const std::string absolute = res + "/top.txt";
    EXPECT_EQ(std::string(mPlatform->TranslateResource(absolute.c_str()).c_str()), absolute);

    char path[512];
    // OpenFile searches like TranslateResource and also writes the path it found into the buffer.
    FILE* f = mPlatform->OpenFile("sub/only.txt", path);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'x');
    std::fclose(f);
    EXPECT_EQ(std::string(path), res + "/assets/sub/only.txt");
    EXPECT_EQ(mPlatform->OpenFile("missing.txt", path), nullptr);
    EXPECT_EQ(mPlatform->OpenFile(nullptr, path), nullptr);
}

TEST_F(PlatformTest, AResourcePathTooLongForTheBufferIsMissing)
{
    mData->SetResourceFolder(mScratch.Path().c_str());
    // The name alone exceeds the 512 characters of the buffer, before any folder is put in front.
    const std::string name(600, 'n');
    char path[512];
    EXPECT_EQ(mPlatform->OpenFile(name.c_str(), path), nullptr);
    // Even on failure the buffer must hold a terminated string, or building this std::string would
    // read past its end.
    EXPECT_LT(std::string(path).size(), 512u);
    EXPECT_EQ(mPlatform->TranslateResource(name.c_str()).length(), 0);
}

TEST(DataFoldersTest, ResourceFolderIsTheFirstFolderUpwardsWithAssets)
{
    TScratchFolder scratch;
    const std::string top = scratch.Path();
    ASSERT_TRUE(DataFolders::MakeFolder(top + "/assets"));
    ASSERT_TRUE(DataFolders::MakeFolder(top + "/build/game"));
    // The search climbs from build/game over build to top, the first folder with assets, and the
    // result ends in a slash. The program file need not exist, as only its path counts. A null
    // override and an empty one both start this search.
    EXPECT_EQ(DataFolders::FindResourceFolder(nullptr, top + "/build/game/prog"), top + "/");
    EXPECT_EQ(DataFolders::FindResourceFolder("", top + "/build/game/prog"), top + "/");
    // A named folder is taken without looking at the executable's path.
    EXPECT_EQ(DataFolders::FindResourceFolder(top.c_str(), "/nowhere/prog"), top + "/");

    // Each refusal says which folder was tried and how to name another.
    TScratchFolder bare;
    // A named folder that is refused is not replaced by a search: the first row fails although
    // climbing from its executable would reach top. The last row has a bare program name, which
    // leaves no folder to climb from.
    const struct {
        std::string override;
        std::string executable;
        std::string says;
    } refused[] = {
        {top + "/absent", top + "/build/game/prog", top + "/absent (GAME_RESOURCES) does not exist"},
        {top + "/build", "/nowhere/prog", top + "/build (GAME_RESOURCES) has no assets/ folder"},
        {"", bare.Path() + "/prog", "no folder above " + bare.Path() + "/prog holds assets/"},
        {"", "prog", "no folder above prog holds assets/"},
    };
    for (const auto& c : refused) {
        std::string problem;
        EXPECT_EQ(DataFolders::FindResourceFolder(c.override.c_str(), c.executable, "GAME_RESOURCES", &problem), "");
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        EXPECT_NE(problem.find("set GAME_RESOURCES to the folder that holds assets/"), std::string::npos) << problem;
    }
}

// ---- data folders ----

TEST(DataFoldersTest, UserFolderFollowsTheBaseDirectoryRules)
{
    struct Case {
        const char* xdg;
        const char* expected;
    };
    // Only an absolute XDG path is used, and its trailing slash is not doubled. Unset, empty and
    // relative values fall back to .local/share under the home folder.
    const Case cases[] = {
        {"/srv/data", "/srv/data/game"},
        {"/srv/data/", "/srv/data/game"},
        {nullptr, "/home/zel/.local/share/game"},
        {"", "/home/zel/.local/share/game"},
        {"relative/data", "/home/zel/.local/share/game"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataFolders::UserFolder(c.xdg, "/home/zel", "game"), c.expected) << (c.xdg ? c.xdg : "(unset)");
    // Without a usable home only an absolute XDG_DATA_HOME gives a folder.
    EXPECT_EQ(DataFolders::UserFolder("/srv/data", "", "game"), "/srv/data/game");
    EXPECT_EQ(DataFolders::UserFolder(nullptr, "", "game"), "");
    // A relative home is as unusable as an empty one.
    EXPECT_EQ(DataFolders::UserFolder("", "relative", "game"), "");
    EXPECT_EQ(DataFolders::CommonFolder("/home/zel/.local/share/game"), "/home/zel/.local/share/game/common");
}

TEST_F(PlatformTest, DataFoldersAreCreatedAndHandedOut)
{
    // The fixture pointed XDG_DATA_HOME at this data folder without creating it, so the platform
    // has to make the whole chain.
    const std::string user = mScratch.Path() + "/data/" + TApplication::Name();
    char out[512];
    mPlatform->GetDataDirectory(out, false);
    EXPECT_EQ(std::string(out), user);
    mPlatform->GetDataDirectory(out, true);
    EXPECT_EQ(std::string(out), user + "/common");
    EXPECT_TRUE(IsFolder(user));
    EXPECT_TRUE(IsFolder(user + "/common"));
    EXPECT_GT(std::strlen(mPlatform->GetVersion()), 0u);
}

TEST(DataFoldersTest, MakeFolderCreatesMissingParentsAndAcceptsAnExistingOne)
{
    TScratchFolder scratch;
    const std::string deep = scratch.Path() + "/a/b/c";
    EXPECT_TRUE(DataFolders::MakeFolder(deep));
    EXPECT_TRUE(IsFolder(deep));
    EXPECT_TRUE(DataFolders::MakeFolder(deep));
    Touch(scratch.Path() + "/file");
    // An existing path is accepted only if it is a folder; a plain file in its place is a failure.
    EXPECT_FALSE(DataFolders::MakeFolder(scratch.Path() + "/file"));
    EXPECT_FALSE(DataFolders::MakeFolder(""));
}

// ---- timer ----

int64_t gElapsed = 0;
// The clock source is a plain function without arguments, so the test passes the value through
// gElapsed.
int64_t FakeElapsed() { return gElapsed; }

TEST(TimerTest, ClampsTheClockToTheUnsigned32BitRange)
{
    TPlatform::SetElapsedSource(FakeElapsed);
    // The rows sit around both ends of the range. A bare cast would turn -5 into 4294967291 and
    // 4294967296 into 0; the timer must give 0 and 4294967295 instead.
    const struct {
        int64_t elapsed;
        uint32_t expected;
    } cases[] = {
        {-5, 0}, {0, 0}, {1234, 1234}, {4294967294LL, 4294967294u}, {4294967295LL, 4294967295u},
        {4294967296LL, 4294967295u}, {9000000000000LL, 4294967295u},
    };
    for (const auto& c : cases) {
        gElapsed = c.elapsed;
        EXPECT_EQ(TPlatform::Timer(), c.expected) << c.elapsed;
    }
    // The source is shared by the whole process, so the real clock must be back before other tests
    // run. The checks below use it: it must stay under the ceiling and not run backwards.
    TPlatform::SetElapsedSource(nullptr);
    const uint32_t a = TPlatform::Timer();
    EXPECT_LT(a, 4294967295u);
    EXPECT_GE(TPlatform::Timer(), a);
}

// ---- drawing state ----


// The handler under test never reads the set.
const TVertexSet& AnyVertices()
{
    // Static, so the reference stays valid after the return. The bytes are no real TVertexSet and
    // serve only to be passed along.
    alignas(16) static char storage[64];
    return reinterpret_cast<const TVertexSet&>(storage);
}

// Runs one action and returns what it wrote to stderr. The action is a plain function pointer, so
// a lambda passed here can capture nothing and gets the platform as its argument.
std::string Logged(void (*action)(TPlatform*), TPlatform* platform)
{
    ::testing::internal::CaptureStderr();
    action(platform);
    return ::testing::internal::GetCapturedStderr();
}

TEST_F(PlatformTest, Begin2dAndEnd2dRefuseTheWrongState)
{
    // Four different numbers, so that the viewport read at the end can be recognised as the
    // display's own.
    TNullDisplay display(TRect(1, 2, 3, 4));
    mPlatform->SetDisplayHandler(&display);

    EXPECT_EQ(Logged([](TPlatform* p) { p->End2d(); }, mPlatform), "End2d called when not in Begin2d state\n");
    // A refused call must not reach the handler, so its counter stays at 0.
    EXPECT_EQ(display.end2d, 0);
    EXPECT_EQ(Logged([](TPlatform* p) { p->DrawVertices(TPlatform::kDrawTriangles, AnyVertices()); }, mPlatform),
              "DrawVertices called when not in Begin2d or Begin3d state\n");
    EXPECT_EQ(display.draws, 0);

    EXPECT_TRUE(mPlatform->Begin2d());
    EXPECT_TRUE(mPlatform->In2d());
    mPlatform->DrawVertices(TPlatform::kDrawTriangles, AnyVertices());
    EXPECT_EQ(display.draws, 1);
    EXPECT_EQ(Logged([](TPlatform* p) { EXPECT_FALSE(p->Begin2d()); }, mPlatform),
              "Begin2d called when already in Begin2d state\n");
    // Refusing the second Begin2d leaves the first in force: the state is still on, and the
    // handler was called only once.
    EXPECT_TRUE(mPlatform->In2d());
    EXPECT_EQ(display.begin2d, 1);

    mPlatform->End2d();
    EXPECT_FALSE(mPlatform->In2d());
    EXPECT_EQ(display.end2d, 1);

    // The flag is set directly, so the 3D state is reached without any display work. It must be 0
    // again before the next Begin2d, which would otherwise be refused for this reason.
    mData->mIn3d = 1;
    EXPECT_EQ(Logged([](TPlatform* p) { EXPECT_FALSE(p->Begin2d()); }, mPlatform),
              "Begin2d called when already in Begin3d state\n");
    mData->mIn3d = 0;

    // When the handler itself declines, Begin2d passes the refusal on and the state stays off.
    display.begin2dResult = false;
    EXPECT_FALSE(mPlatform->Begin2d());
    EXPECT_FALSE(mPlatform->In2d());

    TRect viewport;
    mPlatform->GetViewport(&viewport);
    EXPECT_EQ(viewport, TRect(1, 2, 3, 4));
    // The display is a local object and is gone before TearDown deletes the platform, so the
    // platform must let go of it here.
    mPlatform->SetDisplayHandler(nullptr);
}

TEST_F(PlatformTest, WithoutADisplayHandlerDrawingCallsDoNothing)
{
    EXPECT_FALSE(mPlatform->Begin2d());
    EXPECT_FALSE(mPlatform->In2d());
    EXPECT_FALSE(mPlatform->BeginDraw(false));
    EXPECT_FALSE(mPlatform->SetFullscreen(true));
    EXPECT_FALSE(mPlatform->IsFullscreen());
    EXPECT_FALSE(mPlatform->BeginRenderTarget(nullptr));
    // Starts with other values, so the comparison shows that GetViewport writes an empty rectangle
    // even without a handler.
    TRect viewport(5, 5, 5, 5);
    mPlatform->GetViewport(&viewport);
    EXPECT_EQ(viewport, TRect());
    // No log line for frames without the frame-rate switch.
    if (!TApplication::Environment("SHOWFPS")) {
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 40; ++i)
            mPlatform->EndDraw(true);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
}

} // namespace
