/*
 * Checks a block cipher, a Base64 codec and the text-keyed layer that joins them, each against
 * fixed answers or against the others. The two hex helpers turn vector text into bytes and results
 * back into text, so a mismatch prints readably. Pad tests look at raw blocks through a second
 * cipher object, because the string call removes the pad before returning. Tests of the joined
 * layer mostly call twice: a null buffer asks for the size, then a buffer of that size receives
 * the bytes. Random round trips and damaged input at the end cover lengths and bytes that the
 * fixed tables do not.
 */
#include "store/blowfish.h"
#include "store/encrypt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Takes digits in pairs and stops at the terminator, so an odd last digit is dropped: "4EF" gives
// the single byte 4E. Testing hex[i] first keeps hex[i + 1] from being read past the end.
std::vector<unsigned char> FromHex(const char* hex)
{
    std::vector<unsigned char> out;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        out.push_back(static_cast<unsigned char>(std::stoul(std::string(hex + i, 2), nullptr, 16)));
    return out;
}

// Writes the high half of each byte first, in upper case. The vector tables must use upper case
// too, since results are compared as text.
std::string ToHex(const unsigned char* p, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// Checks both directions for each vector: the block is enciphered in place, then deciphered in
// place with the same key setup. The plain text must hold at least 8 bytes, because exactly 8 are
// copied whatever its size.
std::string EncryptOneBlock(const std::vector<unsigned char>& key, const std::vector<unsigned char>& plain)
{
    TBlowfish bf;
    bf.Init(key.data(), static_cast<int>(key.size()));
    unsigned char block[8];
    std::memcpy(block, plain.data(), 8);
    bf.EncryptBlock(block);
    // Must be taken before the next call, which overwrites the cipher text in the same buffer.
    std::string out = ToHex(block, 8);
    bf.DecryptBlock(block);
    EXPECT_EQ(0, std::memcmp(block, plain.data(), 8)) << "block does not decipher back";
    return out;
}

// One known answer, all three fields as hex text; 16 digits make one 8-byte block.
struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// Eric Young's table of 8-byte keys.
const Vector kEcbVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
    {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
    {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
    {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
    {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
    {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
    {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
    {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
    {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
    {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
    {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
    {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
    {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
    {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
    {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
    {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
};

}  // namespace

TEST(Blowfish, PublishedEcbVectors)
{
    for (const Vector& v : kEcbVectors)
        EXPECT_EQ(v.cipher, EncryptOneBlock(FromHex(v.key), FromHex(v.plain))) << "key " << v.key;
}

TEST(Blowfish, PublishedVariableKeyLengthVectors)
{
    // Eric Young's set_key table: the first 1 to 24 bytes of one key.
    const std::vector<unsigned char> key = FromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
    const std::vector<unsigned char> plain = FromHex("FEDCBA9876543210");
    const char* expected[24] = {
        "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05",
        "B39E44481BDB1E6E", "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82",
        "15750E7A4F4EC577", "122BA70B3AB64AE0", "3A833C9AFFC537F6", "9409DA87A90F6BF2",
        "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F", "93142887EE3BE15C",
        "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
        "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080",
    };
    // Each pass uses a longer prefix of the same key, and expected[len - 1] belongs to a key of
    // len bytes: length 1 is the key F0 alone, checked against the first entry.
    for (int len = 1; len <= 24; ++len) {
        const std::vector<unsigned char> k(key.begin(), key.begin() + len);
        EXPECT_EQ(expected[len - 1], EncryptOneBlock(k, plain)) << "key length " << len;
    }
}

TEST(Blowfish, SchneiersTextKeyVectors)
{
    // Leaves out the terminating zero, which would otherwise become part of the key: the alphabet
    // gives 26 key bytes, and "BLOWFISH" fills one block exactly.
    const auto bytes = [](const char* s) {
        return std::vector<unsigned char>(s, s + std::strlen(s));
    };
    EXPECT_EQ("324ED0FEF413A203", EncryptOneBlock(bytes("abcdefghijklmnopqrstuvwxyz"), bytes("BLOWFISH")));
    EXPECT_EQ("CC91732B8022F684", EncryptOneBlock(bytes("Who is John Galt?"), FromHex("FEDCBA9876543210")));
}

// Padding is added even when the data already ends on a block boundary, so the padded size is (len
// / 8 + 1) * 8: 7 bytes grow to 8, but 8 grow to 16. That way the last byte is a pad count for
// every length.
TEST(Blowfish, PadsOneToEightBytesAndUnpads)
{
    const unsigned char key[] = {1, 2, 3};
    TBlowfish bf;
    bf.Init(key, 3);
    const char data[17] = "0123456789abcdef";
    const struct {
        int len;
        int padded;
    } table[] = {{0, 8}, {1, 8}, {7, 8}, {8, 16}, {9, 16}, {15, 16}, {16, 24}};
    for (const auto& row : table) {
        int n = -1;
        char* enc = bf.EncryptString(data, row.len, &n);
        EXPECT_EQ(row.padded, n) << row.len;

        // The pad bytes all hold the pad count.
        TBlowfish plainView;
        plainView.Init(key, 3);
        std::vector<unsigned char> raw(enc, enc + n);
        // Blocks are deciphered one by one with no chaining between them, so each can be opened
        // alone.
        for (int i = 0; i < n; i += 8)
            plainView.DecryptBlock(raw.data() + i);
        // For 9 data bytes the padded size is 16, so bytes 9 to 15 must each hold 7.
        for (int i = row.len; i < n; ++i)
            EXPECT_EQ(row.padded - row.len, raw[i]) << row.len;

        int m = -1;
        char* dec = bf.DecryptString(enc, n, &m);
        // Stops the test on a wrong length, because m is the byte count of the comparison that
        // follows.
        ASSERT_EQ(row.len, m);
        EXPECT_EQ(0, std::memcmp(dec, data, m));
        // Both string calls hand back an array that the caller must release with delete[].
        delete[] enc;
        delete[] dec;
    }
}

// Deciphering under the pad rule: the result length comes from the last
// deciphered byte, and must stay inside the buffer whatever it says.
TEST(Blowfish, PadCountFromLastByteStaysInsideBuffer)
{
    const unsigned char key[] = {9, 8, 7, 6};
    TBlowfish bf;
    bf.Init(key, 4);
    const struct {
        unsigned char last;
        int expect;
    } table[] = {
        {0, 8},      // no padding: every byte
        {3, 5},
        {8, 0},
        {9, 0},      // larger than the data
        {100, 0},
        {0x7F, 0},
        {0x80, 0},   // negative counts
        {0xFF, 0},
    };
    // Enciphering a block with a chosen last byte produces input that normal padding would not,
    // such as a count of 0 or 100. Counts from 0 to 8 leave 8 - last bytes; all others leave none.
    for (const auto& row : table) {
        unsigned char block[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', row.last};
        bf.EncryptBlock(block);
        int n = -1;
        char* dec = bf.DecryptString(reinterpret_cast<char*>(block), 8, &n);
        EXPECT_EQ(row.expect, n) << int(row.last);
        // Compares at most 7 bytes, since the eighth is the count itself and not a letter. A count
        // of 3 leaves 5 bytes to compare, and a count of 0 returns 8 but still compares 7.
        if (n > 0) {
            EXPECT_EQ(0, std::memcmp(dec, "abcdefg", n > 7 ? 7 : n));
        }
        delete[] dec;
    }
}

TEST(Blowfish, OddAndEmptyInputLengths)
{
    const unsigned char key[] = {42};
    TBlowfish bf;
    bf.Init(key, 1);
    const char src[13] = "abcdefghijkl";
    // The source was never enciphered, so its last deciphered byte is arbitrary and only the
    // bounds of the result can be checked. None of these lengths is a whole number of blocks.
    for (int len : {1, 5, 7, 9, 12}) {
        int n = -1;
        char* dec = bf.DecryptString(src, len, &n);
        EXPECT_GE(n, 0);
        EXPECT_LE(n, len);
        delete[] dec;
    }
    int n = -1;
    char* dec = bf.DecryptString(src, 0, &n);
    EXPECT_EQ(0, n);
    // Empty input still yields an array, so callers can tell it from null and release it as usual.
    EXPECT_NE(nullptr, dec);
    delete[] dec;
    dec = bf.DecryptString(src, -5, &n);
    EXPECT_EQ(0, n);
    delete[] dec;
    // A negative length counts as no data, which still produces one full block of padding.
    char* enc = bf.EncryptString(src, -5, &n);
    EXPECT_EQ(8, n);
    delete[] enc;
}

TEST(Base64, Rfc4648Vectors)
{
    const struct {
        const char* plain;
        const char* coded;
    } table[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},     {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& row : table) {
        const unsigned long n = std::strlen(row.plain);
        std::string out(Base64EncodeGetLength(n), '?');
        EXPECT_EQ(out.size(), Base64Encode(&out[0], row.plain, n));
        EXPECT_EQ(row.coded, out);

        const unsigned long m = std::strlen(row.coded);
        // The decoded length is an upper bound that ignores "=": "Zg==" reserves 3 bytes but
        // yields 1. The extra byte keeps the buffer non-empty for the empty vector.
        std::vector<char> back(Base64DecodeGetLength(m) + 1, '?');
        EXPECT_EQ(n, Base64Decode(back.data(), row.coded, m)) << row.coded;
        EXPECT_EQ(std::string(row.plain), std::string(back.data(), n));
    }
}

TEST(Base64, LengthsAndShortGroups)
{
    EXPECT_EQ(42u, Base64DecodeGetLength(56));
    EXPECT_EQ(56u, Base64EncodeGetLength(42));
    EXPECT_EQ(0u, Base64DecodeGetLength(0));
    // Lengths round up to whole groups of four characters: 1 character reserves 3 bytes, and 5
    // characters reserve 6.
    EXPECT_EQ(3u, Base64DecodeGetLength(1));
    EXPECT_EQ(6u, Base64DecodeGetLength(5));

    // A short last group is completed with "=": "Zm8" decodes as "Zm8=".
    unsigned char out[6];
    // Filling with a non-zero value first shows that the zero found in out[2] was written by the
    // decoder.
    std::memset(out, 0xAA, sizeof out);
    EXPECT_EQ(2u, Base64Decode(out, "Zm8", 3));
    EXPECT_EQ('f', out[0]);
    EXPECT_EQ('o', out[1]);
    EXPECT_EQ(0, out[2]);  // all three bytes of a padded group are written

    // "=" in the third place alone does not shorten the count.
    EXPECT_EQ(3u, Base64Decode(out, "Zm=v", 4));
}

TEST(Base64, CharactersOutsideTheAlphabetGiveZeroBits)
{
    // Bytes of 128 and above are invalid characters, like any other stranger.
    const unsigned char high[4] = {0x80, 0xFF, 0xC3, 0xA9};
    unsigned char out[3] = {1, 2, 3};
    EXPECT_EQ(3u, Base64Decode(out, high, 4));
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(0, out[1]);
    EXPECT_EQ(0, out[2]);

    // "Z*g=": '*' contributes zero bits, the others keep their value.
    EXPECT_EQ(2u, Base64Decode(out, "Z*g=", 4));
    // 'A' is the Base64 digit for zero, so "ZAg=" is what "Z*g=" must match, including the third
    // byte that the count of 2 leaves out.
    unsigned char ref[3];
    Base64Decode(ref, "ZAg=", 4);
    EXPECT_EQ(0, std::memcmp(out, ref, 3));
}

TEST(Encrypt, KeyIsEveryDecodedByteIncludingPadding)
{
    // "AAECAwQFBgc=" decodes to 00..07 and the "=" adds a zero byte.
    const unsigned char key[9] = {0, 1, 2, 3, 4, 5, 6, 7, 0};
    TBlowfish bf;
    bf.Init(key, 9);
    unsigned char block[8] = {'p', 'l', 'a', 'i', 'n', 't', 'x', 't'};
    bf.EncryptBlock(block);

    // The key text with and without its "=" must give the same nine-byte key, as a short last
    // group is completed while decoding.
    for (const char* keyText : {"AAECAwQFBgc=", "AAECAwQFBgc"}) {
        TEncrypt enc{str(keyText)};
        unsigned char out[8];
        // The first block of the raw output is the data block under that key.
        int need = enc.EncryptBinary("plaintxt", 8, nullptr, 0, false);
        ASSERT_EQ(16, need);
        std::vector<unsigned char> c(need);
        ASSERT_EQ(0, enc.EncryptBinary("plaintxt", 8, c.data(), need, false));
        // Only the first block is compared; the second holds nothing but padding, because 8 data
        // bytes fill a block.
        std::memcpy(out, c.data(), 8);
        EXPECT_EQ(ToHex(block, 8), ToHex(out, 8)) << keyText;
    }

    // Without the padding byte the key differs.
    TBlowfish shortKey;
    // Blowfish repeats the key bytes cyclically during setup, so a trailing zero shifts every
    // later repeat and is not neutral.
    shortKey.Init(key, 8);
    unsigned char other[8] = {'p', 'l', 'a', 'i', 'n', 't', 'x', 't'};
    shortKey.EncryptBlock(other);
    EXPECT_NE(ToHex(block, 8), ToHex(other, 8));
}

// The return value is 0 on success and otherwise the size needed, whether the buffer is null or
// merely too small. A caller can therefore retry with the returned number.
TEST(Encrypt, SizingConvention)
{
    TEncrypt enc{str("c2VjcmV0IGtleQ==")};
    const char data[] = "twelve bytes";
    // Raw: 12 bytes give 16.
    EXPECT_EQ(16, enc.EncryptBinary(data, 12, nullptr, 0, false));
    std::vector<char> raw(16);
    EXPECT_EQ(16, enc.EncryptBinary(data, 12, raw.data(), 15, false));
    EXPECT_EQ(0, enc.EncryptBinary(data, 12, raw.data(), 16, false));

    // Base64: the text of 16 bytes is 24 characters, plus the zero byte.
    EXPECT_EQ(25, enc.EncryptBinary(data, 12, nullptr, 0, true));
    std::vector<char> text(25, '?');
    // 24 bytes would hold the text but not its terminating zero, so this counts as too small.
    EXPECT_EQ(25, enc.EncryptBinary(data, 12, text.data(), 24, true));
    EXPECT_EQ(0, enc.EncryptBinary(data, 12, text.data(), 25, true));
    EXPECT_EQ(0, text[24]);
    EXPECT_EQ(24u, std::strlen(text.data()));

    // Deciphering sizes the same way.
    EXPECT_EQ(12, enc.DecryptBinary(text.data(), 24, nullptr, 0, true));
    std::vector<char> back(12);
    EXPECT_EQ(12, enc.DecryptBinary(text.data(), 24, back.data(), 11, true));
    EXPECT_EQ(0, enc.DecryptBinary(text.data(), 24, back.data(), 12, true));
    EXPECT_EQ(0, std::memcmp(back.data(), data, 12));
    EXPECT_EQ(12, enc.DecryptBinary(raw.data(), 16, nullptr, 0, false));

    // 0 bytes give one block; 7 give 8; 8 give 16.
    EXPECT_EQ(8, enc.EncryptBinary(data, 0, nullptr, 0, false));
    EXPECT_EQ(8, enc.EncryptBinary(data, 7, nullptr, 0, false));
    EXPECT_EQ(16, enc.EncryptBinary(data, 8, nullptr, 0, false));
}

TEST(Encrypt, RandomRoundTrips)
{
    // A fixed seed repeats the same sequence on every run, so a failure can be reproduced.
    std::mt19937 rng(20261218);
    for (int round = 0; round < 60; ++round) {
        std::string keyText;
        // Key texts run from 1 to 40 characters, so many end in an incomplete group of four.
        const int keyLen = 1 + static_cast<int>(rng() % 40);
        for (int i = 0; i < keyLen; ++i)
            keyText += BASE64_TABLE[rng() % 64];
        TEncrypt enc{str(keyText.c_str())};

        const int n = static_cast<int>(rng() % 70);
        std::vector<unsigned char> data(n);
        for (auto& b : data)
            b = static_cast<unsigned char>(rng());
        for (bool base64 : {false, true}) {
            const int need = enc.EncryptBinary(data.data(), n, nullptr, 0, base64);
            std::vector<char> c(need);
            ASSERT_EQ(0, enc.EncryptBinary(data.data(), n, c.data(), need, base64));
            // Drops the terminating zero that the Base64 size includes; raw output has none.
            const int cn = base64 ? need - 1 : need;
            const int back = enc.DecryptBinary(c.data(), cn, nullptr, 0, base64);
            ASSERT_EQ(n, back);
            // The spare element gives a real buffer even when n is 0, so the next call is not
            // another size query.
            std::vector<unsigned char> out(n + 1);
            ASSERT_EQ(0, enc.DecryptBinary(c.data(), cn, out.data(), n, base64));
            EXPECT_EQ(0, std::memcmp(out.data(), data.data(), n)) << keyText;
        }

        std::string text;
        // Values run from 1 to 255, because the text is passed as a C string and a zero byte would
        // cut it short.
        for (int i = 0; i < n; ++i)
            text += static_cast<char>(1 + rng() % 255);
        EXPECT_EQ(text, enc.DecryptStr(enc.EncryptStr(str(text.c_str()))).c_str());
    }
}

TEST(Encrypt, StrForms)
{
    TEncrypt enc{str("a2V5")};
    const str empty = enc.EncryptStr(str());
    // Empty text still becomes one 8-byte pad block, which takes three Base64 groups, or 12
    // characters.
    EXPECT_EQ(12, empty.length());
    EXPECT_EQ(0, enc.DecryptStr(empty).length());
    EXPECT_EQ(0, enc.DecryptStr(str()).length());

    const str coded = enc.EncryptStr(str("Hello, prefs"));
    EXPECT_EQ(str("Hello, prefs"), enc.DecryptStr(coded));

    // Another key: bytes of no meaning, never a crash; damaged text likewise.
    TEncrypt other{str("b3RoZXI=")};
    // The result is ignored on purpose: under the wrong key neither its content nor its length can
    // be predicted, only that the call returns.
    other.DecryptStr(coded);
    enc.DecryptStr(str("not base64 at all! \x80\xff"));
    enc.DecryptStr(str("Zg"));
}
