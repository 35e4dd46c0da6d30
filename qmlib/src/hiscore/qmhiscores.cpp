/*
 * Records scores in one local table per category and answers queries about those tables, the
 * online table and remembered players. Construction fills a single TQmHiscoresData with key,
 * server, folders and version, then loads scores and configuration. SetProperty selects the
 * category and player that LogScore and the local lookups work on, so set both before logging or
 * asking. LogScore changes the selected table and then saves.
 */
#include "hiscore/qmhiscores.h"

#include "base/debug.h"
#include "hiscore/hiscoredata.h"
#include "hiscore/hiscoreguid.h"

#include <cstring>

const char TQmHiscores::kDefaultServerAddress[] = "http://localhost/go/hiscore";

namespace {

str FolderWithSlash(const str& folder)
{
    // An empty folder must not become "/", which would point at the root. "data" becomes "data/",
    // so GetDataPath gives "data/hiscore.dat", while an empty folder gives "./hiscore.dat".
    if (folder.length() == 0)
        return str("./");
    if (folder[folder.length() - 1] == '/')
        return folder;
    return folder + '/';
}

}  // namespace

TQmHiscoreTable* GetCurrentLocalTable(const TQmHiscoreTableMap& tables, const str& category)
{
    // The map keeps ownership. The returned pointer is good only while that category's entry stays
    // in place, and null means nothing has been stored for the category yet.
    auto it = tables.find(category);
    return it == tables.end() ? nullptr : it->second.get();
}

TQmHiscores::TQmHiscores(const char* game, const char* keyText, const char* version, bool save,
                         const TConfig& config)
    : mData(nullptr)
{
    Init(game, keyText, version, save, config);
}

void TQmHiscores::Init(const char* game, const char* keyText, const char* version, bool save,
                       const TConfig& config)
{
    mData = new TQmHiscoresData;
    TQmHiscoresData* d = mData;
    d->keyText = str(keyText);
    d->save = save;
    d->http.reset(new TSimpleHttp);
    d->http->SetLimits(config.limits);
    if (d->keyText.length() != 0)
        d->cipher.reset(new TEncrypt(d->keyText));
    else
        WriteDbg("HiScores: no key text; scores are neither loaded nor saved nor submitted");

    d->serverAddress = config.serverAddress.length() ? config.serverAddress : str(kDefaultServerAddress);
    if (game != nullptr)
        d->game = str(game);
    if (version != nullptr)
        d->version = str(version);
    d->language = str("en");
    d->dataFolder = FolderWithSlash(config.dataFolder);
    d->resourceFolder = FolderWithSlash(config.resourceFolder);

    // These two come last because the key, version and folders they may depend on have to be set
    // first.
    LoadScores();
    ReadConfigFiles();
}

TQmHiscores::~TQmHiscores()
{
    delete mData;
}

void TQmHiscores::SetProperty(EProperty property, const char* value)
{
    switch (property) {
    case kLanguage:
        // A language taken from a file wins over one set by the program, so this call then changes
        // nothing.
        if (!mData->languageFromFile)
            mData->language = str(value);
        break;
    case kPlayerKey:
        mData->playerKey = str(value);
        // The account name belonged to the previous player key, so it is cleared along with the
        // change.
        mData->accountName = str();
        break;
    case kCategoryType:
        mData->categoryType = str(value);
        break;
    default:
        break;
    }
}

void TQmHiscores::LogScore(int score, const char* gameData, const char* serverData)
{
    TQmHiscoresData* d = mData;
    TQmHiscoreRow row;
    row.score = score;
    row.name = d->playerKey;
    row.gameData = str(gameData);
    row.serverData = str(serverData);
    row.version = d->version;
    row.flag = true;
    row.submitted = false;
    row.guid = qmGenerateGUIDStr();

    TQmHiscoreTable* table = GetCurrentLocalTable(d->localTables, d->categoryType);
    if (table == nullptr) {
        std::unique_ptr<TQmHiscoreTable> created(new TQmHiscoreTable);
        created->name = d->categoryType;
        // LogRow is bypassed for the first score of a category, so the rank it would have assigned
        // is set by hand.
        row.rank = 1;
        created->rows.push_back(row);
        d->localTables[d->categoryType] = std::move(created);
    } else {
        table->LogRow(row);
    }
    // Saving happens even when LogRow turned the score down because the table was full.
    SaveScores();
}

