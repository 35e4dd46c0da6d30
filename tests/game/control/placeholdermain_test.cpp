/*
 * Runs Main under the real QuillmoreExec start and checks that it opens a window with a working GL
 * context and comes back after a quit request. RunMain adopts a task that asks for the quit, then
 * calls Main, which blocks until that request is handled. What RunMain sees afterwards goes into
 * file globals, which the test reads once QuillmoreExec has returned.
 */
#include "common/scratchfolder.h"

#include "platform/application.h"
#include "base/event.h"
#include "platform/mainwindow.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "base/task.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

void Main(TPlatform* platform, const char* commandLine);

namespace {

// Asks for the quit after a few idle steps.
class QuitLater : public TTask {
public:
    explicit QuitLater(int* ticks) : mTicks(ticks) {}
    bool DoTask() override
    {
        // The test for equality makes the request once, on the fifth step, even if more steps
        // follow.
        if (++*mTicks == 5)
            RequestQuit();
        return true;
    }

private:
    int* mTicks;
};

int gTicks = 0;
bool gWindowOpened = false;
std::string gGlVersion;

void RunMain(TPlatform* platform, const char* commandLine)
{
    platform->AdoptTask(new QuitLater(&gTicks));
    Main(platform, commandLine);
    TMainWindow* window = platform->GetMainWindow();
    gWindowOpened = window && window->Exists();
    // The game's own GL calls reach the window's context.
    const GLubyte* version = glGetString(GL_VERSION);
    // glGetString gives null without a current context, and a std::string must not be built from
    // null.
    gGlVersion = version ? reinterpret_cast<const char*>(version) : "";
}

TEST(PlaceholderMainTest, OpensTheDisplayAndReturnsOnTheQuitRecord)
{
    TScratchFolder folder("qmplaceholder");
    const std::string scratch = folder.Path();
    ASSERT_TRUE(std::filesystem::create_directory(scratch + "/assets"));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    // The last argument 0 keeps a video driver already chosen in the environment; the two folders
    // below are replaced regardless.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    setenv(TApplication::EnvironmentName("RESOURCES").c_str(), scratch.c_str(), 1);

    char program[] = "fernhollow";
    char* argv[] = {program, nullptr};
    QuillmoreExec(1, argv, RunMain, false);

    unsetenv(TApplication::EnvironmentName("RESOURCES").c_str());
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(chdir(cwd), 0);

    EXPECT_EQ(gTicks, 5);
    EXPECT_TRUE(gWindowOpened);
    EXPECT_FALSE(gGlVersion.empty());
}

} // namespace
