/*
 * Encrypts and decrypts binary data and text, with Base64 as the optional outer form.
 * EncryptBinary and DecryptBinary return the needed size when the target is null or too small and
 * 0 otherwise, so EncryptStr and DecryptStr call them twice, first for the size and then for the
 * data. The cipher is keyed once, in the constructor, and shared by later calls.
 */
#include "store/encrypt.h"

#include "store/blowfish.h"
#include "base/debug.h"

#include <cstring>
#include <vector>

const char BASE64_TABLE[66] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

// Indexed by character codes below 128. 255 marks characters outside the alphabet and 64 marks
// "=", so one test for values below 64 singles out real digits.
const unsigned char BASE64_DECODE_TABLE[128] = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 62,  255, 255, 255, 63,
    52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  255, 255, 255, 64,  255, 255,
    255, 0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,
    15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  255, 255, 255, 255, 255,
    255, 26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,
    41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  255, 255, 255, 255, 255,
};

namespace {

const unsigned char kPadChar = '=';

// The 6-bit value of a character; "=" and anything outside the alphabet give 0.
unsigned DecodeValue(unsigned char c)
{
    if (c >= 128)
        return 0;
    const unsigned v = BASE64_DECODE_TABLE[c];
    return v < 64 ? v : 0;
}

}  // namespace

unsigned long Base64EncodeGetLength(unsigned long n)
{
    return (n + 2) / BASE64_INPUT * BASE64_OUTPUT;
}

unsigned long Base64Encode(void* dst, void const* src, unsigned long n)
{
    const unsigned char* in = static_cast<const unsigned char*>(src);
    char* out = static_cast<char*>(dst);
    unsigned long w = 0;
    unsigned long i = 0;
    for (; i + 3 <= n; i += 3) {
        const unsigned long v = (unsigned long)in[i] << 16 | (unsigned long)in[i + 1] << 8 | in[i + 2];
        out[w++] = BASE64_TABLE[(v >> 18) & 63];
        out[w++] = BASE64_TABLE[(v >> 12) & 63];
        out[w++] = BASE64_TABLE[(v >> 6) & 63];
        out[w++] = BASE64_TABLE[v & 63];
    }
    // One or two bytes may be left. A lone "M" (77) gives the values 19 and 16, so "TQ=="; in[i +
    // 1] is read only when it exists.
    const unsigned long rest = n - i;
    if (rest > 0) {
        unsigned long v = (unsigned long)in[i] << 16;
        if (rest == 2)
            v |= (unsigned long)in[i + 1] << 8;
        out[w++] = BASE64_TABLE[(v >> 18) & 63];
        out[w++] = BASE64_TABLE[(v >> 12) & 63];
        out[w++] = rest == 2 ? BASE64_TABLE[(v >> 6) & 63] : BASE64_TABLE[64];
        out[w++] = BASE64_TABLE[64];
    }
    return w;
}

unsigned long Base64DecodeGetLength(unsigned long n)
{
    return (n + BASE64_DECODE_INPUT - 1) / BASE64_DECODE_INPUT * BASE64_DECODE_OUTPUT;
}

// Three bytes are written for each group, padding included, so dst needs the size from
// Base64DecodeGetLength even though the returned count may be smaller: "TQ==" writes three bytes
// and returns 1. Characters outside the alphabet count as zero bits and are not skipped.
unsigned long Base64Decode(void* dst, void const* src, unsigned long n)
{
    const unsigned char* in = static_cast<const unsigned char*>(src);
    unsigned char* out = static_cast<unsigned char*>(dst);
    unsigned long count = 0;
    unsigned long w = 0;
    for (unsigned long g = 0; g < n; g += BASE64_DECODE_INPUT) {
        unsigned char c[4];
        unsigned long v = 0;
        for (int k = 0; k < 4; ++k) {
            // A short last group is read as if "=" filled it up.
            c[k] = g + k < n ? in[g + k] : kPadChar;
            v = (v << 6) | DecodeValue(c[k]);
        }
        out[w++] = static_cast<unsigned char>(v >> 16);
        out[w++] = static_cast<unsigned char>(v >> 8);
        out[w++] = static_cast<unsigned char>(v);
        count += 3;
        if (c[3] == kPadChar) {
            --count;
            if (c[2] == kPadChar)
                --count;
        }
    }
    return count;
}

