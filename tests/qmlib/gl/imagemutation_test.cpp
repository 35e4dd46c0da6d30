// Damaged variants of valid files, made by flipping a few bytes: the readers
// must fail or succeed cleanly (the sanitizers watch every buffer access).
#include "gl/imagefile.h"

#include "common/scratchfolder.h"
#include "support/imagefixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// One linear congruential step, advancing the caller's state in place. The low eight bits are
// dropped because they repeat with short periods when the modulus is a power of two. The same seed
// gives the same damage, so a failing seed can be replayed.
uint32_t Next(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Works on a copy, so one valid file serves every seed. The input must not be empty, since its
// size is used as a modulus.
std::vector<uint8_t> Mutated(const std::vector<uint8_t>& bytes, uint32_t seed)
{
    std::vector<uint8_t> out = bytes;
    uint32_t state = seed;
    const int flips = 1 + int(Next(state) % 4);
    // The mask lies in 1 to 255, never 0, so each XOR changes the byte it hits. Two flips may
    // still land on the same offset.
    for (int i = 0; i < flips; ++i)
        out[Next(state) % out.size()] ^= uint8_t(1 + Next(state) % 255);
    // About one variant in four is also cut short, to between 0 and size - 1 bytes, so an empty
    // file is possible.
    if (Next(state) % 4 == 0)
        out.resize(Next(state) % out.size());
    return out;
}

// A failed load must leave the pixel pointer null. After a successful one, size must cover both
// dimensions and have at most one bit set: 64 & 63 is 0, while 48 & 47 is 32.
void ExpectSane(bool ok, const unsigned char* pixels, int width, int height, int size)
{
    if (!ok) {
        EXPECT_EQ(nullptr, pixels);
        return;
    }
    ASSERT_NE(nullptr, pixels);
    EXPECT_GE(size, width);
    EXPECT_GE(size, height);
    EXPECT_EQ(0, size & (size - 1));
}

TEST(ImageMutation, DamagedFilesNeverBreakTheReaders)
{
    TScratchFolder folder("qmimg");
    const std::string source = folder.Path("source");
    const std::string damaged = folder.Path("damaged");

    TPngSpec palette;
    palette.width = 37;
    palette.height = 21;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.bitDepth = 8;
    palette.palette = {{1, 2, 3}, {40, 50, 60}, {200, 100, 0}};
    palette.trans = {0};
    for (int i = 0; i < 37 * 21; ++i)
        palette.rows.push_back(uint8_t(i % 3));
    ASSERT_TRUE(WritePng(source, palette));
    // Kept in memory because the next fixture overwrites the same source path.
    const std::vector<uint8_t> palettePng = fixtures::ReadFile(source);

    TPngSpec rgba;
    rgba.width = 29;
    rgba.height = 33;
    rgba.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (int i = 0; i < 29 * 33 * 4; ++i)
        rgba.rows.push_back(uint8_t(i * 7));
    ASSERT_TRUE(WritePng(source, rgba));
    const std::vector<uint8_t> rgbaPng = fixtures::ReadFile(source);

    std::vector<uint8_t> samples(size_t(45) * 30 * 3);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint8_t(i * 13);
    ASSERT_TRUE(fixtures::WriteJpeg(source, 45, 30, false, samples, 90));
    const std::vector<uint8_t> jpeg = fixtures::ReadFile(source);

    // Holds back whatever the readers print over 300 seeds; the text is dropped after the loop.
    testing::internal::CaptureStderr();
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        for (const std::vector<uint8_t>* png : {&palettePng, &rgbaPng}) {
            fixtures::WriteFile(damaged, Mutated(*png, seed));
            for (bool indices : {false, true}) {
                unsigned char* pixels = nullptr;
                unsigned char* pal = nullptr;
                int width = 0, height = 0, size = 0, alpha = 0;
                const bool ok = EzPngLoadImage(damaged.c_str(), &pixels, &width, &height, &size, nullptr, &alpha,
                                               nullptr, &pal, indices);
                ExpectSane(ok, pixels, width, height, size);
                EzPngFreeImage(pixels, pal);
            }
        }
        fixtures::WriteFile(damaged, Mutated(jpeg, seed));
        unsigned char* pixels = nullptr;
        int width = 0, height = 0, size = 0;
        const bool ok = EzJpegLoadImage(damaged.c_str(), &pixels, &width, &height, &size);
        ExpectSane(ok, pixels, width, height, size);
        EzJpegFreeImage(pixels);
    }
    testing::internal::GetCapturedStderr();
}

}  // namespace
