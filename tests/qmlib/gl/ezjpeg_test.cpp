/*
 * Checks the loading of JPEG files into square textures with four bytes per pixel, in the order
 * blue, green, red, alpha. Each test writes a file into a scratch folder, loads it with the error
 * output captured, and then inspects the pixels or the logged message. Damaged or oversized files
 * must come back as an ordinary failure with a message and no pixel buffer. Since JPEG is lossy,
 * colours are compared with a tolerance, while alpha and the padding must be exact.
 */
#include "gl/imagefile.h"

#include "common/scratchfolder.h"
#include "support/imagefixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Owns the pixel buffer that the loader hands out and frees it once. Copying is forbidden because
// two owners would free the same buffer.
struct JpegImage {
    bool ok = false;
    unsigned char* pixels = nullptr;
    // The sizes start at -1, a value no successful load gives, so an output that was never written
    // stands out.
    int width = -1;
    int height = -1;
    int size = -1;
    std::string log;

    JpegImage() = default;
    JpegImage(const JpegImage&) = delete;
    JpegImage& operator=(const JpegImage&) = delete;
    ~JpegImage() { EzJpegFreeImage(pixels); }

    // Rows are size pixels apart, not width, because the image sits in a larger square.
    // Coordinates up to size - 1 are valid, so the padding can be read as well.
    const unsigned char* At(int x, int y) const { return pixels + (size_t(y) * size_t(size) + size_t(x)) * 4; }
};

void Load(JpegImage& image, const std::string& path)
{
    // Capturing must end before the next load begins, so both ends of it are kept in this one
    // function.
    testing::internal::CaptureStderr();
    image.ok = EzJpegLoadImage(path.c_str(), &image.pixels, &image.width, &image.height, &image.size);
    image.log = testing::internal::GetCapturedStderr();
}

// Flat 20 by 20 blocks of colour, so that the decoded pixels stay close.
void BlockColour(int x, int y, uint8_t* rgb)
{
    // Five blocks make a row: x 45 and y 25 give block 2 + 5 = 7. Its red is 280, which wraps to
    // 24, its green is 136 and its blue is 679 & 255 = 167.
    const int block = (x / 20) + (y / 20) * 5;
    rgb[0] = uint8_t(block * 40);
    rgb[1] = uint8_t(255 - block * 17);
    rgb[2] = uint8_t((block * 97) & 255);
}

std::vector<uint8_t> BlockImage(int width, int height)
{
    std::vector<uint8_t> samples(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            BlockColour(x, y, &samples[(size_t(y) * size_t(width) + size_t(x)) * 3]);
    return samples;
}

class EzJpeg : public testing::Test {
protected:
    TScratchFolder mFolder{"qmimg"};
};

TEST_F(EzJpeg, ColourImageAsBgraWithOpaqueAlpha)
{
    const std::string path = mFolder.Path("blocks.jpg");
    ASSERT_TRUE(fixtures::WriteJpeg(path, 100, 60, false, BlockImage(100, 60)));

    JpegImage image;
    image.pixels = nullptr;
    Load(image, path);
    ASSERT_TRUE(image.ok) << image.log;
    EXPECT_EQ(100, image.width);
    EXPECT_EQ(60, image.height);
    // The side is the smallest power of two that covers the longer edge, so 100 by 60 needs 128.
    EXPECT_EQ(128, image.size);

    int far = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            uint8_t rgb[3];
            BlockColour(x, y, rgb);
            const unsigned char* p = image.At(x, y);
            // The expected colour is in red, green, blue order and the decoded pixel is reversed,
            // so index 0 is compared with index 2.
            if (abs(p[0] - rgb[2]) > 8 || abs(p[1] - rgb[1]) > 8 || abs(p[2] - rgb[0]) > 8)
                ++far;
            ASSERT_EQ(255, p[3]) << x << "," << y;
        }
    EXPECT_EQ(0, far);

    // Right of and below the image all four bytes must be 0, alpha included, even though alpha
    // inside the image is 255.
    size_t nonZero = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (x >= 100 || y >= 60)
                for (int i = 0; i < 4; ++i)
                    nonZero += image.At(x, y)[i] != 0;
    EXPECT_EQ(0u, nonZero);
}

