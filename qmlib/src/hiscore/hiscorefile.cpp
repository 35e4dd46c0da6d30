// "hiscore.dat", "hiscore.xml" and "hiscoreserver.txt".
#include "hiscore/qmhiscores.h"

#include "base/debug.h"
#include "platform/filereplace.h"
#include "hiscore/hiscoredata.h"
#include "xml/xmlnode.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kScoreFile[] = "hiscore.dat";
const char kDeclaration[] = "<?xml version=\"1.0\"?>\n";
// The 4-byte checksum word takes up 8 bytes once enciphered; SaveScores checks this before
// writing.
const int kChecksumPart = 8;
const size_t kMaxAddress = 511;

// One hook for the whole program, not one per client; SaveScores hands it to ReplaceFile.
void (*sBeforeRename)(const char*) = nullptr;

bool ReadFile(const std::string& path, std::vector<unsigned char>* out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    unsigned char buf[4096];
    size_t n;
    // Bytes are appended, so callers pass an empty vector. A read error ends the loop just as the
    // end of the file does.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out->insert(out->end(), buf, buf + n);
    std::fclose(f);
    return true;
}

// Byte k of the word is the XOR of the bytes at k, k + 4, k + 8, ...
void Checksum(const unsigned char* bytes, size_t n, unsigned char word[4])
{
    // For the bytes 1, 2, 3, 4, 5 the word is 4, 2, 3, 4, since the fifth byte is folded into the
    // first (1 ^ 5 = 4).
    std::memset(word, 0, 4);
    for (size_t i = 0; i < n; ++i)
        word[i % 4] ^= bytes[i];
}

str Attr(TXmlNode* node, const char* name)
{
    return node->GetAttribute(name);
}

void SetIfAny(TXmlNode* node, const char* name, const str& value)
{
    // Empty values are left out to keep the file short.
    if (value.length() != 0)
        node->SetAttribute(name, value.c_str());
}

}  // namespace

void TQmHiscores::SetBeforeRenameHook(void (*hook)(const char*))
{
    sBeforeRename = hook;
}

// Reads back what SaveScores wrote: the checksum block at the end is checked, the rest deciphered,
// and users and tables are taken from the XML. A missing, short or mismatching file leaves the
// current state as it was.
void TQmHiscores::LoadScores()
{
    TQmHiscoresData* d = mData;
    if (!d->cipher)
        return;
    const std::string path = GetDataPath().c_str();
    std::vector<unsigned char> file;
    // With 8 bytes or fewer there is no cipher text in front of the checksum block.
    if (!ReadFile(path, &file) || file.size() <= static_cast<size_t>(kChecksumPart))
        return;

    const size_t cipherLength = file.size() - kChecksumPart;
    // The sum's block must give back at least the 4 bytes of the word.
    unsigned char sum[kChecksumPart];
    unsigned char stored[kChecksumPart] = {};
    // The sum covers the cipher bytes, so a damaged file is noticed before its text is deciphered.
    // Only the first 4 bytes of sum are filled and compared.
    Checksum(file.data(), cipherLength, sum);
    // The call with a null buffer only asks for the length, so the buffer can be checked or sized
    // before the real call.
    const int storedLength =
        d->cipher->DecryptBinary(file.data() + cipherLength, kChecksumPart, nullptr, 0, false);
    // A file of 72 bytes leaves 64 cipher bytes and passes the first test; one of 70 leaves 62 and
    // is refused. The upper limit on storedLength keeps the next call inside stored.
    bool match = cipherLength % 8 == 0 && storedLength >= 4 && storedLength <= kChecksumPart;
    if (match) {
        d->cipher->DecryptBinary(file.data() + cipherLength, kChecksumPart, stored, sizeof stored, false);
        match = std::memcmp(stored, sum, 4) == 0;
    }
    if (!match) {
        WriteDbg("HiScores: Checksum did not match! Ignoring saved score data.");
        return;
    }

    const int plainLength = d->cipher->DecryptBinary(file.data(), static_cast<int>(cipherLength), nullptr, 0, false);
    if (plainLength <= 0) {
        WriteDbg("HiScores: saved score data does not decipher; ignoring it.");
        return;
    }
    // The extra zero byte ends the text for ParseString even if the deciphered data holds no
    // terminator.
    std::vector<char> plain(static_cast<size_t>(plainLength) + 1, 0);
    d->cipher->DecryptBinary(file.data(), static_cast<int>(cipherLength), plain.data(), plainLength, false);
    plain[static_cast<size_t>(plainLength)] = 0;

    TXmlNode doc;
    doc.ParseString(plain.data());
    str name;
    TXmlNode* node = nullptr;
    doc.ResetChildren();
    // Users and score tables stand side by side at the top level, with no common root element.
    while (doc.GetNextChild(&name, &node)) {
        if (name == str("user")) {
            TQmHiscoreUserInfo info;
            info.player = Attr(node, "player");
            info.name = Attr(node, "name");
            info.pass = Attr(node, "pass");
            // A later entry for the same player replaces the earlier one.
            d->users[info.player] = info;
        } else if (name == str("score")) {
            std::unique_ptr<TQmHiscoreTable> table(new TQmHiscoreTable);
            table->name = Attr(node, "name");
            str rowName;
            TXmlNode* rowNode = nullptr;
            node->ResetChildren();
            while (node->GetNextChild(&rowName, &rowNode)) {
                if (!(rowName == str("row")))
                    continue;
                // The limit ends only this table; the rows read so far are kept and the next
                // element follows.
                if (table->GetCount() >= TQmHiscoreTable::kMaxRows) {
                    WriteDbg("HiScores: table %s holds more than %d rows; the rest is dropped",
                             table->name.c_str(), static_cast<int>(TQmHiscoreTable::kMaxRows));
                    break;
                }
                TQmHiscoreRow row;
                row.rank = Attr(rowNode, "rank").to_int();
                row.score = Attr(rowNode, "score").to_int();
                row.submitted = Attr(rowNode, "submit").to_int() > 0;
                row.guid = Attr(rowNode, "guid");
                row.name = Attr(rowNode, "name");
                row.gameData = Attr(rowNode, "gameData");
                row.serverData = Attr(rowNode, "serverData");
                row.version = Attr(rowNode, "version");
                // The file does not store this field; loaded rows get true, while online rows take
                // it from the server's "anonymous" attribute.
                row.flag = true;
                table->rows.push_back(row);
            }
            if (table->GetCount() > 0) {
                // The key is copied first, so the map index does not depend on table once it has
                // been moved from.
                const str key = table->name;
                d->localTables[key] = std::move(table);
            }
        }
    }
}

