// A high-score client on a fresh temporary data folder and resource folder.
#ifndef QM_TESTS_HISCOREFIXTURE_H
#define QM_TESTS_HISCOREFIXTURE_H

#include "common/scratchfolder.h"

#include "hiscore/hiscoretable.h"
#include "hiscore/qmhiscores.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace hiscoretest {

namespace fs = std::filesystem;

// Test key texts (Base64); the engine holds none of its own.
const char kKey[] = "VGhlIHRlc3RzJyBvd24ga2V5IGZvciB0aGUgc2NvcmUgZmlsZS4uLg==";
// Differs from kKey, for cases where the key in use must not match.
const char kOtherKey[] = "QW5vdGhlciBrZXksIGZvciBhbm90aGVyIGdhbWUgZW50aXJlbHkuLi4=";

// Returns the bytes unchanged. A file that can't be opened gives an empty string, the same as an
// empty file.
inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces earlier content and creates the folders above the file first, since the stream doesn't
// create them. The stream closes on return, so the bytes can be read back at once.
inline void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class HiscoreFixture : public ::testing::Test {
protected:
    // Both folders exist but are empty before a test makes its first client.
    void SetUp() override
    {
        mRoot = mScratch.Path();
        mData = mRoot / "data";
        mRes = mRoot / "res";
        fs::create_directories(mData);
        fs::create_directories(mRes);
    }
    // The hook is set on the class, not on a client, so one left behind would reach into the next
    // test.
    void TearDown() override
    {
        TQmHiscores::SetBeforeRenameHook(nullptr);
    }

    // The short time limits keep tests with a stalled server quick, and the 64 KiB reply limit
    // lies far below the 4 MiB that the test server's kHuge mode sends.
    TQmHiscores::TConfig Config(const std::string& server = "") const
    {
        TQmHiscores::TConfig config;
        config.serverAddress = str(server.c_str());
        config.dataFolder = str(mData.c_str());
        config.resourceFolder = str(mRes.c_str());
        config.limits.connectMs = 500;
        config.limits.transferMs = 1000;
        config.limits.maxReplyBytes = 64 * 1024;
        return config;
    }

    // The client comes with player and category already set, so logged scores go to
    // testgame_career until a test changes it. The caller owns the client.
    std::unique_ptr<TQmHiscores> Make(const char* key = kKey, bool save = true, const std::string& server = "")
    {
        std::unique_ptr<TQmHiscores> h(new TQmHiscores("testgame", key, "1.2.3", save, Config(server)));
        h->SetProperty(TQmHiscores::kPlayerKey, "Zel");
        h->SetProperty(TQmHiscores::kCategoryType, "testgame_career");
        return h;
    }

    fs::path ScoreFile() const { return mData / "hiscore.dat"; }

    TScratchFolder mScratch{"qm_hiscore_"};
    fs::path mRoot;
    fs::path mData;
    fs::path mRes;
};

}  // namespace hiscoretest

#endif