TEST_F(EzJpeg, GreyImagesAndTinyImages)
{
    struct Case {
        const char* name;
        int width, height;
        bool grey;
        int size;
    };
    // The longer edge decides the side even for a narrow image: 3 by 17 needs 32. One pixel needs
    // no padding, so its side is 1.
    const Case cases[] = {
        {"grey 100 by 60", 100, 60, true, 128},
        {"grey 1 by 1", 1, 1, true, 1},
        {"colour 1 by 1", 1, 1, false, 1},
        {"colour 3 by 17", 3, 17, false, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> samples(size_t(c.width) * size_t(c.height) * (c.grey ? 1 : 3), 0);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = c.grey ? 90 : uint8_t(i % 3 == 0 ? 200 : i % 3 == 1 ? 100 : 30);
        const std::string path = mFolder.Path("small.jpg");
        ASSERT_TRUE(fixtures::WriteJpeg(path, c.width, c.height, c.grey, samples));

        JpegImage image;
        Load(image, path);
        ASSERT_TRUE(image.ok) << image.log;
        EXPECT_EQ(c.size, image.size);
        // The last pixel of the last row is checked, which goes wrong if the row length or the
        // padding is miscounted.
        const unsigned char* p = image.At(c.width - 1, c.height - 1);
        if (c.grey) {
            EXPECT_NEAR(90, p[0], 3);
            // A grey image has one sample per pixel, which must be spread equally over all three
            // colours.
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[0], p[2]);
        } else {
            EXPECT_NEAR(30, p[0], 6);
            EXPECT_NEAR(100, p[1], 6);
            EXPECT_NEAR(200, p[2], 6);
        }
        EXPECT_EQ(255, p[3]);
    }
}

// The offset of the first baseline frame header (FF C0) in a file.
size_t FrameHeader(const std::vector<uint8_t>& bytes)
{
    // The search starts behind the two-byte start marker, so 0 can mean that nothing was found.
    // The bound keeps the height and width fields, up to offset 8, inside the file.
    for (size_t i = 2; i + 9 < bytes.size(); ++i)
        if (bytes[i] == 0xff && bytes[i + 1] == 0xc0)
            return i;
    return 0;
}

TEST_F(EzJpeg, DamagedFilesFailWithoutEndingTheProcess)
{
    const std::string good = mFolder.Path("good.jpg");
    ASSERT_TRUE(fixtures::WriteJpeg(good, 100, 60, false, BlockImage(100, 60)));
    const std::vector<uint8_t> bytes = fixtures::ReadFile(good);
    // The cases below cut the file at 100 bytes and at three fifths of its length, so it must be
    // long enough for the two cuts to fall in different places.
    ASSERT_GT(bytes.size(), 600u);

    std::vector<uint8_t> huge = bytes;
    const size_t sof = FrameHeader(huge);
    ASSERT_NE(0u, sof);
    // Precision, then height and width, big-endian: 60000 by 60000.
    huge[sof + 5] = 0xea;
    // Each size is stored high byte first: 0xea60 is 234 * 256 + 96 = 60000. The rest of the file
    // still describes the small image.
    huge[sof + 6] = 0x60;
    huge[sof + 7] = 0xea;
    huge[sof + 8] = 0x60;

    std::vector<uint8_t> garbage(400);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 53 + 7);
    // The correct first two bytes get the decoder past the start marker, so it fails later than it
    // does on plain garbage.
    std::vector<uint8_t> startThenGarbage = {0xff, 0xd8};
    startThenGarbage.insert(startThenGarbage.end(), garbage.begin(), garbage.end());

    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* log;
    };
    const Case cases[] = {
        {"truncated in the image data", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() * 3 / 5),
         "truncated"},
        {"truncated in the header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100), "libjpeg"},
        {"start marker then garbage", startThenGarbage, "libjpeg error"},
        {"garbage", garbage, "libjpeg error"},
        {"empty", {}, "libjpeg error"},
        {"header claiming 60000 by 60000", huge, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = mFolder.Path("damaged.jpg");
        fixtures::WriteFile(path, c.file);
        JpegImage image;
        Load(image, path);
        EXPECT_FALSE(image.ok);
        // After a failure the pointer must be null, since the image's destructor passes it on to
        // be freed.
        EXPECT_EQ(nullptr, image.pixels);
        EXPECT_NE(std::string::npos, image.log.find(c.log)) << image.log;
    }

    JpegImage missing;
    Load(missing, mFolder.Path("nothing.jpg"));
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(std::string::npos, missing.log.find("Cannot open")) << missing.log;
}

TEST_F(EzJpeg, DecoderMemoryIsLimited)
{
    // A progressive image keeps all its coefficients: 3072 by 3072 grey needs
    // about 18 MB, over the decoder's 16 MB.
    const int side = 3072;
    // The samples take 3072 * 3072 = 9437184 bytes, and coefficients of two bytes each double
    // that. The need follows from the dimensions, so a flat grey image is enough to reach it.
    std::vector<uint8_t> samples(size_t(side) * size_t(side), 128);
    const std::string path = mFolder.Path("big.jpg");
    ASSERT_TRUE(fixtures::WriteJpeg(path, side, side, true, samples, 50, true));

    JpegImage image;
    Load(image, path);
    EXPECT_FALSE(image.ok);
    EXPECT_EQ(nullptr, image.pixels);
    // Running out of the decoder's memory must arrive as a logged decoder error, like damaged
    // data, and must not end the process.
    EXPECT_NE(std::string::npos, image.log.find("libjpeg error")) << image.log;
}

}  // namespace