bool TQmHiscores::SaveScores()
{
    TQmHiscoresData* d = mData;
    // A client that was told not to save reports success, so callers need not treat it as an
    // error.
    if (!d->save)
        return true;
    if (!d->cipher) {
        WriteDbg("HiScores: no key text; %s is not written", GetDataPath().c_str());
        return false;
    }

    // Users come first, then the tables, each element appended as text of its own.
    str text(kDeclaration);
    for (const auto& entry : d->users) {
        TXmlNode user("user");
        user.SetAttribute("player", entry.second.player.c_str());
        user.SetAttribute("name", entry.second.name.c_str());
        user.SetAttribute("pass", entry.second.pass.c_str());
        text += user.AsString();
    }
    for (const auto& entry : d->localTables) {
        TXmlNode score("score");
        // The map key is written, not the table's own name field, and LoadScores uses it as the
        // key again.
        score.SetAttribute("name", entry.first.c_str());
        for (const TQmHiscoreRow& row : entry.second->rows) {
            TXmlNode* node = score.CreateChild("row");
            node->SetAttribute("rank", row.rank);
            node->SetAttribute("score", row.score);
            node->SetAttribute("submit", row.submitted ? 1 : 0);
            SetIfAny(node, "guid", row.guid);
            SetIfAny(node, "name", row.name);
            SetIfAny(node, "gameData", row.gameData);
            SetIfAny(node, "serverData", row.serverData);
            SetIfAny(node, "version", row.version);
        }
        text += score.AsString();
    }

    // The text with its zero byte, then the enciphered checksum of the cipher bytes.
    const int plainLength = text.length() + 1;
    // As in LoadScores, the first call only yields the size. The buffer then gets room for the
    // checksum block behind the cipher bytes.
    const int cipherLength = d->cipher->EncryptBinary(text.c_str(), plainLength, nullptr, 0, false);
    std::vector<unsigned char> file(static_cast<size_t>(cipherLength) + kChecksumPart);
    d->cipher->EncryptBinary(text.c_str(), plainLength, file.data(), cipherLength, false);
    unsigned char sum[4];
    Checksum(file.data(), static_cast<size_t>(cipherLength), sum);
    // LoadScores expects exactly 8 bytes at the end, and the buffer has room for no more, so the
    // size is checked before the block is written.
    if (d->cipher->EncryptBinary(sum, 4, nullptr, 0, false) != kChecksumPart) {
        WriteDbg("HiScores: unexpected checksum size; %s is not written", GetDataPath().c_str());
        return false;
    }
    d->cipher->EncryptBinary(sum, 4, file.data() + cipherLength, kChecksumPart, false);

    return ReplaceFile(GetDataPath().c_str(), file.data(), file.size(), "HiScores", sBeforeRename);
}

void TQmHiscores::ReadConfigFiles()
{
    TQmHiscoresData* d = mData;
    // Both values are reset so that a second call does not keep what an earlier file said. The
    // language and the server address keep their current values unless a file supplies new ones.
    d->languageFromFile = false;
    d->defaultError = str();

    const std::string folder = d->resourceFolder.c_str();
    TXmlNode doc;
    doc.ParseFile((folder + "hiscore.xml").c_str());
    if (TXmlNode* root = doc.GetChild("hiscore")) {
        if (TXmlNode* language = root->GetChild("language")) {
            const str text = language->GetContent();
            // An empty language element counts as none given.
            if (text.length() != 0) {
                d->language = text;
                d->languageFromFile = true;
            }
        }
        if (TXmlNode* error = root->GetChild("defaulterror"))
            d->defaultError = error->GetContent();
    }

    FILE* f = std::fopen((folder + "hiscoreserver.txt").c_str(), "rb");
    if (f == nullptr)
        return;
    char line[kMaxAddress + 1];
    size_t n = 0;
    int c;
    // Only the first line is used, up to 511 bytes; the length test comes first, so line[n] below
    // still has room for the terminator. A longer address is cut.
    while (n < kMaxAddress && (c = std::fgetc(f)) != EOF && c != '\n' && c != '\r' && c != 0)
        line[n++] = static_cast<char>(c);
    line[n] = 0;
    std::fclose(f);
    // An empty first line keeps the address already set.
    if (n == 0) {
        WriteDbg("HiScores: hiscoreserver.txt names no address; keeping %s", d->serverAddress.c_str());
        return;
    }
    d->serverAddress = str(line);
}
