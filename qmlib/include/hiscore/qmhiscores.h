#ifndef QM_QMHISCORES_H
#define QM_QMHISCORES_H

#include "hiscore/simplehttp.h"
#include "base/str.h"

class TQmHiscoreTable;
struct TQmHiscoresData;

// The high-score client of one game: local score tables per category in the
// enciphered file "hiscore.dat" in the user data folder, the remembered
// online account of each player, and the three requests of the high-score
// server ("tables", "get", "submit"), run one at a time over TSimpleHttp and
// polled through GetServerRequestStatus.
//
// The key text (Base64) is the caller's; with an empty one "hiscore.dat" is
// neither read nor written and nothing is submitted. The server address is
// the caller's setting; the first line of "hiscoreserver.txt" in the
// resource folder replaces it. "hiscore.xml" in the resource folder may name
// the request language and a default error text.
//
// "hiscore.dat" is replaced through a temporary file, so a failed or
// interrupted save leaves the old file whole; a damaged or foreign file
// loads as empty tables.
class TQmHiscores {
public:
    enum EProperty { kLanguage = 0, kPlayerKey = 1, kCategoryType = 2 };
    enum EUserScore { kEligibleScore = 0, kGlobalScore = 1 };
    // GetServerRequestStatus results.
    enum { kRequestSucceeded = 0, kRequestRunning = 1, kRequestFailed = 2 };
    // Request kinds.
    enum { kRequestSubmit = 0, kRequestGet = 1, kRequestTables = 2 };

    static const char kDefaultServerAddress[];

    struct TConfig {
        str serverAddress;    // empty: kDefaultServerAddress
        str dataFolder;       // holds "hiscore.dat"
        str resourceFolder;   // holds "hiscore.xml" and "hiscoreserver.txt"
        TSimpleHttp::TLimits limits;
    };

    // Folders from the platform: the user data folder and the resource folder.
    TQmHiscores(const char* game, const char* keyText, const char* version, bool save,
                const char* serverAddress = nullptr);
    TQmHiscores(const char* game, const char* keyText, const char* version, bool save, const TConfig& config);
    ~TQmHiscores();  // does not save
    TQmHiscores(const TQmHiscores&) = delete;
    TQmHiscores& operator=(const TQmHiscores&) = delete;

    // 0 language (ignored when "hiscore.xml" named one), 1 player key (also
    // clears the account name), 2 category type; other values do nothing.
    void SetProperty(EProperty property, const char* value);

    // Enters a score into the current category's local table and saves.
    void LogScore(int score, const char* gameData, const char* serverData);

    // Rows of the current local table (local) or of the last online reply.
    int GetScoreCount(bool local);
    // Copies row index; null outputs (and texts of length 0 or less) are
    // skipped; texts are cut to length - 1 and terminated. False when the
    // table does not exist or the index is outside it.
    bool GetScore(bool local, int index, int* rank, char* name, int nameLength, bool* flag, int* score,
                  char* gameData, int gameDataLength);
    bool GetUserBestScore(EUserScore which, int* score, int* rank, char* gameData, int length);
    // The player's best local row not yet submitted.
    bool GetUserEligibleScore(int* score, int* rank, char* gameData, int length);
    bool GetRememberedUserInfo(char* name, int nameLength, char* pass, int passLength);

    // Server requests; a new request abandons one still running.
    void RequestCategoryInformation();
    int GetCategoryCount();
    bool GetCategoryName(int index, char* buffer, int length);
    void RequestScores(int index);
    // Sends the player's best unsubmitted row; false when there is none.
    bool SubmitScore(const char* name, const char* password, bool remember);
    // 1 while the request runs, 0 when it succeeded, 2 when it failed with
    // the text for the user in text. A reply is handled once; later calls
    // give the same result again.
    int GetServerRequestStatus(char* text, int length, bool* accepted);

    // Writes "hiscore.dat" now (when saving is on). False when it was due
    // and could not be written (logged; the old file stays).
    bool SaveScores();

    str GetServerAddress() const;
    str GetLanguage() const;
    str GetLastMessage() const;
    str GetAccountName() const;
    str GetDataPath() const;
    // The local table of a category, or null.
    const TQmHiscoreTable* GetLocalTable(const char* category) const;
    TSimpleHttp* GetHttp() const;

    // Tests: called with the temporary file's path after it is written and
    // before the rename; null removes it.
    static void SetBeforeRenameHook(void (*hook)(const char* tempPath));

private:
    void Init(const char* game, const char* keyText, const char* version, bool save, const TConfig& config);
    void LoadScores();
    void ReadConfigFiles();
    void StartRequest(int kind);
    int HandleReply(str* text, bool* accepted);
    str FailureText(const char* reply) const;
    bool GetGlobalScore(int* score, int* rank, char* gameData, int length);

    TQmHiscoresData* mData;
};

// A new row identifier; see hiscoreguid.h.
str qmGenerateGUIDStr();

#endif
