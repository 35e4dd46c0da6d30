#ifndef QM_PREFS_H
#define QM_PREFS_H

#include "base/str.h"
#include "xml/xmlnode.h"

// Named string values kept in "prefs.dat" in the user data folder, plain XML
// or enciphered under a Base64 key text.
//
// The file holds "install" sections, each keyed by its "qminstallkey"
// attribute; a copy of the program reads and writes only the section of its
// install key (the content of "assets/install.txt", else the absolute path
// of the resource folder) and writes every other section back unchanged.
// In a section, "global" holds the game-wide values and the n-th "user"
// element the values of player profile n; values are attributes.
//
// Plain form: the tree as an unnamed element ("<>" ... "</>") and one zero
// byte. Enciphered form: an unnamed element holding "data1" (the plain text
// enciphered) and "data2" (a checksum of the plain text), and one zero byte.
// A missing, damaged or foreign file, or one written under another key
// text, gives an empty store (with a log line); a file that existed but did
// not load is renamed to "prefs.dat.bad" just before the next save replaces
// it, so a store of another build is never lost.
//
// Saving writes "prefs.dat.tmp" beside the file and renames it over the old
// one, so an interrupted or failed save leaves the old file whole.
class TPrefs {
public:
    // The user data folder and the resource folder (the working directory)
    // come from the platform.
    TPrefs(str keyText, bool save);
    // Explicit folders: the file is userDataFolder + "/prefs.dat"; the
    // install key is read from resourceFolder + "/assets/install.txt", and
    // defaults to the absolute path of resourceFolder.
    TPrefs(str keyText, bool save, str userDataFolder, str resourceFolder);
    ~TPrefs();  // does not save
    TPrefs(const TPrefs&) = delete;
    TPrefs& operator=(const TPrefs&) = delete;

    // Reads the file into the tree and selects (or appends) the section.
    void LoadPrefs();
    // Writes the file when the save flag is set. False when the save flag is
    // set and the file could not be written (logged; the old file stays).
    bool SavePrefs();

    int GetNumUsers();
    // The n-th "user" element of the section, or null.
    TXmlNode* FindUserNode(int n);
    // Deletes profile n when it exists; later profiles move down. Does not save.
    void DeleteUser(int n);

    // A user index below 0 addresses "global". A missing or empty value gives
    // the default.
    str GetStr(str key, str def, int user);
    int GetInt(str key, int def, int user);
    // Sets a value, appending empty profiles up to the index; saves when save is set.
    void SetStr(str key, str value, int user, bool save);
    void SetInt(str key, int value, int user, bool save);

    // The install key in use and the file's path.
    str GetInstallKey() const { return mInstallKey; }
    str GetPath() const { return mPath; }

    // Checksum of the enciphered form over a text (each byte, sign-extended,
    // XORed in at lane i % 4).
    static int Checksum(const char* text);

    // Tests: called with the temporary file's path after it is written and
    // before the rename; null removes it.
    static void SetBeforeRenameHook(void (*hook)(const char* tempPath));

private:
    void Init(str userDataFolder, str resourceFolder);
    TXmlNode* GlobalNode();
    str PlainText() const;

    TXmlNode mTree;
    TXmlNode* mSection;
    str mKeyText;
    str mPath;
    str mInstallKey;
    bool mSave;
    bool mKeepOldFile;  // the file on disk did not load: keep it before saving
    str mInstallFile;
};

#endif
