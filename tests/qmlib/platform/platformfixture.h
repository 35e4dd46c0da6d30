/*
 * Gives each test a fresh platform whose data path is already redirected when it is built, and
 * afterwards undoes the changes to the environment and the working directory. A test may delete
 * the platform early, provided it sets the pointer to null.
 */
#ifndef QM_TESTS_PLATFORMFIXTURE_H
#define QM_TESTS_PLATFORMFIXTURE_H

#include "common/scratchfolder.h"
#include "support/nulldisplay.h"

#include "platform/platform.h"
#include "platform/platformdata.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

// A platform object whose user data lives in a scratch folder; the working
// directory is restored afterwards.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char cwd[4096];
        mOldCwd = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
        const char* old = std::getenv("XDG_DATA_HOME");
        // The flag tells an unset variable from an empty one. The text is copied because setenv
        // may invalidate the pointer from getenv.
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
        // Done before mScratch is destroyed, as a test may have moved into that folder.
        if (chdir(mOldCwd.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << mOldCwd;
    }

    TScratchFolder mScratch{"qmplatform"};
    TPlatformData* mData = nullptr;
    TPlatform* mPlatform = nullptr;

private:
    std::string mOldCwd;
    std::string mOldXdg;
    bool mHadXdg = false;
};

#endif
