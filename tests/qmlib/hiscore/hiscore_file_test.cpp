/*
 * Exercises the score file by saving and loading it: what one TQmHiscores object writes must come
 * back in the next, while a damaged, foreign or half-finished file must neither load wrong rows
 * nor destroy good ones. The objects share one score file, so a new Make() reads what an earlier
 * object left there, and the tests alter the file or the save between two such calls. The last
 * test turns to the configuration files and to which source of a setting wins.
 */
#include "store/encrypt.h"

#include "qmlib/hiscore/hiscorefixture.h"

#include <cstring>
#include <vector>

using namespace hiscoretest;

namespace {

class HiscoreFileTest : public HiscoreFixture {
protected:
    // Two categories, hostile texts, a submitted row and a remembered account.
    void Fill(TQmHiscores& h)
    {
        // Markup characters, a control byte and a byte above 0x7f have to survive being written as
        // XML and read back. Fill sets no category before these two rows; RoundTrip finds them
        // under "testgame_career".
        h.LogScore(300, "a\"b<c>&d\x01\xe9", "<medal kind=\"gold\"/>");
        h.LogScore(500, "", "");
        h.SetProperty(TQmHiscores::kCategoryType, "testgame_endless");
        h.SetProperty(TQmHiscores::kPlayerKey, "Ann");
        h.LogScore(42, "endless", "");
        // Remembers Ann's account; the request itself goes nowhere.
        ASSERT_TRUE(h.SubmitScore("ann account", "p@ss word", true));
        ASSERT_TRUE(h.SaveScores());
    }
};

// Recovers the XML text of a score file. The last 8 bytes are the checksum and are kept out of the
// cipher input, so a 64-byte file gives 56 bytes to decipher. The first call has no output buffer
// and only asks for the size; the second fills the buffer. The text ends at the first zero byte,
// or at the end of the buffer if there is none.
std::string Decipher(const std::string& file, const char* key)
{
    TEncrypt cipher{str(key)};
    const int n = static_cast<int>(file.size()) - 8;
    const int need = cipher.DecryptBinary(file.data(), n, nullptr, 0, false);
    // Holds at least one byte, so data() points at storage that strnlen may read even when the
    // size call returned zero or less.
    std::vector<char> out(static_cast<size_t>(need > 0 ? need : 1));
    cipher.DecryptBinary(file.data(), n, out.data(), need, false);
    return std::string(out.data(), strnlen(out.data(), out.size()));
}

// The pointer and count checks are fatal because the loop would otherwise follow a null pointer or
// index past the shorter table. The field checks are not, so one run reports each difference.
void ExpectSameTable(const TQmHiscoreTable* a, const TQmHiscoreTable* b)
{
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(a->GetCount(), b->GetCount());
    for (int i = 0; i < a->GetCount(); ++i) {
        const TQmHiscoreRow& x = a->rows[static_cast<size_t>(i)];
        const TQmHiscoreRow& y = b->rows[static_cast<size_t>(i)];
        EXPECT_EQ(x.rank, y.rank);
        EXPECT_EQ(x.score, y.score);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.gameData, y.gameData);
        EXPECT_EQ(x.serverData, y.serverData);
        EXPECT_EQ(x.version, y.version);
        EXPECT_EQ(x.submitted, y.submitted);
        EXPECT_EQ(x.guid, y.guid);
        // The one field not compared with its partner: rows of b, the loaded table, must have it
        // set whatever a holds.
        EXPECT_TRUE(y.flag);
    }
}

// Ends the process at the hook, when the temporary file is written but has not yet taken the score
// file's name. _exit runs no destructors or exit handlers, so nothing can finish the save on the
// way out. The death test looks for status 3.
void DieBeforeRename(const char*)
{
    _exit(3);
}

}  // namespace

TEST_F(HiscoreFileTest, RoundTrip)
{
    // The first object stays alive while the second loads, so the data must come from the save
    // inside Fill and not from anything done on destruction.
    auto first = Make();
    Fill(*first);
    auto second = Make();
    ExpectSameTable(first->GetLocalTable("testgame_career"), second->GetLocalTable("testgame_career"));
    ExpectSameTable(first->GetLocalTable("testgame_endless"), second->GetLocalTable("testgame_endless"));
    // The 500 row was logged second but ranks first, which puts the 300 row with the hostile text
    // at index 1.
    EXPECT_EQ(str("a\"b<c>&d\x01\xe9"), second->GetLocalTable("testgame_career")->rows[1].gameData);

    second->SetProperty(TQmHiscores::kPlayerKey, "Ann");
    char name[32] = "", pass[32] = "";
    ASSERT_TRUE(second->GetRememberedUserInfo(name, sizeof name, pass, sizeof pass));
    EXPECT_STREQ("ann account", name);
    EXPECT_STREQ("p@ss word", pass);
    // A remembered account belongs to one player key: Zel has none, although Ann's was found a
    // moment ago.
    second->SetProperty(TQmHiscores::kPlayerKey, "Zel");
    EXPECT_FALSE(second->GetRememberedUserInfo(name, sizeof name, pass, sizeof pass));

    // The plain text: declaration, users, then tables in name order.
    const std::string text = Decipher(ReadFile(ScoreFile()), kKey);
    EXPECT_EQ(0u, text.find("<?xml version=\"1.0\"?>\n<user\n    player=\"Ann\"\n    name=\"ann account\"\n"));
    const size_t career = text.find("name=\"testgame_career\"");
    const size_t endless = text.find("name=\"testgame_endless\"");
    ASSERT_NE(std::string::npos, career);
    EXPECT_LT(career, endless);
    // The top row is stored with submit="0" although Fill submitted a score, because no reply had
    // been handled when the file was written.
    EXPECT_NE(std::string::npos, text.find("<row\n        rank=\"1\"\n        score=\"500\"\n        submit=\"0\"\n"
                                           "        guid=\""));
    EXPECT_EQ(std::string::npos, ReadFile(ScoreFile()).find("p@ss"));  // enciphered
}

