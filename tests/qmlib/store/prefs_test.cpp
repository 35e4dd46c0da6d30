/*
 * Exercises TPrefs through real files: each fixture test builds a private data and resource
 * folder, makes a store, changes it, then reads the file back or opens a second store on it. The
 * install key in assets/install.txt selects one section of prefs.dat, and the key text given to
 * the constructor decides whether the file is plain or enciphered. A save goes through
 * prefs.dat.tmp and a rename, so several tests check what lies on disk before and after that step.
 * Checksum and TDirectorySearch are tested directly at the end.
 */
#include "store/directorysearch.h"
#include "store/encrypt.h"
#include "platform/platform.h"
#include "store/prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates the missing parent folders first, so a caller can name a file in a folder that doesn't
// exist yet. An existing file is truncated and replaced, never appended to.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A user data folder and a resource folder in a fresh temporary directory.
class PrefsTest : public ::testing::Test {
protected:
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal. The working directory is noted here because one test changes it.
    void SetUp() override
    {
        char pattern[] = "/tmp/qm_prefs_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        mRoot = pattern;
        mSavedCwd = fs::current_path();
        mData = mRoot / "data";
        mRes = mRoot / "res";
        fs::create_directories(mData);
        fs::create_directories(mRes / "assets");
    }
    // The rename hook is static and would carry over into the next test if it stayed set. The
    // working directory is restored before the tree is removed, since a test may have moved inside
    // it. The error_code overloads keep a failed cleanup from throwing.
    void TearDown() override
    {
        TPrefs::SetBeforeRenameHook(nullptr);
        std::error_code ec;
        fs::current_path(mSavedCwd, ec);
        fs::remove_all(mRoot, ec);
    }

    void SetInstallKey(const std::string& key) { WriteFile(mRes / "assets/install.txt", key); }
    fs::path PrefsFile() const { return mData / "prefs.dat"; }

    // Makes a store with saving enabled on this test's folders. An empty key text gives a plain
    // file, another text an enciphered one. The caller owns the result, and calling this again on
    // the same folders stands for restarting the program.
    TPrefs* Make(const char* keyText = "")
    {
        return new TPrefs(str(keyText), true, str(mData.c_str()), str(mRes.c_str()));
    }

    fs::path mRoot, mData, mRes, mSavedCwd;
};

}  // namespace

// Pins the exact plain format: an unnamed root element, four spaces of indent for each level and
// each attribute on its own line. Stores already on disk depend on these bytes.
TEST_F(PrefsTest, FirstPlainSaveGoldenBytes)
{
    SetInstallKey("copy-one");
    std::unique_ptr<TPrefs> prefs(Make());
    EXPECT_EQ(0, prefs->GetNumUsers());
    EXPECT_EQ(str("copy-one"), prefs->GetInstallKey());
    EXPECT_FALSE(fs::exists(PrefsFile()));  // nothing written at start-up
    EXPECT_TRUE(prefs->SavePrefs());

    const std::string expected =
        "<>\n"
        "    <install\n"
        "        qminstallkey=\"copy-one\">\n"
        "    </install>\n"
        "</>\n";
    // The file ends with one zero byte after the text. It is added through the count constructor
    // because appending a "\0" literal would add nothing.
    EXPECT_EQ(expected + std::string(1, '\0'), ReadFile(PrefsFile()));
    EXPECT_FALSE(fs::exists(mData / "prefs.dat.tmp"));
}

