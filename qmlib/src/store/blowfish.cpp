/*
 * Implements the Blowfish cipher on 8-byte blocks, with string functions that add and strip
 * padding. The constructor loads only the fixed starting tables; Init mixes in a key and must come
 * before data is processed under that key. After that the tables are only read, and both
 * directions share them, so decrypting needs an object set up with the same key.
 */
#include "store/blowfish.h"

#include "store/blowfishtables.h"
#include "base/debug.h"

#include <cstring>

namespace {

const int kRounds = 16;

uint32_t ReadBig(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void WriteBig(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

}  // namespace

TBlowfish::TBlowfish()
    : mS0(new uint32_t[256]),
      mS1(new uint32_t[256]),
      mS2(new uint32_t[256]),
      mS3(new uint32_t[256]),
      mP(new uint32_t[kRounds + 2])
{
    std::memcpy(mS0, KS0, sizeof KS0);
    std::memcpy(mS1, KS1, sizeof KS1);
    std::memcpy(mS2, KS2, sizeof KS2);
    std::memcpy(mS3, KS3, sizeof KS3);
    std::memcpy(mP, KP, sizeof KP);
}

TBlowfish::~TBlowfish()
{
    delete[] mS0;
    delete[] mS1;
    delete[] mS2;
    delete[] mS3;
    delete[] mP;
}

uint32_t TBlowfish::F(uint32_t x) const
{
    return ((mS0[x >> 24] + mS1[(x >> 16) & 0xFF]) ^ mS2[(x >> 8) & 0xFF]) + mS3[x & 0xFF];
}

void TBlowfish::Encipher(uint32_t* l, uint32_t* r) const
{
    uint32_t xl = *l;
    uint32_t xr = *r;
    for (int i = 0; i < kRounds; ++i) {
        xl ^= mP[i];
        xr ^= F(xl);
        const uint32_t t = xl;
        xl = xr;
        xr = t;
    }
    // The loop also swaps after its last round; this swap undoes that before the last two subkeys
    // go in.
    const uint32_t t = xl;
    xl = xr;
    xr = t;
    xr ^= mP[kRounds];
    xl ^= mP[kRounds + 1];
    *l = xl;
    *r = xr;
}

void TBlowfish::Decipher(uint32_t* l, uint32_t* r) const
{
    uint32_t xl = *l;
    uint32_t xr = *r;
    // The same rounds with the subkeys in reverse, mP[17] down to mP[2], which leaves mP[1] and
    // mP[0] for the end.
    for (int i = kRounds + 1; i > 1; --i) {
        xl ^= mP[i];
        xr ^= F(xl);
        const uint32_t t = xl;
        xl = xr;
        xr = t;
    }
    const uint32_t t = xl;
    xl = xr;
    xr = t;
    xr ^= mP[1];
    xl ^= mP[0];
    *l = xl;
    *r = xr;
}

void TBlowfish::Init(unsigned char const* key, int len)
{
    static const unsigned char kZeroKey[1] = {0};
    if (key == nullptr || len < 1) {
        WriteDbg("TBlowfish::Init: empty key, using one zero byte");
        key = kZeroKey;
        len = 1;
    }

    // Start again from the fixed tables, so a second Init does not build on the previous key.
    std::memcpy(mS0, KS0, sizeof KS0);
    std::memcpy(mS1, KS1, sizeof KS1);
    std::memcpy(mS2, KS2, sizeof KS2);
    std::memcpy(mS3, KS3, sizeof KS3);
    std::memcpy(mP, KP, sizeof KP);

    // The key repeats until all 18 words are filled: a 3-byte key A, B, C gives ABCA, then BCAB,
    // then CABC.
    int k = 0;
    for (int i = 0; i < kRounds + 2; ++i) {
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b) {
            word = (word << 8) | key[k];
            k = (k + 1) % len;
        }
        mP[i] ^= word;
    }

    // l and r carry over from call to call, and each result goes into the tables the next Encipher
    // uses. The order, mP first and then the four boxes, is therefore part of the key setup.
    uint32_t l = 0;
    uint32_t r = 0;
    for (int i = 0; i < kRounds + 2; i += 2) {
        Encipher(&l, &r);
        mP[i] = l;
        mP[i + 1] = r;
    }
    uint32_t* boxes[4] = {mS0, mS1, mS2, mS3};
    for (uint32_t* box : boxes) {
        for (int i = 0; i < 256; i += 2) {
            Encipher(&l, &r);
            box[i] = l;
            box[i + 1] = r;
        }
    }
}

void TBlowfish::EncryptBlock(unsigned char* block) const
{
    uint32_t l = ReadBig(block);
    uint32_t r = ReadBig(block + 4);
    Encipher(&l, &r);
    WriteBig(block, l);
    WriteBig(block + 4, r);
}

void TBlowfish::DecryptBlock(unsigned char* block) const
{
    uint32_t l = ReadBig(block);
    uint32_t r = ReadBig(block + 4);
    Decipher(&l, &r);
    WriteBig(block, l);
    WriteBig(block + 4, r);
}

char* TBlowfish::EncryptString(char const* src, int len, int* outLen)
{
    if (src == nullptr || len < 0)
        len = 0;
    // Padding is 1 to 8 bytes, each holding the count: 5 bytes get three 3s, and 8 bytes get a
    // further block of eight 8s. DecryptString relies on there being at least one. The caller owns
    // the result and frees it with delete[].
    const int pad = 8 - len % 8;
    const int total = len + pad;
    char* out = new char[total];
    if (len > 0)
        std::memcpy(out, src, len);
    std::memset(out + len, pad, pad);
    for (int i = 0; i < total; i += 8)
        EncryptBlock(reinterpret_cast<unsigned char*>(out + i));
    if (outLen)
        *outLen = total;
    return out;
}

char* TBlowfish::DecryptString(char const* src, int len, int* outLen)
{
    if (src == nullptr || len <= 0) {
        if (outLen)
            *outLen = 0;
        return new char[1]();
    }
    const int total = len % 8 == 0 ? len : len + (8 - len % 8);
    char* out = new char[total]();
    std::memcpy(out, src, len);
    for (int i = 0; i < total; i += 8)
        DecryptBlock(reinterpret_cast<unsigned char*>(out + i));

    // The pad count is whatever the last byte says; only a result length
    // within 0..len is taken, so nothing outside the buffer is ever named.
    const int pad = static_cast<signed char>(out[len - 1]);
    // With len 8, a last byte of 3 gives 5. A byte above len gives a negative result, and a
    // negative byte gives one beyond len; both end as 0.
    int result = len - pad;
    if (result < 0 || result > len)
        result = 0;
    if (outLen)
        *outLen = result;
    return out;
}