TEST_F(HiscoreFileTest, DamagedOrForeignFilesLoadEmpty)
{
    {
        auto h = Make();
        Fill(*h);
    }
    const std::string good = ReadFile(ScoreFile());
    ASSERT_GT(good.size(), 16u);
    // The cut cases build on this multiple of 8: three bytes fewer breaks it, and nine bytes leave
    // a single byte in front of an 8-byte checksum.
    ASSERT_EQ(0u, good.size() % 8);

    std::string lastByte = good;
    lastByte.back() ^= 0x20;
    std::string cipherByte = good;
    // The middle byte lies in the enciphered part and not in the checksum, given the size check
    // above: in a 24-byte file it is index 12, and the checksum starts at 16.
    cipherByte[good.size() / 2] ^= 0x01;
    std::string random(4096, '\0');
    // A fixed formula instead of a random source, so a failure repeats with the same bytes.
    for (size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 7919u + 13u) >> 3);

    struct Case {
        const char* what;
        std::string bytes;
        bool logged;  // the checksum message
    };
    // A file with nothing in front of the checksum, or with no bytes at all, loads empty without
    // the message; from nine bytes up the mismatch is reported.
    const Case cases[] = {
        {"checksum altered", lastByte, true},
        {"cipher altered", cipherByte, true},
        {"cut by three bytes", good.substr(0, good.size() - 3), true},
        {"only the checksum", good.substr(good.size() - 8), false},
        {"nine bytes", good.substr(0, 9), true},
        {"random bytes", random, true},
        {"empty", std::string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(ScoreFile(), c.bytes);
        // Loading happens within Make(), so the capture has to start before it.
        testing::internal::CaptureStderr();
        auto h = Make();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(nullptr, h->GetLocalTable("testgame_career"));
        EXPECT_EQ(nullptr, h->GetLocalTable("testgame_endless"));
        EXPECT_EQ(c.logged, log.find("HiScores: Checksum did not match! Ignoring saved score data.") != std::string::npos)
            << log;
    }

    // Written under another key: ignored, and the next save replaces it.
    WriteFile(ScoreFile(), good);
    auto foreign = Make(kOtherKey);
    EXPECT_EQ(nullptr, foreign->GetLocalTable("testgame_career"));
    foreign->LogScore(7, "", "");
    auto again = Make(kOtherKey);
    ASSERT_NE(nullptr, again->GetLocalTable("testgame_career"));
    // One row only: the save under the other key replaced the whole file and merged nothing from
    // it.
    EXPECT_EQ(1, again->GetLocalTable("testgame_career")->GetCount());
}

TEST_F(HiscoreFileTest, KillBetweenWriteAndRenameKeepsTheOldFile)
{
    {
        auto h = Make();
        h->LogScore(100, "kept", "");
    }
    const std::string before = ReadFile(ScoreFile());

    // The statement runs in a child process, so the hook is set there alone and later saves in the
    // parent rename as usual. LogScore saves at once, which is where the child dies.
    EXPECT_EXIT(
        {
            TQmHiscores::SetBeforeRenameHook(DieBeforeRename);
            auto h = Make();
            h->LogScore(200, "lost", "");
        },
        ::testing::ExitedWithCode(3), "");

    EXPECT_EQ(before, ReadFile(ScoreFile()));
    EXPECT_TRUE(fs::exists(mData / "hiscore.dat.tmp"));
    auto h = Make();
    ASSERT_NE(nullptr, h->GetLocalTable("testgame_career"));
    EXPECT_EQ(1, h->GetLocalTable("testgame_career")->GetCount());
    h->LogScore(300, "next", "");  // replaces the stale temporary file
    EXPECT_FALSE(fs::exists(mData / "hiscore.dat.tmp"));
    EXPECT_EQ(2, Make()->GetLocalTable("testgame_career")->GetCount());
}