// The last argument of SetInt and SetStr asks for a save at once. The first four calls pass false
// and the final one passes true, so that single save has to carry the earlier changes too. Index
// -1 addresses the global values, 0 and up a user.
TEST_F(PrefsTest, PlainValuesRoundTrip)
{
    SetInstallKey("k");
    {
        std::unique_ptr<TPrefs> prefs(Make());
        prefs->SetInt("fullscreen", 0, -1, false);
        prefs->SetStr("name", "Ann <&> \"Lee\"", 0, false);
        // A lone 0xE9 byte is not valid UTF-8, so this checks that values pass through as raw
        // bytes.
        prefs->SetStr("name", "Bob\xE9", 1, false);
        prefs->SetStr("word", "abc", -1, false);
        prefs->SetStr("blank", "", -1, true);
    }
    std::unique_ptr<TPrefs> prefs(Make());
    EXPECT_EQ(2, prefs->GetNumUsers());
    // A stored 0 has to win over the default of 1; treating zero as missing would return 1 here.
    EXPECT_EQ(0, prefs->GetInt("fullscreen", 1, -1));
    EXPECT_EQ(str("Ann <&> \"Lee\""), prefs->GetStr("name", "", 0));
    EXPECT_EQ(str("Bob\xE9"), prefs->GetStr("name", "", 1));
    EXPECT_EQ(str("none"), prefs->GetStr("name", "none", 2));
    EXPECT_EQ(7, prefs->GetInt("missing", 7, -1));
    EXPECT_EQ(0, prefs->GetInt("word", 7, -1));          // atoi of letters
    EXPECT_EQ(str("dflt"), prefs->GetStr("blank", "dflt", -1));  // empty reads as default
    EXPECT_EQ(str("dflt"), prefs->GetStr("name", "dflt", -1));   // users' values are not global
}

// User indexes are positions, not lasting identities: writing past the end creates the users in
// between, and a deletion moves the later ones down.
TEST_F(PrefsTest, ProfilesAppendAndDelete)
{
    SetInstallKey("k");
    std::unique_ptr<TPrefs> prefs(Make());
    prefs->SetStr("name", "zero", 0, false);
    // Just user 0 exists at this point, so writing to index 3 also creates users 1 and 2 without a
    // name, which makes four.
    prefs->SetStr("name", "three", 3, false);
    ASSERT_EQ(4, prefs->GetNumUsers());
    ASSERT_NE(nullptr, prefs->FindUserNode(1));
    EXPECT_EQ(str(), prefs->FindUserNode(1)->GetAttribute("name"));
    EXPECT_EQ(nullptr, prefs->FindUserNode(4));
    EXPECT_EQ(nullptr, prefs->FindUserNode(-1));

    // Indexes outside 0 to 3 are ignored and leave the count as it was.
    prefs->DeleteUser(-1);
    prefs->DeleteUser(4);
    EXPECT_EQ(4, prefs->GetNumUsers());

    // After this the former user 3 answers at index 2, and index 0 is the former user 1, which has
    // no name and so yields the default.
    prefs->DeleteUser(0);
    EXPECT_EQ(3, prefs->GetNumUsers());
    EXPECT_EQ(str("three"), prefs->GetStr("name", "", 2));
    EXPECT_EQ(str("-"), prefs->GetStr("name", "-", 0));
}

// Checks the enciphered file from outside the store as well, by parsing and deciphering it by
// hand, so that an error shared by the store's own save and load can't hide.
TEST_F(PrefsTest, EncipheredRoundTripAndWrongKey)
{
    SetInstallKey("k");
    {
        std::unique_ptr<TPrefs> prefs(Make("c2VjcmV0IGtleQ=="));
        prefs->SetStr("name", "Secret Sam", 0, true);
    }
    const std::string file = ReadFile(PrefsFile());
    ASSERT_FALSE(file.empty());
    EXPECT_EQ('\0', file.back());
    EXPECT_EQ(std::string::npos, file.find("Secret Sam"));

    // The file is the two data elements; data2 is the checksum of the plain text.
    TXmlNode doc;
    doc.ParseFile(PrefsFile().c_str());
    ASSERT_NE(nullptr, doc.GetChild("data1"));
    ASSERT_NE(nullptr, doc.GetChild("data2"));
    // A separate cipher object with the same key text must recover the plain text, which ties the
    // file format to TEncrypt and the key alone.
    TEncrypt cipher(str("c2VjcmV0IGtleQ=="));
    const str plain = cipher.DecryptStr(doc.GetChild("data1")->GetAttribute("data"));
    EXPECT_NE(-1, plain.find(str("Secret Sam")));
    // The checksum is stored as signed decimal text, so it is compared as a formatted string.
    EXPECT_EQ(str::getFormatted("%d", TPrefs::Checksum(plain.c_str())),
              doc.GetChild("data2")->GetAttribute("data"));

    {
        std::unique_ptr<TPrefs> prefs(Make("c2VjcmV0IGtleQ=="));
        EXPECT_EQ(str("Secret Sam"), prefs->GetStr("name", "", 0));
    }
    {
        // Another key: an empty store, and its save replaces the file.
        std::unique_ptr<TPrefs> prefs(Make("b3RoZXIga2V5"));
        EXPECT_EQ(0, prefs->GetNumUsers());
        prefs->SetStr("name", "Other", 0, true);
    }
    std::unique_ptr<TPrefs> prefs(Make("b3RoZXIga2V5"));
    EXPECT_EQ(str("Other"), prefs->GetStr("name", "", 0));
    // The save under the second key replaced the whole file, so the first key no longer finds its
    // user.
    std::unique_ptr<TPrefs> old(Make("c2VjcmV0IGtleQ=="));
    EXPECT_EQ(0, old->GetNumUsers());
}

