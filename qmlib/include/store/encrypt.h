#ifndef QM_ENCRYPT_H
#define QM_ENCRYPT_H

#include "base/str.h"

class TBlowfish;

// Base64 with the standard alphabet, "=" padding and no line breaks.
extern const char BASE64_TABLE[66];                // 64 characters, "=" at index 64, terminator
extern const unsigned char BASE64_DECODE_TABLE[128];  // 0-63 alphabet, 64 "=", 255 other
const int BASE64_INPUT = 3;          // bytes per encoding group
const int BASE64_OUTPUT = 4;         // characters per encoding group
const int BASE64_DECODE_INPUT = 4;   // characters per decoding group
const int BASE64_DECODE_OUTPUT = 3;  // bytes per decoding group

// Characters for n bytes: (n + 2) / 3 * 4; no terminator counted.
unsigned long Base64EncodeGetLength(unsigned long n);
// Writes the Base64 text of n bytes (no terminator); returns the characters written.
unsigned long Base64Encode(void* dst, void const* src, unsigned long n);
// Bytes the decoder writes for n characters: n rounded up to a multiple of 4, / 4 * 3.
unsigned long Base64DecodeGetLength(unsigned long n);
// Decodes n characters into dst, which must hold Base64DecodeGetLength(n)
// bytes. A short last group is completed with "="; every group writes 3
// bytes, "=" giving zero bits. Characters outside the alphabet (bytes of 128
// and above included) also give zero bits. Returns the number of data bytes:
// 3 per group, less one for a final "=", one more for "==".
unsigned long Base64Decode(void* dst, void const* src, unsigned long n);

// Blowfish in ECB mode under a key given as Base64 text, with 1 to 8 pad
// bytes and optional Base64 armour. The key text is the caller's: text
// enciphered under a key text deciphers with the same key text.
class TEncrypt {
public:
    // The key is every byte the Base64 decoder writes for the key text,
    // zero bytes of "=" padding included. An empty key text is logged and
    // taken as one zero byte.
    explicit TEncrypt(str keyText);
    ~TEncrypt();
    TEncrypt(const TEncrypt&) = delete;
    TEncrypt& operator=(const TEncrypt&) = delete;

    // Enciphers n bytes. Returns 0 when the result was written to dst,
    // otherwise the size dst needs (a null dst asks for it). With base64 the
    // result is Base64 text followed by one zero byte.
    int EncryptBinary(void const* src, int n, void* dst, int size, bool base64);
    // The inverse; with base64 the source is n characters of Base64 text.
    // Returns 0 when written (or when the result is empty), otherwise the
    // size dst needs.
    int DecryptBinary(void const* src, int n, void* dst, int size, bool base64);

    // Base64 text of the enciphered text and its terminating zero byte.
    str EncryptStr(str text);
    // The text deciphered from such Base64 text, up to its first zero byte;
    // the empty string when nothing deciphers.
    str DecryptStr(str text);

private:
    TBlowfish* mCipher;
};

#endif