int TQmHiscores::GetScoreCount(bool local)
{
    if (!local)
        return mData->onlineTable.GetCount();
    const TQmHiscoreTable* table = GetCurrentLocalTable(mData->localTables, mData->categoryType);
    return table ? table->GetCount() : 0;
}

bool TQmHiscores::GetScore(bool local, int index, int* rank, char* name, int nameLength, bool* flag, int* score,
                           char* gameData, int gameDataLength)
{
    const TQmHiscoreTable* table =
        local ? GetCurrentLocalTable(mData->localTables, mData->categoryType) : &mData->onlineTable;
    // The index is zero-based and follows table order, not rank. On failure none of the output
    // arguments are touched.
    if (table == nullptr || index < 0 || index >= table->GetCount())
        return false;
    const TQmHiscoreRow& row = table->rows[static_cast<size_t>(index)];
    if (rank)
        *rank = row.rank;
    CopyText(name, nameLength, row.name);
    if (flag)
        *flag = row.flag;
    if (score)
        *score = row.score;
    CopyText(gameData, gameDataLength, row.gameData);
    return true;
}

bool TQmHiscores::GetUserBestScore(EUserScore which, int* score, int* rank, char* gameData, int length)
{
    // Each kind of score has its own lookup; a value of which that matches neither yields false
    // with the outputs unchanged.
    if (which == kEligibleScore)
        return GetUserEligibleScore(score, rank, gameData, length);
    if (which == kGlobalScore)
        return GetGlobalScore(score, rank, gameData, length);
    return false;
}

bool TQmHiscores::GetUserEligibleScore(int* score, int* rank, char* gameData, int length)
{
    const TQmHiscoreTable* table = GetCurrentLocalTable(mData->localTables, mData->categoryType);
    if (table == nullptr)
        return false;
    // LogRow keeps higher scores first, so the first unsubmitted row of the current player is also
    // that player's best one. Rows already submitted are passed over even if they score higher.
    for (const TQmHiscoreRow& row : table->rows) {
        if (row.name == mData->playerKey && !row.submitted) {
            if (score)
                *score = row.score;
            if (rank)
                *rank = row.rank;
            CopyText(gameData, length, row.gameData);
            return true;
        }
    }
    return false;
}

bool TQmHiscores::GetRememberedUserInfo(char* name, int nameLength, char* pass, int passLength)
{
    // Remembered users are looked up by the current player key, so the answer changes with
    // SetProperty(kPlayerKey).
    auto it = mData->users.find(mData->playerKey);
    if (it == mData->users.end())
        return false;
    CopyText(name, nameLength, it->second.name);
    CopyText(pass, passLength, it->second.pass);
    return true;
}

int TQmHiscores::GetCategoryCount()
{
    return static_cast<int>(mData->categories.size());
}

bool TQmHiscores::GetCategoryName(int index, char* buffer, int length)
{
    if (buffer == nullptr || index < 0 || index >= GetCategoryCount())
        return false;
    CopyText(buffer, length, mData->categories[static_cast<size_t>(index)].second);
    return true;
}

str TQmHiscores::GetServerAddress() const { return mData->serverAddress; }
str TQmHiscores::GetLanguage() const { return mData->language; }
str TQmHiscores::GetLastMessage() const { return mData->lastMessage; }
str TQmHiscores::GetAccountName() const { return mData->accountName; }
str TQmHiscores::GetDataPath() const { return mData->dataFolder + str("hiscore.dat"); }
TSimpleHttp* TQmHiscores::GetHttp() const { return mData->http.get(); }

const TQmHiscoreTable* TQmHiscores::GetLocalTable(const char* category) const
{
    // Unlike GetScore, this takes the category from the caller and ignores the selected one.
    return GetCurrentLocalTable(mData->localTables, str(category));
}