// A file that fails to decipher or fails its checksum must give no users and the caller's
// defaults, with no partial data showing through.
TEST_F(PrefsTest, DamagedOrForeignFilesGiveAnEmptyStore)
{
    SetInstallKey("k");
    {
        std::unique_ptr<TPrefs> prefs(Make("a2V5"));
        prefs->SetStr("name", "Val", 0, true);
    }
    const std::string good = ReadFile(PrefsFile());

    // The garbage entry starts with a zero byte, so it needs the explicit length; built from the
    // pointer alone it would be an empty string and repeat the entry before it.
    std::vector<std::string> bad = {
        good.substr(0, good.size() / 2),  // truncated
        "",                               // empty
        std::string("\x00\xff\x80garbage<<<>>>", 15),
        "<>\n    <install\n        qminstallkey=\"k\">\n    </install>\n</>\n",  // plain under a key
    };
    std::string flipped = good;
    // In the layout of the golden test the offset is the name data1 (5), a line end (1), the
    // indent (8) and data=" (6), together 20, which lands on the first character of the cipher
    // text.
    flipped[flipped.find("data1") + 20] ^= 1;  // one bit of the cipher text
    bad.push_back(flipped);
    std::string wrongSum = good;
    const size_t sum = wrongSum.find("data2");
    // Puts a 9 over the first character of the stored checksum and leaves the cipher text intact,
    // so the comparison of the sums is what has to reject this file.
    wrongSum.replace(wrongSum.find('"', sum) + 1, 1, "9");
    bad.push_back(wrongSum);

    for (const std::string& bytes : bad) {
        WriteFile(PrefsFile(), bytes);
        std::unique_ptr<TPrefs> prefs(Make("a2V5"));
        EXPECT_EQ(0, prefs->GetNumUsers()) << bytes.size();
        EXPECT_EQ(str("d"), prefs->GetStr("name", "d", 0));
    }

    // A plain store over a damaged plain file reads what it can, never crashes.
    WriteFile(PrefsFile(), "<>\n    <install\n        qminstallkey=\"k\">\n    <user name=\"x");
    std::unique_ptr<TPrefs> plain(Make());
    // The text breaks off inside a user element, so both zero users and one user are accepted.
    EXPECT_LE(plain->GetNumUsers(), 1);
}