TEncrypt::TEncrypt(str keyText)
    : mCipher(new TBlowfish)
{
    const unsigned long n = static_cast<unsigned long>(keyText.length());
    if (n == 0) {
        WriteDbg("TEncrypt: empty key text");
        mCipher->Init(nullptr, 0);
        return;
    }
    std::vector<unsigned char> key(Base64DecodeGetLength(n));
    Base64Decode(key.data(), keyText.c_str(), n);
    // The key is the whole buffer, including the zeros that padding decodes to, and not just the
    // count Base64Decode returns. "TQ==" thus gives three key bytes; a shorter key would set up a
    // different cipher, and stored data would no longer decrypt.
    mCipher->Init(key.data(), static_cast<int>(key.size()));
}

TEncrypt::~TEncrypt()
{
    delete mCipher;
}

int TEncrypt::EncryptBinary(void const* src, int n, void* dst, int size, bool base64)
{
    int c = 0;
    char* enc = mCipher->EncryptString(static_cast<const char*>(src), n, &c);
    int result = 0;
    if (!base64) {
        if (dst == nullptr || size < c)
            result = c;
        else
            std::memcpy(dst, enc, c);
    } else {
        // One more for the zero byte: 5 bytes encrypt to 8, which take 12 characters, so 13 are
        // needed.
        const int need = static_cast<int>(Base64EncodeGetLength(c)) + 1;
        if (dst == nullptr || size < need) {
            result = need;
        } else {
            const unsigned long w = Base64Encode(dst, enc, c);
            static_cast<char*>(dst)[w] = 0;
        }
    }
    delete[] enc;
    return result;
}

int TEncrypt::DecryptBinary(void const* src, int n, void* dst, int size, bool base64)
{
    if (src == nullptr || n < 0)
        n = 0;
    int p = 0;
    char* dec = nullptr;
    if (base64) {
        std::vector<char> raw(Base64DecodeGetLength(static_cast<unsigned long>(n)) + 1);
        const unsigned long data = Base64Decode(raw.data(), src, static_cast<unsigned long>(n));
        dec = mCipher->DecryptString(raw.data(), static_cast<int>(data), &p);
    } else {
        dec = mCipher->DecryptString(static_cast<const char*>(src), n, &p);
    }
    // An empty result also returns 0, which DecryptStr takes as an empty text.
    int result = 0;
    if (p > 0) {
        if (dst == nullptr || size < p)
            result = p;
        else
            std::memcpy(dst, dec, p);
    }
    delete[] dec;
    return result;
}

str TEncrypt::EncryptStr(str text)
{
    // The zero byte is encrypted with the text, so n is at least 1 and DecryptStr can find the
    // end.
    const int n = text.length() + 1;
    const int need = EncryptBinary(text.c_str(), n, nullptr, 0, true);
    std::vector<char> out(need);
    EncryptBinary(text.c_str(), n, out.data(), need, true);
    return str(out.data());
}

str TEncrypt::DecryptStr(str text)
{
    const int need = DecryptBinary(text.c_str(), text.length(), nullptr, 0, true);
    if (need <= 0)
        return str();
    std::vector<char> out(need);
    DecryptBinary(text.c_str(), text.length(), out.data(), need, true);
    // The text ends at its first zero byte; if there is none, all of the output is used.
    const void* zero = std::memchr(out.data(), 0, need);
    const int len = zero ? static_cast<int>(static_cast<const char*>(zero) - out.data()) : need;
    return str(out.data(), len);
}
