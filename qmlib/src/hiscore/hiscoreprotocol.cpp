// The requests and replies of the high-score server.
#include "hiscore/qmhiscores.h"

#include "base/debug.h"
#include "hiscore/hiscoredata.h"
#include "hiscore/hiscoreguid.h"
#include "xml/xmlnode.h"

#include <cstring>
#include <vector>

namespace {

const char kConnectError[] = "Unable to connect to server. Please try again later.";
// Searched for in the server's reply, so it must match the server's wording exactly; the same
// holds for kInvalidLogin.
const char kMissingType[] = "Missing required parameter: type";
const char kModeError[] = "Score request failed because game mode is not valid";
const char kNoCategories[] = "Score request failed because no category information has been received yet";
const char kInvalidLogin[] = "hiscore.error.invalidUsernameOrPassword";
const char kDeclaration[] = "<?xml version=\"1.0\"?>\n";

// The first row of the table that belongs to the player and is not submitted.
const TQmHiscoreRow* EligibleRow(const TQmHiscoreTable* table, const str& player)
{
    if (table == nullptr)
        return nullptr;
    // Table order decides between several candidates. The pointer leads into the row vector and
    // holds only until the rows change.
    for (const TQmHiscoreRow& row : table->rows)
        if (row.name == player && !row.submitted)
            return &row;
    return nullptr;
}

// The "hiscore" element of a reply when it carries neither "message" nor
// "protocolError"; null otherwise, with the log line of the case.
TXmlNode* AcceptedRoot(TXmlNode& doc, str* message)
{
    TXmlNode* root = doc.GetChild("hiscore");
    if (root == nullptr) {
        WriteDbg("HiScore XML parsing error!");
        return nullptr;
    }
    // A flag instead of an early return, so that a reply carrying both elements has both logged.
    bool refused = false;
    if (TXmlNode* m = root->GetChild("message")) {
        *message = m->GetContent();
        WriteDbg("HiScore User Message: %s", message->c_str());
        refused = true;
    }
    if (TXmlNode* p = root->GetChild("protocolError")) {
        WriteDbg("HiScore Protocol Error: %s", p->GetContent().c_str());
        refused = true;
    }
    return refused ? nullptr : root;
}

}  // namespace

void TQmHiscores::StartRequest(int kind)
{
    // Callers must have set the address and arguments by now. The kind tells HandleReply how to
    // read the answer, and clearing handled makes the next poll look at this request instead of
    // the stored result.
    mData->http->DoRequest(0);
    mData->requestKind = kind;
    mData->handled = false;
}

void TQmHiscores::RequestCategoryInformation()
{
    TQmHiscoresData* d = mData;
    TSimpleHttp* http = d->http.get();
    http->Init(d->serverAddress.c_str(), false, nullptr);
    http->AddArg("lang", d->language.c_str());
    http->AddArg("ver", "1.0");
    http->AddArg("action", "tables");
    http->AddArg("game", d->game.c_str());
    StartRequest(kRequestTables);
}

void TQmHiscores::RequestScores(int index)
{
    TQmHiscoresData* d = mData;
    TSimpleHttp* http = d->http.get();
    http->Init(d->serverAddress.c_str(), false, nullptr);
    http->AddArg("lang", d->language.c_str());
    http->AddArg("ver", "1.0");
    http->AddArg("action", "get");
    http->AddArg("game", d->game.c_str());
    http->AddArg("type", d->categoryType.c_str());
    // An index outside the known categories does not fail the request; it only leaves the "table"
    // argument out. The list is empty until a category request has succeeded.
    if (index >= 0 && index < GetCategoryCount())
        http->AddArg("table", d->categories[static_cast<size_t>(index)].first.c_str());
    http->AddArg("numScores", 500);
    // SubmitScore sets this name when a password is given, and clears it otherwise.
    if (d->accountName.length() != 0)
        http->AddArg("username", d->accountName.c_str());
    StartRequest(kRequestGet);
}

