// The high-score client on the platform's folders.
#include "hiscore/qmhiscores.h"

#include "qmlib/platform/platformfixture.h"

#include <fstream>
#include <sys/stat.h>

namespace {

const char kKey[] = "VGhlIHRlc3RzJyBvd24ga2V5IGZvciB0aGUgc2NvcmUgZmlsZS4uLg==";

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST_F(PlatformTest, HiscoresUseTheUserDataAndResourceFolders)
{
    const std::string res = mScratch.Path() + "/res";
    ASSERT_EQ(0, mkdir(res.c_str(), 0700));
    mData->SetResourceFolder(res.c_str());
    // The three candidate addresses differ only in their port: 9 in the resource folder, 8 in the
    // working directory and 7 in the constructor call. Getting 9 back shows that the resource
    // folder's file wins over both others.
    Write(res + "/hiscoreserver.txt", "http://127.0.0.1:9/go/hiscore\n");
    Write(res + "/hiscore.xml", "<hiscore><language>nl</language></hiscore>");
    // The working directory is not the resource folder here.
    ASSERT_EQ(0, chdir(mScratch.Path().c_str()));
    Write(mScratch.Path() + "/hiscoreserver.txt", "http://127.0.0.1:8/go/hiscore\n");

    char folder[512] = "";
    // The expected data path is built from the platform's own answer, so the test does not depend
    // on where that folder lies.
    mPlatform->GetDataDirectory(folder, false);
    ASSERT_NE(0, folder[0]);

    TQmHiscores h("testgame", kKey, "1.0", true, "http://127.0.0.1:7/go/hiscore");
    EXPECT_EQ(str("http://127.0.0.1:9/go/hiscore"), h.GetServerAddress());
    EXPECT_EQ(str("nl"), h.GetLanguage());
    EXPECT_EQ(str((std::string(folder) + "/hiscore.dat").c_str()), h.GetDataPath());
    h.SetProperty(TQmHiscores::kCategoryType, "testgame_career");
    // Logging one score must be enough to create the data file, which stat then finds on disk.
    h.LogScore(10, "", "");
    struct stat st;
    EXPECT_EQ(0, stat((std::string(folder) + "/hiscore.dat").c_str(), &st));
}