TEST_F(HiscoreFileTest, FailedSaveIsLoggedAndKeepsTheOldFile)
{
    auto h = Make();
    h->LogScore(100, "", "");
    const std::string before = ReadFile(ScoreFile());
    // A folder of that name blocks the open even for a root user, whom a read-only file would not
    // stop.
    fs::create_directories(mData / "hiscore.dat.tmp");  // the temporary file cannot be opened

    // LogScore tries to save by itself, so the capture begins before it and not just before
    // SaveScores.
    testing::internal::CaptureStderr();
    h->LogScore(200, "", "");
    EXPECT_FALSE(h->SaveScores());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, log.find("HiScores: cannot write")) << log;
    EXPECT_EQ(before, ReadFile(ScoreFile()));
}

TEST_F(HiscoreFileTest, NoKeyOrNoSaveFlagWritesNothing)
{
    {
        auto h = Make(kKey);
        h->LogScore(100, "", "");
    }
    const std::string before = ReadFile(ScoreFile());

    auto noKey = Make("");
    EXPECT_EQ(nullptr, noKey->GetLocalTable("testgame_career"));  // not read either
    noKey->LogScore(5, "", "");
    EXPECT_FALSE(noKey->SaveScores());
    EXPECT_FALSE(noKey->SubmitScore("x", "", false));
    EXPECT_EQ(before, ReadFile(ScoreFile()));

    fs::remove(ScoreFile());
    auto noSave = Make(kKey, false);
    noSave->LogScore(5, "", "");
    // Switched-off saving still reports success, so the return value cannot tell whether a file
    // was written. The old file is removed first so that its absence can.
    EXPECT_TRUE(noSave->SaveScores());
    EXPECT_FALSE(fs::exists(ScoreFile()));
}

TEST_F(HiscoreFileTest, ConfigurationFilesComeFromTheResourceFolderOnly)
{
    // Defaults.
    {
        auto h = Make(kKey, false, "http://127.0.0.1:9/go/hiscore");
        EXPECT_EQ(str("http://127.0.0.1:9/go/hiscore"), h->GetServerAddress());
        EXPECT_EQ(str("en"), h->GetLanguage());
        // With no "hiscore.xml" the property decides the language; further down, the file's
        // language beats the same property.
        h->SetProperty(TQmHiscores::kLanguage, "de");
        EXPECT_EQ(str("de"), h->GetLanguage());
        EXPECT_EQ(str(TQmHiscores::kDefaultServerAddress), Make(kKey, false)->GetServerAddress());
    }

    // Files in the working directory are not looked at.
    const fs::path cwd = fs::current_path();
    fs::create_directories(mRoot / "cwd");
    WriteFile(mRoot / "cwd/hiscoreserver.txt", "http://elsewhere.invalid/go/hiscore\n");
    WriteFile(mRoot / "cwd/hiscore.xml", "<hiscore><language>fr</language></hiscore>");
    // The working directory belongs to the whole process and must be put back for later tests.
    // Only non-fatal checks stand in between, since a failing ASSERT would return early and skip
    // that step.
    fs::current_path(mRoot / "cwd");
    {
        auto h = Make(kKey, false, "http://127.0.0.1:9/go/hiscore");
        EXPECT_EQ(str("http://127.0.0.1:9/go/hiscore"), h->GetServerAddress());
        EXPECT_EQ(str("en"), h->GetLanguage());
    }
    fs::current_path(cwd);

    // The first line alone counts, without its "\r", and it beats the address passed to Make().
    WriteFile(mRes / "hiscoreserver.txt", "http://127.0.0.1:8/go/hiscore\r\nsecond line\n");
    WriteFile(mRes / "hiscore.xml",
              "<hiscore><language>sv</language><defaulterror>Try later</defaulterror></hiscore>");
    {
        auto h = Make(kKey, false, "http://127.0.0.1:9/go/hiscore");
        EXPECT_EQ(str("http://127.0.0.1:8/go/hiscore"), h->GetServerAddress());
        EXPECT_EQ(str("sv"), h->GetLanguage());
        h->SetProperty(TQmHiscores::kLanguage, "de");
        EXPECT_EQ(str("sv"), h->GetLanguage());
    }

    // At most 511 characters; an empty first line keeps the setting.
    WriteFile(mRes / "hiscoreserver.txt", "http://127.0.0.1/" + std::string(600, 'a'));
    // The line is 17 + 600 = 617 characters long and is cut to 511.
    EXPECT_EQ(511, Make(kKey, false)->GetServerAddress().length());
    WriteFile(mRes / "hiscoreserver.txt", "\nhttp://127.0.0.1:7/go/hiscore\n");
    EXPECT_EQ(str("http://127.0.0.1:9/go/hiscore"), Make(kKey, false, "http://127.0.0.1:9/go/hiscore")->GetServerAddress());
}
