// The configuration reader: plain files, enciphered twins and what does not read.

#include "settingsfixture.h"

#include "store/encrypt.h"

using namespace settingstest;

namespace {

// The tab and the mixed line ends are deliberate: the results are compared exactly, so a reader
// that changed line ends would fail.
const char kText[] = "<dataroot>\n\t<globals><waiterSpeed>300</waiterSpeed></globals>\r\n</dataroot>\n";
const char kOtherKey[] = "b3RoZXIga2V5IHRleHQgb2YgYW5vdGhlciBidWlsZA==";

// Makes a twin with the game's own cipher class, so the cases need no stored enciphered file.
std::string Encipher(const char* key, const std::string& text)
{
    TEncrypt cipher{str(key)};
    return cipher.EncryptStr(str(text.c_str())).c_str();
}

} // namespace

TEST_F(SettingsTest, ConfigurationFilesReadPlainOrFromTheirTwin)
{
    const std::string twin = Encipher(kKey, kText);
    std::string altered = twin;
    // Swapping between A and B always changes the letter and keeps it within the Base64 alphabet,
    // so the failure has to come from deciphering. Base64 ends in at most two = signs, so the
    // third character from the end is never padding.
    altered[altered.size() - 3] = altered[altered.size() - 3] == 'A' ? 'B' : 'A';
    std::string middle = twin;
    middle[8] = middle[8] == 'A' ? 'B' : 'A';
    // The zero byte is added as a single char because a string literal holding it would be cut
    // there on conversion.
    const std::string withNul = std::string("<a>before</a>") + '\0' + "after";

    struct Case {
        const char* what;
        const char* path;                                  // asked for
        std::map<std::string, std::string> files;          // under the resource folder
        const char* key;
        std::string result;
        const char* logged;                                // part of the one log line, "" for none
    };
    // The two cuts differ. 30 characters are no multiple of four and break a Base64 group, while
    // dropping four leaves whole groups with the end of the data missing. The text with = inside
    // has 20 characters, a whole number of groups, so only the position of the sign is wrong.
    const Case cases[] = {
        {"plain", "assets/config/global.xml", {{"assets/config/global.xml", kText}}, kKey, kText, ""},
        {"plain up to a zero byte", "assets/config/global.xml", {{"assets/config/global.xml", withNul}}, kKey,
         "<a>before</a>", ""},
        {"plain, without a key", "assets/config/global.xml", {{"assets/config/global.xml", kText}}, "", kText, ""},
        {"twin", "assets/config/global.xml", {{"assets/config/global.bin", twin}}, kKey, kText, ""},
        {"twin with a line end", "assets/config/global.xml", {{"assets/config/global.bin", twin + "\n"}}, kKey,
         kText, ""},
        {"both: the plain file wins", "assets/config/global.xml",
         {{"assets/config/global.xml", "<plain/>"}, {"assets/config/global.bin", twin}}, kKey, "<plain/>", ""},
        {"a layout's twin", "assets/layouts/cafe1.txt", {{"assets/layouts/cafe1.bin", Encipher(kKey, "row\n")}},
         kKey, "row\n", ""},
        {"neither", "assets/config/career.xml", {}, kKey, "", "assets/config/career.bin"},
        {"twin without a key", "assets/config/global.xml", {{"assets/config/global.bin", twin}}, "", "",
         "no key"},
        {"twin under another key", "assets/config/global.xml",
         {{"assets/config/global.bin", Encipher(kOtherKey, kText)}}, kKey, "", "assets/config/global.bin"},
        {"twin cut short", "assets/config/global.xml", {{"assets/config/global.bin", twin.substr(0, 30)}}, kKey,
         "", "assets/config/global.bin"},
        {"twin cut by a group", "assets/config/global.xml",
         {{"assets/config/global.bin", twin.substr(0, twin.size() - 4)}}, kKey, "", "assets/config/global.bin"},
        {"twin altered at the end", "assets/config/global.xml", {{"assets/config/global.bin", altered}}, kKey, "",
         "assets/config/global.bin"},
        {"twin altered inside", "assets/config/global.xml", {{"assets/config/global.bin", middle}}, kKey, "",
         "assets/config/global.bin"},
        {"twin not Base64", "assets/config/global.xml", {{"assets/config/global.bin", "<dataroot></dataroot>"}},
         kKey, "", "not Base64"},
        {"twin with = inside", "assets/config/global.xml",
         {{"assets/config/global.bin", "QUJD=EVGSElKS0xNTk9Q"}}, kKey, "", "not Base64"},
        {"empty twin", "assets/config/global.xml", {{"assets/config/global.bin", ""}}, kKey, "", "not Base64"},
    };
    for (const Case& c : cases) {
        // Both folders are emptied so that a plain file or twin from the case before cannot answer
        // for this one.
        std::filesystem::remove_all(Resources() / "assets/config");
        std::filesystem::remove_all(Resources() / "assets/layouts");
        for (const auto& f : c.files)
            WriteText(Resources() / f.first, f.second);
        // The settings restart with the case's key before stderr is captured, so the log lines
        // counted below come from the read alone.
        TSettings* settings = Restart(c.key);
        testing::internal::CaptureStderr();
        const str read = settings->ReadEncryptedFile(c.path);
        const std::vector<std::string> log = Lines(testing::internal::GetCapturedStderr());
        // The string is built with its length, so bytes after an embedded zero would show up as a
        // difference.
        EXPECT_EQ(std::string(read.c_str(), read.length()), c.result) << c.what;
        // A failed read logs exactly one line, while a successful one must stay silent.
        if (c.logged[0]) {
            EXPECT_EQ(log.size(), 1u) << c.what;
            EXPECT_TRUE(HasLine(log, c.logged)) << c.what;
        } else {
            EXPECT_TRUE(log.empty()) << c.what << ": " << (log.empty() ? "" : log[0]);
        }
    }
}

TEST_F(SettingsTest, AFileThatCannotBeReadGivesNothing)
{
    TSettings* settings = Make();
    // A folder takes the place of the plain file, so the path exists but cannot be read. The twin
    // beside it is valid, yet the result is empty: the reader turns to the twin only when the
    // plain name is absent.
    std::filesystem::create_directories(Resources() / "assets/config/global.xml");
    WriteText(Resources() / "assets/config/global.bin", Encipher(kKey, kText));
    testing::internal::CaptureStderr();
    EXPECT_EQ(settings->ReadEncryptedFile("assets/config/global.xml"), str());
    const std::vector<std::string> log = Lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(HasLine(log, "cannot read assets/config/global.xml"));

    testing::internal::CaptureStderr();
    // This path is shorter than an extension such as .xml, so deriving a twin's name from it must
    // cope with too few characters. It still yields an empty string and one log line.
    EXPECT_EQ(settings->ReadEncryptedFile("ab"), str());
    EXPECT_EQ(Lines(testing::internal::GetCapturedStderr()).size(), 1u);
}
