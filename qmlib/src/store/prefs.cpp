/*
 * Keeps settings in an XML tree that is loaded on construction and written back whole by
 * SavePrefs. With a key text the file holds the encrypted tree in "data1" and its checksum in
 * "data2"; without one it holds the tree itself. Values belong to one "install" section, picked by
 * its qminstallkey, with a "global" node and "user" nodes addressed by position. LoadPrefs leaves
 * mSection set to that section, and the getters and setters rely on this without checking it.
 */
#include "store/prefs.h"

#include "base/debug.h"
#include "store/directorysearch.h"
#include "store/encrypt.h"
#include "platform/filereplace.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

const char kInstallFile[] = "assets/install.txt";
const char kFileName[] = "prefs.dat";

void (*sBeforeRename)(const char*) = nullptr;

std::string CurrentDirectory()
{
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::current_path(ec);
    return ec ? std::string() : dir.string();
}

// The absolute form of a folder name, without a trailing "/".
std::string AbsoluteFolder(const std::string& folder)
{
    std::string abs;
    if (folder.empty() || folder == ".")
        abs = CurrentDirectory();
    else if (folder[0] == '/')
        abs = folder;
    else
        abs = CurrentDirectory() + "/" + folder;
    while (abs.size() > 1 && abs.back() == '/')
        abs.pop_back();
    return abs;
}