// Guards a user's data against a store that can't read it: the unreadable file is set aside as
// prefs.dat.bad when the first save is about to replace it, and just once per store.
TEST_F(PrefsTest, AFileThatDoesNotLoadIsKeptAsBadBeforeTheFirstSave)
{
    SetInstallKey("k");
    {
        std::unique_ptr<TPrefs> prefs(Make("a2V5"));
        prefs->SetStr("name", "Val", 0, true);
    }
    const std::string enciphered = ReadFile(PrefsFile());
    {
        // This store has no key and so can't load the enciphered file. Saving from it produces the
        // plain file used as a case below.
        std::unique_ptr<TPrefs> prefs(Make());
        prefs->SetStr("name", "Plain", 0, true);
    }
    const std::string plainFile = ReadFile(PrefsFile());
    std::string damaged = enciphered;
    damaged[damaged.find("data1") + 20] ^= 1;

    struct Case {
        const char* what;
        std::string bytes;
        const char* key;
    };
    const Case cases[] = {
        {"another build's key", enciphered, "b3RoZXIga2V5"},
        {"damaged", damaged, "a2V5"},
        {"plain file under a key", plainFile, "a2V5"},
        {"enciphered file without a key", enciphered, ""},
        {"not a store at all", std::string("\x01\x02 junk", 7), ""},
    };
    const fs::path bad = mData / "prefs.dat.bad";
    for (const Case& c : cases) {
        // The kept file of the previous case is removed first, so that finding one later proves
        // this case made it.
        fs::remove(bad);
        WriteFile(PrefsFile(), c.bytes);
        std::unique_ptr<TPrefs> prefs(Make(c.key));
        EXPECT_EQ(0, prefs->GetNumUsers()) << c.what;
        EXPECT_FALSE(fs::exists(bad)) << c.what << ": loading alone moves nothing";
        prefs->SetStr("name", "New", 0, true);
        EXPECT_EQ(c.bytes, ReadFile(bad)) << c.what;
        // Later saves leave the kept file alone.
        WriteFile(bad, "kept");
        prefs->SetStr("name", "Newer", 0, true);
        EXPECT_EQ("kept", ReadFile(bad)) << c.what;
        std::unique_ptr<TPrefs> again(Make(c.key));
        EXPECT_EQ(str("Newer"), again->GetStr("name", "", 0)) << c.what;
    }

    // A store that loads, and a missing file, keep nothing aside.
    for (bool present : {true, false}) {
        fs::remove(bad);
        if (present)
            WriteFile(PrefsFile(), enciphered);
        else
            fs::remove(PrefsFile());
        std::unique_ptr<TPrefs> prefs(Make("a2V5"));
        prefs->SetStr("name", "Again", 1, true);
        EXPECT_FALSE(fs::exists(bad)) << present;
    }
}

// Runs through the sources of the install key in turn. The later blocks build on the file left by
// the earlier ones, so their order matters.
TEST_F(PrefsTest, InstallKeySources)
{
    // Missing install.txt: the absolute path of the resource folder.
    {
        std::unique_ptr<TPrefs> prefs(Make());
        EXPECT_EQ(str(mRes.c_str()), prefs->GetInstallKey());
    }
    // A resource folder that cannot be listed.
    {
        TPrefs prefs(str(), false, str(mData.c_str()), str((mRoot / "nowhere").c_str()));
        EXPECT_EQ(str("unknown"), prefs.GetInstallKey());
    }

    // A key ending with a line end keeps it, is stored escaped and matches again.
    SetInstallKey("line\n");
    {
        std::unique_ptr<TPrefs> prefs(Make());
        EXPECT_EQ(str("line\n"), prefs->GetInstallKey());
        prefs->SetStr("v", "1", -1, true);
    }
    EXPECT_NE(std::string::npos, ReadFile(PrefsFile()).find("qminstallkey=\"line&#10;\""));
    {
        // Reading back "1" shows that the unescaped key matched its section. A mismatch would
        // start a second section on the save below, which the count then catches.
        std::unique_ptr<TPrefs> prefs(Make());
        EXPECT_EQ(str("1"), prefs->GetStr("v", "", -1));
        prefs->SetStr("v", "2", -1, true);
    }
    {
        // Still one section.
        TXmlNode doc;
        doc.ParseFile(PrefsFile().c_str());
        int sections = 0;
        str name;
        doc.ResetChildren();
        while (doc.GetNextChild(&name, nullptr))
            sections += name == str("install");
        EXPECT_EQ(1, sections);
    }

    // An empty install.txt takes the last section of the file.
    SetInstallKey("second");
    {
        std::unique_ptr<TPrefs> prefs(Make());
        prefs->SetStr("v", "from second", -1, true);
    }
    // The file now holds the section with the line end followed by "second", so an empty key that
    // took the first section would fail the checks below.
    SetInstallKey("");
    std::unique_ptr<TPrefs> prefs(Make());
    EXPECT_EQ(str("second"), prefs->GetInstallKey());
    EXPECT_EQ(str("from second"), prefs->GetStr("v", "", -1));
}

