/*
 * Runs the program entry under an offscreen video driver with start functions of the tests' own,
 * and checks what they saw. A start function opens the window, draws or switches full screen,
 * pumps events and stores its findings in a file-level report; the test body asserts on that
 * report once QuillmoreExec has returned. The entry sets up its own platform, so the tests that
 * use it first delete the fixture's. Title conversion is checked by itself, without a window.
 */
#include "qmlib/platform/platformfixture.h"

#include "platform/application.h"
#include "platform/datafolders.h"
#include "base/event.h"
#include "platform/mainwindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Only what the check needs of GL, called through the context's entry points.
typedef void (*ClearColorFn)(float, float, float, float);
typedef void (*ClearFn)(unsigned);
typedef void (*ReadPixelsFn)(int, int, int, int, unsigned, unsigned, void*);
typedef const unsigned char* (*GetStringFn)(unsigned);
const unsigned kColorBufferBit = 0x4000, kRgba = 0x1908, kUnsignedByte = 0x1401, kVersion = 0x1F02;

// Filled by OpenDrawAndQuit and read after the entry returns. Its defaults fail the checks when a
// step was skipped: the version is empty, the red byte is 0 instead of 255, and -1 is below the
// least event count of 1.
struct WindowReport {
    bool opened = false;
    int width = 0, height = 0;
    std::string version;
    unsigned char pixel[4] = {};
    int eventsUntilQuit = -1;
};
WindowReport gReport;

void OpenDrawAndQuit(TPlatform* platform, const char*)
{
    platform->SetWindowTitle("Caf\xE9");
    platform->SetDisplay(800, 600, false);
    TMainWindow* window = platform->GetMainWindow();
    gReport.opened = window && window->Exists();
    // The report then keeps its defaults, and the test body stops at its check of opened.
    if (!gReport.opened)
        return;
    // A second call only changes the mode.
    platform->SetDisplay(800, 600, false);
    EXPECT_EQ(platform->GetMainWindow(), window);
    window->GetSize(&gReport.width, &gReport.height);

    // GL entry points need the window's context, so they are looked up only once the window
    // exists. If one is null the drawing is skipped, and the empty version makes the test fail.
    auto getString = reinterpret_cast<GetStringFn>(window->GetProcAddress("glGetString"));
    auto clearColor = reinterpret_cast<ClearColorFn>(window->GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<ClearFn>(window->GetProcAddress("glClear"));
    auto readPixels = reinterpret_cast<ReadPixelsFn>(window->GetProcAddress("glReadPixels"));
    if (getString && clearColor && clear && readPixels) {
        const unsigned char* version = getString(kVersion);
        gReport.version = version ? reinterpret_cast<const char*>(version) : "";
        clearColor(1.0f, 0.0f, 0.0f, 1.0f);
        clear(kColorBufferBit);
        // Read before Swap, because the back buffer's content is undefined after it. The point is
        // the middle of 800x600, and RGBA in unsigned bytes fills exactly the four bytes of pixel;
        // the clear colour 1, 0, 0 comes back as 255, 0, 0.
        readPixels(400, 300, 1, 1, kRgba, kUnsignedByte, gReport.pixel);
        window->Swap();
    }

    RequestQuit();
    TEvent e;
    // The bound keeps a quit that does not arrive from hanging the test. The stored number counts
    // GetEvent calls, so a quit handed out by the first call gives 1.
    for (int i = 0; i < 1000; ++i) {
        platform->GetEvent(&e);
        if (e.type == TEvent::kEventQuit) {
            gReport.eventsUntilQuit = i + 1;
            break;
        }
    }
}

TEST_F(PlatformTest, OpensTheWindowHeadlessAndClosesIt)
{
    delete mPlatform;
    // TearDown deletes this pointer again, which is harmless only when it is null.
    mPlatform = nullptr;
    // The final 0 keeps a driver that the environment already names, so the test can also be run
    // on another one.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The entry exits the process when its resource folder has no assets folder in it.
    ASSERT_TRUE(DataFolders::MakeFolder(mScratch.Path() + "/assets"));
    setenv(TApplication::EnvironmentName("RESOURCES").c_str(), mScratch.Path().c_str(), 1);
    char program[] = "game";
    char* argv[] = {program, nullptr};
    QuillmoreExec(1, argv, OpenDrawAndQuit, false);
    unsetenv(TApplication::EnvironmentName("RESOURCES").c_str());

    ASSERT_TRUE(gReport.opened);
    EXPECT_EQ(gReport.width, 800);
    EXPECT_EQ(gReport.height, 600);
    EXPECT_FALSE(gReport.version.empty());
    EXPECT_EQ(gReport.pixel[0], 255);
    EXPECT_EQ(gReport.pixel[1], 0);
    EXPECT_EQ(gReport.pixel[2], 0);
    EXPECT_GE(gReport.eventsUntilQuit, 1);
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);
}

