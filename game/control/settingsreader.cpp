// The reader of the game's configuration files: the plain file, or else its
// enciphered twin (Base64 text of the Blowfish cipher text under the game's
// key text).
#include "control/settings.h"

#include "base/debug.h"
#include "store/encrypt.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Turns a configuration path into text, taking the plain file first and its enciphered twin
// second. ReadWholeFile separates a missing file from an unreadable one, because only a missing
// plain file leads on to the twin. DecipherTwin then works in stages: Base64 check, decoding,
// deciphering, a comparison by enciphering again, and a last look at whether the result is text. A
// failure at one of these stages logs its reason and yields an empty string, so callers never
// receive half-deciphered content.
enum EReadResult { kRead, kMissing, kUnreadable };

// The whole file up to its first zero byte.
EReadResult ReadWholeFile(const char* path, std::string* out)
{
    // With an error code, status reports failures through its result instead of throwing.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status))
        return kMissing;
    if (std::filesystem::is_directory(status))
        return kUnreadable;
    // Binary mode keeps the bytes as they are, with no line-end translation.
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return kUnreadable;
    out->clear();
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out->append(buffer, n);
    // fread returns 0 both at the end and on an error; ferror tells them apart, and must be asked
    // before the file is closed.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return kUnreadable;
    const std::string::size_type zero = out->find('\0');
    if (zero != std::string::npos)
        out->resize(zero);
    return kRead;
}

bool IsBase64Char(unsigned char c)
{
    // Bytes from 128 up are refused before the table is indexed. Table values below 64 are the
    // six-bit digits; others mark characters outside the alphabet.
    return c < 128 && BASE64_DECODE_TABLE[c] < 64;
}

// Whole groups of four characters of the alphabet, "=" only as the last one
// or two.
bool IsBase64Text(const std::string& text)
{
    if (text.empty() || text.size() % 4 != 0)
        return false;
    size_t end = text.size();
    // At most two signs are taken off the end: "QUI=" leaves "QUI" to be checked. A third one
    // stays in and is tested like any other character.
    for (int pad = 0; pad < 2 && end > 0 && text[end - 1] == '='; ++pad)
        --end;
    for (size_t i = 0; i < end; ++i)
        if (!IsBase64Char(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// Text may hold tab, line feed and carriage return, no other control byte.
bool IsPlainText(const std::vector<char>& bytes, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        // Without the unsigned cast, bytes from 0x80 up could turn negative and be refused as
        // control bytes; as it is, accented and UTF-8 text passes.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
            return false;
    }
    return true;
}

} // namespace

str TSettings::ReadEncryptedFile(str path)
{
    std::string text;
    switch (ReadWholeFile(path.c_str(), &text)) {
    case kRead:
        // An empty plain file also counts as read and gives an empty string; the twin is not
        // tried.
        return str(text.c_str(), static_cast<int>(text.size()));
    case kUnreadable:
        // A plain file that exists but cannot be read ends the search, so the twin never silently
        // stands in for it.
        WriteDbg("Config: cannot read %s", path.c_str());
        return str();
    case kMissing:
        break;
    }
    // A shorter path would make the length passed below negative.
    if (path.length() < 3) {
        WriteDbg("Config: %s not found", path.c_str());
        return str();
    }
    // "levels.xml" becomes "levels.bin"; the dot stays because just three characters are replaced.
    const str twin = str(path.c_str(), path.length() - 3) + "bin";
    switch (ReadWholeFile(twin.c_str(), &text)) {
    case kRead:
        return DecipherTwin(twin, str(text.c_str(), static_cast<int>(text.size())));
    case kUnreadable:
        WriteDbg("Config: cannot read %s", twin.c_str());
        return str();
    case kMissing:
        break;
    }
    WriteDbg("Config: neither %s nor %s found", path.c_str(), twin.c_str());
    return str();
}

str TSettings::DecipherTwin(const str& path, const str& content)
{
    if (mKeyText.length() == 0) {
        WriteDbg("Config: %s is enciphered and this build has no key", path.c_str());
        return str();
    }
    std::string text(content.c_str(), static_cast<size_t>(content.length()));
    // A line end after the Base64 text would break the groups of four, so trailing white space
    // goes first.
    while (!text.empty() && std::strchr(" \t\r\n", text.back()))
        text.pop_back();
    if (!IsBase64Text(text)) {
        WriteDbg("Config: %s is not Base64 text", path.c_str());
        return str();
    }
    std::vector<char> raw(Base64DecodeGetLength(text.size()) + 1);
    const int rawLength = static_cast<int>(Base64Decode(raw.data(), text.data(), text.size()));
    // Blowfish works on blocks of 8 bytes. Twelve characters with one "=" decode to 8 bytes and
    // pass; twelve without padding give 9 and are refused.
    if (rawLength <= 0 || rawLength % 8 != 0) {
        WriteDbg("Config: %s is cut short", path.c_str());
        return str();
    }

    TEncrypt cipher(mKeyText);
    // The first call, without a buffer, only asks for the plain length; the second fills the
    // buffer and returns 0 on success.
    const int length = cipher.DecryptBinary(raw.data(), rawLength, nullptr, 0, false);
    // At least one byte, so the vector is never empty even when the length is 0 or negative.
    std::vector<char> plain(length > 0 ? length : 1);
    if (length <= 0 || cipher.DecryptBinary(raw.data(), rawLength, plain.data(), length, false) != 0) {
        WriteDbg("Config: %s does not decipher under this build's key", path.c_str());
        return str();
    }
    // Sound padding enciphers back to the very bytes read.
    const int again = cipher.EncryptBinary(plain.data(), length, nullptr, 0, false);
    std::vector<char> check(again > 0 ? again : 1);
    // The order matters: once the lengths are equal, both buffers hold rawLength bytes and memcmp
    // stays inside them. A wrong key that still yielded a plausible length is caught here.
    if (again != rawLength || cipher.EncryptBinary(plain.data(), length, check.data(), again, false) != 0 ||
        std::memcmp(check.data(), raw.data(), static_cast<size_t>(rawLength)) != 0) {
        WriteDbg("Config: %s does not decipher under this build's key", path.c_str());
        return str();
    }
    size_t n = static_cast<size_t>(length);
    // Zero bytes at the end are dropped before the text check, which would refuse them as control
    // bytes; a zero byte further in still fails it.
    while (n > 0 && plain[n - 1] == '\0')
        --n;
    if (!IsPlainText(plain, n)) {
        WriteDbg("Config: %s deciphers to no text (damaged, or under another key)", path.c_str());
        return str();
    }
    return str(plain.data(), static_cast<int>(n));
}