// Installs with different keys keep separate sections in one file: neither sees the other's
// values, and saving one must not disturb the other.
TEST_F(PrefsTest, TwoInstallsShareTheFile)
{
    SetInstallKey("alpha");
    {
        std::unique_ptr<TPrefs> a(Make());
        a->SetStr("v", "A", -1, false);
        a->SetStr("name", "Al", 0, true);
    }
    const std::string afterA = ReadFile(PrefsFile());
    SetInstallKey("beta");
    {
        std::unique_ptr<TPrefs> b(Make());
        EXPECT_EQ(str("-"), b->GetStr("v", "-", -1));
        EXPECT_EQ(0, b->GetNumUsers());
        b->SetStr("v", "B", -1, true);
    }
    // The alpha section is written back byte for byte.
    const std::string both = ReadFile(PrefsFile());
    // Skips the 3 bytes of "<>\n" and runs to the end of the closing line, which is 15 bytes long:
    // 4 spaces, 10 for the tag and 1 line end. Subtracting 3 turns the end position into a length.
    const std::string alphaSection = afterA.substr(3, afterA.find("    </install>\n") + 15 - 3);
    EXPECT_EQ(0u, both.find("<>\n" + alphaSection));

    SetInstallKey("alpha");
    std::unique_ptr<TPrefs> a(Make());
    EXPECT_EQ(str("A"), a->GetStr("v", "", -1));
    EXPECT_EQ(str("Al"), a->GetStr("name", "", 0));
}

// Uses the short constructor, which finds its folders itself. The save flag is false, so nothing
// is written into the data folder of whoever runs the test.
TEST_F(PrefsTest, PlatformFoldersAndWorkingDirectory)
{
    // The platform form reads the install key relative to the working
    // directory, the resource folder.
    fs::current_path(mRes);
    SetInstallKey("from-cwd");
    // This is the path expected when there is no platform object or it reports an empty folder.
    std::string expected = "./prefs.dat";
    if (TPlatform* platform = TPlatform::GetInstance()) {
        char folder[512] = "";
        platform->GetDataDirectory(folder, false);
        if (folder[0])
            expected = std::string(folder) + "/prefs.dat";
    }
    {
        TPrefs prefs(str(), false);
        EXPECT_EQ(str(expected.c_str()), prefs.GetPath());
        EXPECT_EQ(str("from-cwd"), prefs.GetInstallKey());
    }
    fs::remove(mRes / "assets/install.txt");
    {
        TPrefs prefs(str(), false);
        EXPECT_EQ(str(mRes.c_str()), prefs.GetInstallKey());
    }
}

TEST_F(PrefsTest, SaveFlagClearWritesNothing)
{
    SetInstallKey("k");
    TPrefs prefs(str(), false, str(mData.c_str()), str(mRes.c_str()));
    // Asking for a save in the call does not override the flag given to the constructor.
    prefs.SetStr("v", "1", -1, true);
    EXPECT_FALSE(fs::exists(PrefsFile()));
}

namespace {
// _exit ends the process at once, without destructors or exit handlers, so the disk is left as a
// crash would leave it. The status 3 is what the test waits for.
void DieBeforeRename(const char*)
{
    _exit(3);
}
}  // namespace

TEST_F(PrefsTest, SaveInterruptedBeforeRenameKeepsOldFile)
{
    SetInstallKey("k");
    {
        std::unique_ptr<TPrefs> prefs(Make("a2V5"));
        prefs->SetStr("name", "Kept", 0, true);
    }
    const std::string before = ReadFile(PrefsFile());

    // The child process dies after writing the new file and before the rename.
    EXPECT_EXIT(
        {
            TPrefs::SetBeforeRenameHook(DieBeforeRename);
            std::unique_ptr<TPrefs> prefs(Make("a2V5"));
            prefs->SetStr("name", "Lost", 0, true);
        },
        ::testing::ExitedWithCode(3), "");

    EXPECT_EQ(before, ReadFile(PrefsFile()));
    EXPECT_TRUE(fs::exists(mData / "prefs.dat.tmp"));  // the stale temporary file
    {
        std::unique_ptr<TPrefs> prefs(Make("a2V5"));
        EXPECT_EQ(str("Kept"), prefs->GetStr("name", "", 0));
        prefs->SetStr("name", "Next", 0, true);  // the stale file is replaced
    }
    EXPECT_FALSE(fs::exists(mData / "prefs.dat.tmp"));
    std::unique_ptr<TPrefs> prefs(Make("a2V5"));
    EXPECT_EQ(str("Next"), prefs->GetStr("name", "", 0));
}