std::string Join(const std::string& folder, const char* name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool CanOpen(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    std::fclose(f);
    return true;
}

// The absolute path of the resource folder, found the way the resource
// lookup resolves the folder's first entry; "unknown" when it cannot be listed.
str DefaultInstallKey(const std::string& resourceFolder)
{
    const std::string folder = resourceFolder.empty() ? std::string(".") : resourceFolder;
    TDirectorySearch search;
    if (!search.Reset(folder.c_str()))
        return str("unknown");
    char name[1024];
    if (!search.GetNextFile(name, sizeof name))
        return str();

    std::string path;
    if (CanOpen(Join(folder, name)))
        path = Join(AbsoluteFolder(folder), name);
    else if (CanOpen(Join(Join(folder, "assets"), name)))
        path = Join(Join(AbsoluteFolder(folder), "assets"), name);
    else
        return str();

    // Drop the file name: /games/a/assets/x.png gives /games/a/assets. A separator at position 0
    // is not cut, as that would leave an empty path.
    std::string::size_type cut = path.rfind('/');
    if (cut == std::string::npos)
        cut = path.rfind('\\');
    if (cut != std::string::npos && cut > 0)
        path.resize(cut);
    return str(path.c_str());
}

// The whole content of a file up to its first zero byte; false when it
// cannot be opened.
bool ReadWholeFile(const std::string& path, std::string* out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    out->clear();
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out->append(buf, n);
    std::fclose(f);
    const std::string::size_type zero = out->find('\0');
    if (zero != std::string::npos)
        out->resize(zero);
    return true;
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace

TPrefs::TPrefs(str keyText, bool save, str userDataFolder, str resourceFolder)
    : mSection(nullptr),
      mKeyText(keyText),
      mSave(save),
      mKeepOldFile(false)
{
    Init(userDataFolder, resourceFolder);
}

TPrefs::~TPrefs() = default;

void TPrefs::Init(str userDataFolder, str resourceFolder)
{
    mPath = str((std::string(userDataFolder.c_str()) + "/" + kFileName).c_str());
    const std::string resources = resourceFolder.length() ? resourceFolder.c_str() : ".";
    mInstallFile = str(Join(resources, kInstallFile).c_str());
    mInstallKey = DefaultInstallKey(resources);
    // LoadPrefs uses the path, the install file and the default key, so it has to come last.
    LoadPrefs();
}

void TPrefs::SetBeforeRenameHook(void (*hook)(const char*))
{
    sBeforeRename = hook;
}

// XORs the bytes into a 32-bit value, four lanes in turn: "AB" gives 0x4241, and a fifth byte
// lands on the first lane again. The signed char cast makes a byte of 0x80 or more flip the higher
// lanes too, whether or not plain char is signed; changing that could make existing files with
// such text fail the check in LoadPrefs.
int TPrefs::Checksum(const char* text)
{
    uint32_t c = 0;
    if (text == nullptr)
        return 0;
    for (size_t i = 0; text[i]; ++i) {
        const int32_t b = static_cast<signed char>(text[i]);
        c ^= static_cast<uint32_t>(b) << (8 * (i % 4));
    }
    return static_cast<int32_t>(c);
}

void TPrefs::LoadPrefs()
{
    mTree.Clear();
    mSection = nullptr;

    mKeepOldFile = false;

    const std::string path = mPath.c_str();
    if (!FileExists(path)) {
        WriteDbg("Prefs: no %s yet, starting empty", path.c_str());
    } else if (mKeyText.length() == 0) {
        mTree.ParseFile(path.c_str());
        if (mTree.GetChild("install") == nullptr) {
            WriteDbg("Prefs: %s holds no install section", path.c_str());
            mTree.Clear();
            mKeepOldFile = true;
        }
    } else {
        TXmlNode file;
        file.ParseFile(path.c_str());
        TXmlNode* data1 = file.GetChild("data1");
        TXmlNode* data2 = file.GetChild("data2");
        if (data1 == nullptr || data2 == nullptr) {
            WriteDbg("Prefs: %s is not an enciphered store, starting empty", path.c_str());
            mKeepOldFile = true;
        } else {
            TEncrypt cipher(mKeyText);
            const str plain = cipher.DecryptStr(data1->GetAttribute("data"));
            // A wrong key and a damaged file look the same here: the decrypted text does not match
            // its checksum.
            if (Checksum(plain.c_str()) != std::atoi(data2->GetAttribute("data").c_str())) {
                WriteDbg("Prefs: %s is damaged or under another key, starting empty", path.c_str());
                mKeepOldFile = true;
            } else {
                mTree.ParseString(plain.c_str());
            }
        }
    }

    // The install file has three cases. If it cannot be opened, the key from the resource folder
    // stays; if it has text, all of that text is the key, line breaks included; if it is empty,
    // the key comes from the stored sections, and the last one wins since the loop does not stop.
    std::string install;
    if (ReadWholeFile(mInstallFile.c_str(), &install)) {
        if (!install.empty()) {
            mInstallKey = str(install.c_str());
        } else {
            str name;
            TXmlNode* child = nullptr;
            mTree.ResetChildren();
            while (mTree.GetNextChild(&name, &child)) {
                if (name == str("install"))
                    mInstallKey = child->GetAttribute("qminstallkey");
            }
        }
    }

    str name;
    TXmlNode* child = nullptr;
    mTree.ResetChildren();
    while (mTree.GetNextChild(&name, &child)) {
        if (name == str("install") && child->GetAttribute("qminstallkey") == mInstallKey) {
            mSection = child;
            break;
        }
    }
    // A new section is only in memory until SavePrefs runs. Sections with other keys stay in the
    // tree and are saved along with this one.
    if (mSection == nullptr) {
        mSection = mTree.CreateChild("install");
        mSection->SetAttribute("qminstallkey", mInstallKey.c_str());
    }
}

str TPrefs::PlainText() const
{
    return mTree.AsString();
}

bool TPrefs::SavePrefs()
{
    if (!mSave)
        return true;

    str text = PlainText();
    if (mKeyText.length() != 0) {
        TXmlNode outer;
        TEncrypt cipher(mKeyText);
        // Both attributes are made from the plain text, so text may be replaced only after them.
        outer.CreateChild("data1")->SetAttribute("data", cipher.EncryptStr(text).c_str());
        outer.CreateChild("data2")->SetAttribute("data", Checksum(text.c_str()));
        text = outer.AsString();
    }

    if (mKeepOldFile) {
        // A file that did not load is kept aside before the first save replaces it.
        const std::string bad = std::string(mPath.c_str()) + ".bad";
        if (std::rename(mPath.c_str(), bad.c_str()) == 0)
            WriteDbg("Prefs: kept the unreadable %s as %s", mPath.c_str(), bad.c_str());
        else
            WriteDbg("Prefs: cannot keep %s as %s: %s", mPath.c_str(), bad.c_str(), std::strerror(errno));
        // Cleared even if the rename failed, so a later save does not move a good file over the
        // one kept aside.
        mKeepOldFile = false;
    }

    // With the zero byte that ends the file.
    return ReplaceFile(mPath.c_str(), text.c_str(), static_cast<size_t>(text.length()) + 1, "Prefs", sBeforeRename);
}

int TPrefs::GetNumUsers()
{
    int count = 0;
    str name;
    // ResetChildren restarts the walk kept in the section itself, so this must not be called while
    // another loop goes through mSection's children.
    mSection->ResetChildren();
    while (mSection->GetNextChild(&name, nullptr)) {
        if (name == str("user"))
            ++count;
    }
    return count;
}

TXmlNode* TPrefs::FindUserNode(int n)
{
    if (n < 0)
        return nullptr;
    str name;
    TXmlNode* child = nullptr;
    mSection->ResetChildren();
    while (mSection->GetNextChild(&name, &child)) {
        // n counts down only on user nodes: with n 1 the first is passed and the second returned.
        if (name == str("user") && n-- == 0)
            return child;
    }
    return nullptr;
}

void TPrefs::DeleteUser(int n)
{
    if (n < 0 || n >= GetNumUsers())
        return;
    // Users after n move down by one, so indexes held by callers change. Nothing is saved here.
    mSection->DeleteChild(FindUserNode(n));
}

TXmlNode* TPrefs::GlobalNode()
{
    TXmlNode* global = mSection->GetChild("global");
    if (global == nullptr)
        global = mSection->CreateChild("global");
    return global;
}

str TPrefs::GetStr(str key, str def, int user)
{
    TXmlNode* node = user < 0 ? GlobalNode() : FindUserNode(user);
    if (node == nullptr)
        return def;
    // A value stored as empty text reads back as def.
    const str value = node->GetAttribute(key.c_str());
    return value.length() ? value : def;
}

int TPrefs::GetInt(str key, int def, int user)
{
    // def goes through text and back, so one conversion serves both cases. A stored value that
    // does not start with a number gives 0, not def.
    return std::atoi(GetStr(key, str::getFormatted("%d", def), user).c_str());
}

void TPrefs::SetStr(str key, str value, int user, bool save)
{
    TXmlNode* node;
    if (user < 0) {
        node = GlobalNode();
    } else {
        // Missing users are created up to the wanted index: with one user, index 3 adds three, so
        // FindUserNode finds it.
        for (int n = GetNumUsers(); n <= user; ++n)
            mSection->CreateChild("user");
        node = FindUserNode(user);
    }
    node->SetAttribute(key.c_str(), value.c_str());
    if (save)
        SavePrefs();
}

void TPrefs::SetInt(str key, int value, int user, bool save)
{
    SetStr(key, str::getFormatted("%d", value), user, save);
}
