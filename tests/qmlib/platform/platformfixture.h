#ifndef QM_TESTS_PLATFORMFIXTURE_H
#define QM_TESTS_PLATFORMFIXTURE_H

#include "gl/displayhandler.h"
#include "platform/platform.h"
#include "platform/platformdata.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

// A display handler that counts what it is asked.
class FakeDisplay : public TDisplayHandler {
public:
    int begin2d = 0, end2d = 0, draws = 0, setDisplays = 0;
    bool beginResult = true;
    bool fullscreen = false;
    int swaps = 0;

    void SetTexture(std::shared_ptr<TTexture>) override {}
    bool Begin2d() override { ++begin2d; return beginResult; }
    void End2d() override { ++end2d; }
    void SetDisplay(int, int, bool fs, bool, bool, bool) override { ++setDisplays; fullscreen = fs; }
    bool SetFullscreen(bool on) override { fullscreen = on; return true; }
    bool IsFullscreen() override { return fullscreen; }
    bool BeginDraw(bool) override { return true; }
    void EndDraw(bool) override {}
    void FillRect(int, int, int, int, const TColor*, std::shared_ptr<TTexture>) override {}
    void GetViewport(int* l, int* t, int* r, int* b) override { *l = 1; *t = 2; *r = 3; *b = 4; }
    void PushViewport(int, int, int, int) override {}
    void DrawVertices(TPlatform::EDrawType, const TVertexSet&) override { ++draws; }
    void PopViewport() override {}
    bool BeginRenderTarget(TTexture*) override { return true; }
    void EndRenderTarget() override {}
    void SetFilteringMode(TPlatform::EFilteringModes) override {}
    void SetCursor(std::shared_ptr<TTexture>, TPoint) override {}
    void RebuildDisplay() override {}
    void SwapDisplayMode() override { ++swaps; }
};

// A scratch folder, removed with its contents at the end.
class TScratchFolder {
public:
    TScratchFolder()
    {
        char pattern[] = "/tmp/qmplatformXXXXXX";
        const char* made = mkdtemp(pattern);
        mPath = made ? made : "";
    }
    ~TScratchFolder()
    {
        if (!mPath.empty())
            std::system(("rm -rf '" + mPath + "'").c_str());
    }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

// A platform object whose user data lives in a scratch folder; the working
// directory is restored afterwards.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char cwd[4096];
        mOldCwd = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
        const char* old = std::getenv("XDG_DATA_HOME");
        mHadXdg = old != nullptr;
        if (old)
            mOldXdg = old;
        setenv("XDG_DATA_HOME", (mScratch.Path() + "/data").c_str(), 1);
        mData = new TPlatformData;
        mPlatform = new TPlatform(mData);
    }
    void TearDown() override
    {
        delete mPlatform;
        if (mHadXdg)
            setenv("XDG_DATA_HOME", mOldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        if (chdir(mOldCwd.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << mOldCwd;
    }

    TScratchFolder mScratch;
    TPlatformData* mData = nullptr;
    TPlatform* mPlatform = nullptr;

private:
    std::string mOldCwd;
    std::string mOldXdg;
    bool mHadXdg = false;
};

#endif