// A save that fails must return false and leave the previous file whole, both when the temporary
// file is blocked and when the data folder is missing.
TEST_F(PrefsTest, FailedSaveIsReportedAndKeepsOldFile)
{
    SetInstallKey("k");
    std::unique_ptr<TPrefs> prefs(Make());
    prefs->SetStr("v", "old", -1, true);
    const std::string before = ReadFile(PrefsFile());

    fs::create_directories(mData / "prefs.dat.tmp");  // the temporary file cannot be made
    // Passes false so that the explicit SavePrefs below makes the attempt and its result can be
    // checked.
    prefs->SetStr("v", "new", -1, false);
    EXPECT_FALSE(prefs->SavePrefs());
    EXPECT_EQ(before, ReadFile(PrefsFile()));

    std::unique_ptr<TPrefs> missing(
        new TPrefs(str(), true, str((mRoot / "no/such/dir").c_str()), str(mRes.c_str())));
    EXPECT_FALSE(missing->SavePrefs());
}

// Byte i is sign-extended, shifted left by 8 * (i % 4) and XORed in. For "ab" that is 0x61 ^
// 0x6200 = 0x6261; the fifth byte of "abcde" returns to the lowest lane. 0xE9 counts as -23, so
// its sign bits also fill the lanes above it. Stored files carry this sum, so a change would make
// them fail to load.
TEST(PrefsChecksum, SignedBytesInFourLanes)
{
    EXPECT_EQ(0, TPrefs::Checksum(""));
    EXPECT_EQ(0x6261, TPrefs::Checksum("ab"));
    EXPECT_EQ(0x64636261 ^ 0x65, TPrefs::Checksum("abcde"));
    EXPECT_EQ(-23, TPrefs::Checksum("\xE9"));                     // sign-extended
    EXPECT_EQ(static_cast<int>(0xFFFFE961u), TPrefs::Checksum("a\xE9"));  // 0x61 ^ (-23 << 8)
}

TEST_F(PrefsTest, DirectorySearchListsEveryEntry)
{
    const std::string longName = "twenty-characters.ab";
    ASSERT_EQ(20u, longName.size());
    WriteFile(mRoot / "list" / longName, "x");
    WriteFile(mRoot / "list" / "b", "y");

    TDirectorySearch search((mRoot / "list").c_str());
    std::vector<std::string> names;
    char buf[8];
    // The buffer of 8 holds 7 characters and the terminator, so the 20-character name arrives as
    // "twenty-" and the walk goes on with the next entry.
    while (search.GetNextFile(buf, sizeof buf))
        names.push_back(buf);
    // Directory order is not defined, so the names are sorted before comparing. The "." and ".."
    // entries are reported like the others.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{".", "..", "b", "twenty-"}), names);
    EXPECT_FALSE(search.GetNextFile(buf, sizeof buf));  // closed at the end

    // A size of 0 writes nothing and still walks the listing.
    char untouched[4] = {'q', 'q', 'q', 0};
    ASSERT_TRUE(search.Reset((mRoot / "list").c_str()));
    int count = 0;
    while (search.GetNextFile(untouched, 0))
        ++count;
    EXPECT_EQ(4, count);
    EXPECT_EQ(std::string("qqq"), untouched);

    // A search never given a folder, and one whose folder doesn't exist, both report the end at
    // once.
    TDirectorySearch none;
    EXPECT_FALSE(none.GetNextFile(buf, sizeof buf));
    TDirectorySearch missing((mRoot / "nowhere").c_str());
    EXPECT_FALSE(missing.GetNextFile(buf, sizeof buf));
}
