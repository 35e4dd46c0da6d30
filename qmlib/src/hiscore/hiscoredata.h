// The high-score client's state, shared by its source files.
#ifndef QM_HISCOREDATA_H
#define QM_HISCOREDATA_H

#include "store/encrypt.h"
#include "hiscore/hiscoretable.h"
#include "hiscore/simplehttp.h"
#include "base/str.h"

#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

struct TQmHiscoreUserInfo {
    str player;  // the player key
    str name;    // the account user name
    str pass;    // the account password
};

typedef std::map<str, std::unique_ptr<TQmHiscoreTable>> TQmHiscoreTableMap;

// Copies text into a buffer of length bytes, cut and terminated; nothing for
// a null buffer or a length of 0 or less.
inline void CopyText(char* out, int length, const str& text)
{
    if (out == nullptr || length <= 0)
        return;
    const int n = text.length() < length - 1 ? text.length() : length - 1;
    if (n > 0)
        std::memcpy(out, text.c_str(), static_cast<size_t>(n));
    out[n] = 0;
}

struct TQmHiscoresData {
    str game;
    str keyText;
    str language;
    str version;
    str playerKey;
    str categoryType;
    int requestKind = 0;
    std::unique_ptr<TSimpleHttp> http;
    std::vector<std::pair<str, str>> categories;  // identifier, display name
    str serverAddress;
    str lastMessage;
    str reply;
    str dataFolder;       // with a closing "/"
    str resourceFolder;   // with a closing "/"
    str accountName;
    TQmHiscoreTable onlineTable;
    int ownOnlineRow = -1;
    TQmHiscoreTableMap localTables;
    std::map<str, TQmHiscoreUserInfo> users;
    // The submission in flight, by name: tables may be replaced meanwhile.
    str submittedTable;
    str submittedPlayer;
    bool languageFromFile = false;
    str defaultError;
    std::unique_ptr<TEncrypt> cipher;  // null without a key text
    bool save = false;

    // The handled reply of the last request, given again on later polls.
    bool handled = false;
    int handledStatus = 0;
    str handledText;
    bool handledAccepted = false;
};

// The local table of a category, or null.
TQmHiscoreTable* GetCurrentLocalTable(const TQmHiscoreTableMap& tables, const str& category);

#endif
