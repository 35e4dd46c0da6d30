#ifndef QM_BLOWFISH_H
#define QM_BLOWFISH_H

#include <cstdint>

// The Blowfish block cipher (16 rounds, 64-bit blocks) in ECB mode, with
// padding to whole blocks: 1 to 8 bytes are always added, each holding the
// number of bytes added.
class TBlowfish {
public:
    TBlowfish();
    ~TBlowfish();
    TBlowfish(const TBlowfish&) = delete;
    TBlowfish& operator=(const TBlowfish&) = delete;

    // Key schedule over len key bytes, used cyclically (only the first 72 can
    // matter). A length below 1 is logged and taken as one zero byte.
    void Init(unsigned char const* key, int len);

    // Pads and enciphers len bytes. Returns a new buffer (release with
    // delete[]) and stores its length, len rounded up past the next multiple of 8.
    char* EncryptString(char const* src, int len, int* outLen);

    // Deciphers len bytes (a length that is not a multiple of 8 is completed
    // with zero bytes) and removes the padding named by the last deciphered
    // byte, read as a signed count; a count that leaves no sensible length
    // gives an empty result. Returns a new buffer (release with delete[],
    // never null) and stores the result length, 0 to len.
    char* DecryptString(char const* src, int len, int* outLen);

    // One 8-byte block in place: bytes 0-3 the left half, 4-7 the right,
    // each big-endian.
    void EncryptBlock(unsigned char* block) const;
    void DecryptBlock(unsigned char* block) const;

private:
    uint32_t F(uint32_t x) const;
    void Encipher(uint32_t* l, uint32_t* r) const;
    void Decipher(uint32_t* l, uint32_t* r) const;

    uint32_t* mS0;
    uint32_t* mS1;
    uint32_t* mS2;
    uint32_t* mS3;
    uint32_t* mP;
};

#endif