// The full-screen records that the pump hands out until it runs idle.
std::vector<int> FullscreenRecords(TPlatform* platform)
{
    std::vector<int> details;
    TEvent e;
    // A fixed number of calls stands in for a wait until idle. Events of other kinds are taken off
    // and dropped here.
    for (int i = 0; i < 50; ++i) {
        platform->GetEvent(&e);
        if (e.type == TEvent::kEventFullscreenChanged)
            details.push_back(e.detail);
    }
    return details;
}

struct FullscreenReport {
    bool opened = false;
    std::vector<int> start, byProgram, byDesktopOut, byDesktopIn;
    // Both defaults are the opposite of what the test expects, so a step that was not reached
    // shows up as a failure.
    bool afterOut = true, afterIn = false;
};
FullscreenReport gFullscreen;

void SwitchFullscreen(TPlatform* platform, const char*)
{
    platform->SetDisplay(800, 600, false);
    TMainWindow* window = platform->GetMainWindow();
    gFullscreen.opened = window && window->Exists();
    if (!gFullscreen.opened)
        return;
    // Takes off whatever opening the window left behind, so that the later lists hold only the
    // records of their own switch.
    gFullscreen.start = FullscreenRecords(platform);
    platform->SetFullscreen(true);
    gFullscreen.byProgram = FullscreenRecords(platform);
    // The desktop takes the window out of full screen and back, past the display.
    window->SetFullscreen(false);
    gFullscreen.byDesktopOut = FullscreenRecords(platform);
    // Asked after the pump has run, so the test says nothing about the answer between the
    // desktop's switch and the next GetEvent.
    gFullscreen.afterOut = platform->IsFullscreen();
    window->SetFullscreen(true);
    gFullscreen.byDesktopIn = FullscreenRecords(platform);
    gFullscreen.afterIn = platform->IsFullscreen();
    platform->SetFullscreen(false);
}

TEST_F(PlatformTest, EverySwitchOfFullScreenGivesOneRecordAlsoWhenTheDesktopMadeIt)
{
    delete mPlatform;
    mPlatform = nullptr;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_TRUE(DataFolders::MakeFolder(mScratch.Path() + "/assets"));
    setenv(TApplication::EnvironmentName("RESOURCES").c_str(), mScratch.Path().c_str(), 1);
    char program[] = "game";
    char* argv[] = {program, nullptr};
    QuillmoreExec(1, argv, SwitchFullscreen, false);
    unsetenv(TApplication::EnvironmentName("RESOURCES").c_str());

    ASSERT_TRUE(gFullscreen.opened);
    EXPECT_EQ(gFullscreen.start, std::vector<int>());
    EXPECT_EQ(gFullscreen.byProgram, std::vector<int>{1});
    // Braces make a list of one element 0, the detail for leaving full screen; parentheses would
    // make an empty list.
    EXPECT_EQ(gFullscreen.byDesktopOut, std::vector<int>{0});
    EXPECT_FALSE(gFullscreen.afterOut);
    EXPECT_EQ(gFullscreen.byDesktopIn, std::vector<int>{1});
    EXPECT_TRUE(gFullscreen.afterIn);
}

TEST(MainWindowTest, TitlesAreUtf8OrElseLatin1)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Fernhollow", "Fernhollow"},
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},          // UTF-8 stays
        {"Caf\xE9", "Caf\xC3\xA9"},               // Latin-1 is converted
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},       // an overlong form is not UTF-8
        {"\xE2\x82", "\xC3\xA2\xC2\x82"},       // nor a cut one
        {"", ""},
    };
    // A title that is valid UTF-8 as a whole is kept; otherwise each byte is taken as Latin-1, and
    // those from 0x80 up become two bytes. For 0xE9 these are 0xC0 | 3 = 0xC3 and 0x80 | 0x29 =
    // 0xA9.
    for (const auto& c : cases)
        EXPECT_EQ(TMainWindow::TitleAsUtf8(c.in), c.out) << c.in;
    EXPECT_EQ(TMainWindow::TitleAsUtf8(nullptr), "");
}

} // namespace