// Sends the player's first unsubmitted row of the current category as an enciphered XML element.
// False means that no request was started, either for want of such a row or of a cipher; the
// outcome of a started request comes from GetServerRequestStatus.
bool TQmHiscores::SubmitScore(const char* name, const char* password, bool remember)
{
    TQmHiscoresData* d = mData;
    const TQmHiscoreTable* table = GetCurrentLocalTable(d->localTables, d->categoryType);
    const TQmHiscoreRow* row = EligibleRow(table, d->playerKey);
    if (row == nullptr)
        return false;
    if (!d->cipher) {
        WriteDbg("HiScores: no key text; nothing is submitted");
        return false;
    }
    // HandleReply marks rows and drops logins by these copies, so playerKey and categoryType may
    // change while the request runs.
    d->submittedTable = d->categoryType;
    d->submittedPlayer = d->playerKey;

    const str pass(password);
    TXmlNode score("score");
    score.SetAttribute("guid", row->guid.c_str());
    if (name != nullptr && name[0] != 0)
        score.SetAttribute("name", name);
    if (pass.length() != 0)
        score.SetAttribute("password", pass.c_str());
    score.SetAttribute("type", d->categoryType.c_str());
    if (d->game.length() != 0)
        score.SetAttribute("game", d->game.c_str());
    score.SetAttribute("score", row->score);
    if (row->gameData.length() != 0)
        score.SetAttribute("data", row->gameData.c_str());
    if (row->version.length() != 0)
        score.SetAttribute("ver", row->version.c_str());
    str text = score.AsString();
    // The server data goes in as raw XML before the last closing tag, so it must be well formed by
    // itself: "<x/>" turns "<score></score>" into "<score><x/></score>".
    if (row->serverData.length() != 0) {
        const int close = text.find(str("</score>"), str::kBackwards, 0);
        if (close >= 0)
            text = text.substr(0, close) + row->serverData + str("</score>");
    }
    text = str(kDeclaration) + text;

    const int need = d->cipher->EncryptBinary(text.c_str(), text.length(), nullptr, 0, true);
    // At least one zero byte is kept, so the argument is an empty text when nothing was
    // enciphered.
    std::vector<char> armoured(static_cast<size_t>(need > 0 ? need : 1), 0);
    if (need > 0)
        d->cipher->EncryptBinary(text.c_str(), text.length(), armoured.data(), need, true);

    TSimpleHttp* http = d->http.get();
    http->Init(d->serverAddress.c_str(), false, nullptr);
    http->AddArg("lang", d->language.c_str());
    http->AddArg("ver", "1.0");
    http->AddArg("game", d->game.c_str());
    http->AddArg("action", "submit");
    http->AddArg("score", armoured.data());
    StartRequest(kRequestSubmit);

    // Without a password the submission is anonymous, and later score requests carry no user name.
    d->accountName = pass.length() != 0 ? str(name) : str();
    // The login is changed in memory at once; HandleReply writes it to disk when the server
    // accepts the request. Without remember an earlier stored login is forgotten.
    if (remember) {
        TQmHiscoreUserInfo& info = d->users[d->playerKey];
        info.player = d->playerKey;
        info.name = str(name);
        info.pass = pass;
    } else {
        d->users.erase(d->playerKey);
    }
    return true;
}

str TQmHiscores::FailureText(const char* reply) const
{
    const TQmHiscoresData* d = mData;
    // For a score request these two causes go before any message of the server. After them come
    // the last message, the configured default and the built-in text, in that order.
    if (d->requestKind == kRequestGet) {
        if (reply != nullptr && std::strstr(reply, kMissingType) != nullptr)
            return str(kModeError);
        if (d->categories.empty())
            return str(kNoCategories);
    }
    if (d->lastMessage.length() != 0)
        return d->lastMessage;
    if (d->defaultError.length() != 0)
        return d->defaultError;
    return str(kConnectError);
}

int TQmHiscores::GetServerRequestStatus(char* text, int length, bool* accepted)
{
    TQmHiscoresData* d = mData;
    // A finished reply is handled once and its outcome kept, so further polls do not parse it,
    // change the tables or save again.
    if (!d->handled) {
        const int status = d->http->GetStatus();
        if (status == TSimpleHttp::kInProgress)
            return kRequestRunning;
        str failure;
        bool ok = false;
        d->handledAccepted = false;
        if (status == TSimpleHttp::kDone) {
            ok = HandleReply(&failure, &d->handledAccepted) == kRequestSucceeded;
        } else {
            // FailureText is not used here because it would prefer an older lastMessage, which has
            // nothing to do with this failed transfer.
            d->lastMessage = d->defaultError.length() ? d->defaultError : str(kConnectError);
            failure = d->lastMessage;
        }
        d->handled = true;
        d->handledStatus = ok ? kRequestSucceeded : kRequestFailed;
        d->handledText = failure;
    }
    // text is written only on failure and accepted only after a successful submission; otherwise
    // the caller's values stay as they were.
    if (d->handledStatus == kRequestFailed)
        CopyText(text, length, d->handledText);
    else if (accepted != nullptr && d->requestKind == kRequestSubmit)
        *accepted = d->handledAccepted;
    return d->handledStatus;
}

int TQmHiscores::HandleReply(str* text, bool* accepted)
{
    TQmHiscoresData* d = mData;
    const char* contents = d->http->GetContents();
    d->reply = str(contents);

    TXmlNode doc;
    doc.ParseString(d->reply.c_str());
    str message;
    TXmlNode* root = AcceptedRoot(doc, &message);
    // An empty message is stored too, so that FailureText cannot pick up one from an earlier
    // reply.
    d->lastMessage = message;

    bool ok = false;
    if (d->requestKind == kRequestTables) {
        // The list is emptied before the reply is judged, so a refused request leaves no
        // categories behind.
        d->categories.clear();
        TXmlNode* tables = root ? root->GetChild("tables") : nullptr;
        if (tables != nullptr) {
            str name;
            TXmlNode* node = nullptr;
            tables->ResetChildren();
            while (tables->GetNextChild(&name, &node)) {
                if (name == str("table"))
                    d->categories.push_back({node->GetAttribute("table"), node->GetAttribute("name")});
            }
            // A "tables" element without entries still counts as success.
            ok = true;
        }
    } else if (d->requestKind == kRequestGet) {
        // The old online rows go in any case, and ownOnlineRow with them, since it is an index
        // into those rows.
        d->onlineTable.rows.clear();
        d->ownOnlineRow = -1;
        TXmlNode* scores = root ? root->GetChild("scores") : nullptr;
        if (root != nullptr && scores == nullptr)
            WriteDbg("HiScores parsed incorrectly");
        if (scores != nullptr) {
            str name;
            TXmlNode* node = nullptr;
            scores->ResetChildren();
            while (scores->GetNextChild(&name, &node)) {
                if (!(name == str("score")))
                    continue;
                TQmHiscoreRow row;
                row.name = node->GetAttribute("name");
                row.gameData = node->GetAttribute("data");
                row.serverData = node->GetAttribute("serverData");
                row.version = node->GetAttribute("ver");
                row.guid = node->GetAttribute("guid");
                row.flag = node->GetAttribute("anonymous") == str("true");
                row.score = node->GetAttribute("score").to_int();
                row.rank = node->GetAttribute("rank").to_int();
                // Only the first row marked as the account's own counts. The row is not yet added,
                // so the current count is its index: 2 for the third row.
                if (d->ownOnlineRow < 0 && node->GetAttribute("account") == str("true"))
                    d->ownOnlineRow = d->onlineTable.GetCount();
                d->onlineTable.rows.push_back(row);
            }
            ok = true;
        }
    } else {
        if (root != nullptr) {
            // The table may have gone since the submission, which gives null. Otherwise all rows
            // of the player in it are marked, not just the one sent, so EligibleRow passes over
            // them from then on.
            if (TQmHiscoreTable* table = GetCurrentLocalTable(d->localTables, d->submittedTable)) {
                for (TQmHiscoreRow& row : table->rows)
                    if (row.name == d->submittedPlayer)
                        row.submitted = true;
            }
            // The result is not used: the server has already answered, so a failed write does not
            // turn the submission into a failure.
            SaveScores();
            *accepted = root->GetChild("score") != nullptr;
            ok = true;
        } else if (std::strstr(d->reply.c_str(), kInvalidLogin) != nullptr) {
            // The login that SubmitScore may have remembered was refused, so it is dropped again.
            d->users.erase(d->submittedPlayer);
        }
    }

    if (ok)
        return kRequestSucceeded;
    *text = FailureText(d->reply.c_str());
    // The final text is kept as the last message, where FailureText can find it until another
    // reply or failed transfer replaces it.
    d->lastMessage = *text;
    return kRequestFailed;
}

bool TQmHiscores::GetGlobalScore(int* score, int* rank, char* gameData, int length)
{
    TQmHiscoresData* d = mData;
    const TQmHiscoreTable& online = d->onlineTable;
    if (online.GetCount() == 0)
        return false;
    // A row the server marked as the account's own settles the matter; the search by name and guid
    // below is for replies without such a mark.
    if (d->ownOnlineRow >= 0 && d->ownOnlineRow < online.GetCount()) {
        const TQmHiscoreRow& row = online.rows[static_cast<size_t>(d->ownOnlineRow)];
        if (score)
            *score = row.score;
        if (rank)
            *rank = row.rank;
        CopyText(gameData, length, row.gameData);
        return true;
    }

    // The remembered account name is preferred, then the one of the last submission, and the
    // player key serves if neither exists.
    str name = d->playerKey;
    auto it = d->users.find(d->playerKey);
    if (it != d->users.end())
        name = it->second.name;
    else if (d->accountName.length() != 0)
        name = d->accountName;

    const TQmHiscoreTable* local = GetCurrentLocalTable(d->localTables, d->categoryType);
    if (local == nullptr)
        return false;
    for (const TQmHiscoreRow& row : online.rows) {
        // A row without a guid cannot be tied to a local one, so the same name alone is not
        // enough.
        if (!(row.name == name) || row.guid.length() == 0)
            continue;
        for (const TQmHiscoreRow& mine : local->rows) {
            // Relies on local rows in falling score order. For an online score of 500 and local
            // scores 900, 500 and 300, the first two guids are compared and the search stops at
            // 300.
            if (mine.score < row.score)
                break;
            if (mine.guid == row.guid) {
                if (score)
                    *score = row.score;
                if (rank)
                    *rank = row.rank;
                CopyText(gameData, length, row.gameData);
                return true;
            }
        }
    }
    // Nothing has been written to the outputs when no row matches.
    return false;
}
