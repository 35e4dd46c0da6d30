/*
 * Drives the PNG reader end to end: a test describes an image as a TPngSpec, writes it to a
 * scratch folder, reads it back through EzPngLoadImage and compares every pixel or palette entry
 * with what was written. Load is the common path; it also captures stderr, because the reader
 * reports its reasons there and the failure tests search that text. Results land in a PngImage,
 * which owns both buffers and frees them when it goes out of scope. Pixels come back as BGRA, or
 * as one-byte indices, in a square buffer whose side is a power of two, so rows are stepped by
 * that side and not by the image width. Damaged PNG data and damaged palette files are treated
 * differently: the first must fail and leave null buffers, the second must leave the image's own
 * colours.
 */
#include "gl/imagefile.h"

#include "common/scratchfolder.h"
#include "support/imagefixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {


// The outputs of one load. The numbers start at -1, which no test expects, so a value the reader
// forgets to set cannot pass by chance.
struct PngImage {
    bool ok = false;
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int width = -1;
    int height = -1;
    int size = -1;
    int hasAlpha = -1;
    std::string log;

    PngImage() = default;
    // Both buffers are owned and freed by the destructor, so a copy would free them a second time.
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    ~PngImage() { EzPngFreeImage(pixels, palette); }

    // Rows are size pixels apart, not width. With size 128, pixel (1, 2) starts at byte (2 * 128 +
    // 1) * 4 = 1028.
    const unsigned char* At(int x, int y) const { return pixels + (size_t(y) * size_t(size) + size_t(x)) * 4; }
    unsigned char IndexAt(int x, int y) const { return pixels[size_t(y) * size_t(size) + size_t(x)]; }
};

// The reader gets the addresses of the members, so a buffer already in image.pixels is handed to
// it as well; two tests use this to check that the old buffer is replaced or released. A palette
// is asked for only with wantPalette, otherwise the reader gets null in its place.
void Load(PngImage& image, const std::string& path, const char* paletteFile = "", bool wantPalette = false,
          bool indices = false)
{
    // Google Test allows one stderr capture at a time, so it must be ended below before another
    // Load begins.
    testing::internal::CaptureStderr();
    image.ok = EzPngLoadImage(path.c_str(), &image.pixels, &image.width, &image.height, &image.size, nullptr,
                              &image.hasAlpha, paletteFile, wantPalette ? &image.palette : nullptr, indices);
    image.log = testing::internal::GetCapturedStderr();
}

// Every byte of the buffer outside the image rectangle is zero.
void ExpectZeroOutside(const PngImage& image, int bytesPerPixel)
{
    const size_t row = size_t(image.size) * size_t(bytesPerPixel);
    // Wrong bytes are counted and checked once, since one fault could otherwise print thousands of
    // failures.
    size_t nonZero = 0;
    for (int y = 0; y < image.size; ++y)
        for (size_t i = 0; i < row; ++i) {
            // Covers both the strip to the right and the rows below. For 100 by 60 RGBA in a side
            // of 128, bytes 400 to 511 of rows 0 to 59 and all of rows 60 to 127 must be zero.
            const bool inside = y < image.height && i < size_t(image.width) * size_t(bytesPerPixel);
            if (!inside && image.pixels[size_t(y) * row + i] != 0)
                ++nonZero;
        }
    EXPECT_EQ(0u, nonZero);
}

struct Rgba {
    uint8_t r, g, b, a;
};

// Each channel mixes x and y with its own factors, so swapped channels, swapped axes or a shifted
// row show up as wrong values. Results wrap at 256. Pixel (1, 2) is red 9, green 13, blue 7, alpha
// 37.
Rgba Pattern(int x, int y)
{
    return Rgba{uint8_t(x * 7 + y), uint8_t(y * 5 + 3), uint8_t(x + y * 3), uint8_t(x * 11 + y * 13)};
}

// The pixels a format can hold: grey formats keep red as grey, formats
// without alpha are opaque, 1-bit grey is black or white.
Rgba Representable(Rgba c, int colorType, int bitDepth)
{
    if (!(colorType & PNG_COLOR_MASK_COLOR)) {
        uint8_t v = c.r;
        // The low bit of red decides, which gives an irregular pattern: red 7 becomes 255 and red
        // 14 becomes 0.
        if (bitDepth == 1)
            v = (c.r & 1) ? 255 : 0;
        c.g = c.b = c.r = v;
    }
    if (!(colorType & PNG_COLOR_MASK_ALPHA))
        c.a = 255;
    return c;
}

// Packs the callback's pixels into raw PNG rows for the grey and true colour types. Palette images
// need indices instead and are built by PalettePng and FullPalettePng.
TPngSpec Encode(int width, int height, int colorType, int bitDepth, const std::function<Rgba(int, int)>& pixel)
{
    TPngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = colorType;
    spec.bitDepth = bitDepth;
    // The row length depends on width, colour type and bit depth, so those fields must be set
    // first.
    const int rowBytes = PngRowBytes(spec);
    // The zero fill matters for 1-bit images, where only the white pixels are written, by setting
    // bits.
    spec.rows.assign(size_t(rowBytes) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = spec.rows.data() + size_t(y) * size_t(rowBytes);
        int at = 0;
        // PNG stores 16-bit samples high byte first. The low byte is the complement of the high
        // one, so a reader that kept the wrong half would return 127 for 128 and be noticed.
        auto put = [&](uint8_t v) {
            if (bitDepth == 16) {
                row[at++] = v;
                row[at++] = uint8_t(~v);  // low byte is stripped away
            } else {
                row[at++] = v;
            }
        };
        for (int x = 0; x < width; ++x) {
            const Rgba c = pixel(x, y);
            if (bitDepth == 1) {
                // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1.
                if (c.r)
                    row[x / 8] |= uint8_t(0x80 >> (x % 8));
                continue;
            }
            put(c.r);
            if (colorType & PNG_COLOR_MASK_COLOR) {
                put(c.g);
                put(c.b);
            }
            if (colorType & PNG_COLOR_MASK_ALPHA)
                put(c.a);
        }
    }
    return spec;
}

// Google Test builds a new fixture object for each test, so each test has its own folder object
// and can reuse plain file names.
class EzPng : public testing::Test {
protected:
    TScratchFolder mFolder{"qmimg"};
};

// The expected side is the smallest power of two that covers the longer edge: 100 by 60 and 60 by
// 100 both give 128, 64 stays 64, and 65 by 1 already needs 128. Both grey and colour must come
// back as four channels.
TEST_F(EzPng, FormatsComeBackAsBgraInAPowerOfTwoSquare)
{
    struct Case {
        const char* name;
        int colorType;
        int bitDepth;
        int width;
        int height;
        bool interlaced;
        int expectedSize;
        int expectedAlpha;
    };
    const Case cases[] = {
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8, 100, 60, false, 128, 0},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16, 100, 60, false, 128, 0},
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1, 100, 60, false, 128, 0},
        {"grey alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 60, 100, false, 128, 1},
        {"rgb 8", PNG_COLOR_TYPE_RGB, 8, 100, 60, false, 128, 0},
        {"rgb 16", PNG_COLOR_TYPE_RGB, 16, 100, 60, false, 128, 0},
        {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, 100, 60, false, 128, 1},
        {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, 100, 60, false, 128, 1},
        {"rgba interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, 100, 60, true, 128, 1},
        {"rgba 1 by 1", PNG_COLOR_TYPE_RGB_ALPHA, 8, 1, 1, false, 1, 1},
        {"grey 1 by 1", PNG_COLOR_TYPE_GRAY, 8, 1, 1, false, 1, 0},
        {"rgb 64 by 64", PNG_COLOR_TYPE_RGB, 8, 64, 64, false, 64, 0},
        {"rgb 65 by 1", PNG_COLOR_TYPE_RGB, 8, 65, 1, false, 128, 0},
        {"rgb 2 by 1", PNG_COLOR_TYPE_RGB, 8, 2, 1, false, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same function supplies the pixels to write and the values to expect. Reducing them
        // first to what the format can hold means that an exact comparison is possible.
        auto expected = [&](int x, int y) { return Representable(Pattern(x, y), c.colorType, c.bitDepth); };
        TPngSpec spec = Encode(c.width, c.height, c.colorType, c.bitDepth, expected);
        spec.interlaced = c.interlaced;
        const std::string path = mFolder.Path("image.png");
        ASSERT_TRUE(WritePng(path, spec));

        PngImage image;
        Load(image, path);
        ASSERT_TRUE(image.ok) << image.log;
        EXPECT_EQ(c.width, image.width);
        EXPECT_EQ(c.height, image.height);
        EXPECT_EQ(c.expectedSize, image.size);
        EXPECT_EQ(c.expectedAlpha, image.hasAlpha);
        // Only the first three wrong pixels are described; the total is checked after the loop.
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const Rgba e = expected(x, y);
                const unsigned char* p = image.At(x, y);
                // The file holds red first, the buffer blue first.
                if (p[0] != e.b || p[1] != e.g || p[2] != e.r || p[3] != e.a) {
                    if (++wrong <= 3)
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " "
                                      << int(p[2]) << " " << int(p[3]) << ", expected " << int(e.b) << " "
                                      << int(e.g) << " " << int(e.r) << " " << int(e.a);
                }
            }
        EXPECT_EQ(0, wrong);
        ExpectZeroOutside(image, 4);
    }
}

// The four greys are 0, 50, 100 and 150. Only the one equal to the key may turn transparent, and
// its colour must survive.
TEST_F(EzPng, GreyKeyBecomesAlpha)
{
    TPngSpec spec = Encode(4, 1, PNG_COLOR_TYPE_GRAY, 8, [](int x, int) { return Rgba{uint8_t(x * 50), 0, 0, 255}; });
    // Declares grey 50 as the transparent value, although the colour type itself has no alpha
    // channel.
    spec.transGrey = 50;
    const std::string path = mFolder.Path("key.png");
    ASSERT_TRUE(WritePng(path, spec));
    PngImage image;
    Load(image, path);
    ASSERT_TRUE(image.ok) << image.log;
    EXPECT_EQ(1, image.hasAlpha);
    EXPECT_EQ(255, image.At(0, 0)[3]);
    EXPECT_EQ(0, image.At(1, 0)[3]);
    EXPECT_EQ(50, image.At(1, 0)[2]);
    EXPECT_EQ(255, image.At(2, 0)[3]);
}

// For linear data the value is 255 * (128 / 255) ^ (1 / 2.2), about 186.4. Alpha must stay at 255,
// as gamma applies to colour only.
TEST_F(EzPng, GammaIsCorrectedToTheDisplay)
{
    struct Case {
        double fileGamma;
        int expected;
    };
    // Mid grey 128: unchanged without gAMA or at 1/2.2; linear data is raised
    // to the power 1/2.2.
    const Case cases[] = {{0, 128}, {1 / 2.2, 128}, {1.0, 186}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileGamma);
        TPngSpec spec = Encode(2, 2, PNG_COLOR_TYPE_GRAY, 8, [](int, int) { return Rgba{128, 0, 0, 255}; });
        spec.gamma = c.fileGamma;
        const std::string path = mFolder.Path("gamma.png");
        ASSERT_TRUE(WritePng(path, spec));
        PngImage image;
        Load(image, path);
        ASSERT_TRUE(image.ok) << image.log;
        // One step of tolerance allows for rounding in the gamma conversion.
        EXPECT_NEAR(c.expected, image.At(1, 1)[0], 1);
        EXPECT_EQ(255, image.At(1, 1)[3]);
    }
}

// A 3 by 2 image needs a 4 by 4 buffer of 64 bytes, so the 16 bytes passed in could not hold it
// and a new buffer has to take their place.
TEST_F(EzPng, ReplacesABufferPassedIn)
{
    const std::string path = mFolder.Path("small.png");
    ASSERT_TRUE(WritePng(path, Encode(3, 2, PNG_COLOR_TYPE_RGB, 8, Pattern)));
    PngImage image;
    image.pixels = static_cast<unsigned char*>(malloc(16));  // freed by the reader
    Load(image, path);
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(4, image.size);
    EXPECT_EQ(nullptr, image.palette);
}

// A 4-entry palette image; entry 0 fully transparent, entry 1 half.
TPngSpec PalettePng(int width, int height, int bitDepth, bool withTrans)
{
    TPngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = PNG_COLOR_TYPE_PALETTE;
    spec.bitDepth = bitDepth;
    spec.palette = {{200, 10, 20}, {30, 220, 40}, {50, 60, 230}, {255, 255, 255}};
    // The list may be shorter than the palette; entries 2 and 3 have no value here and count as
    // opaque.
    if (withTrans)
        spec.trans = {0, 128};
    const int rowBytes = PngRowBytes(spec);
    spec.rows.assign(size_t(rowBytes) * size_t(height), 0);
    // Indices run up to 3, so a bit depth of at least 2 is needed or they would spill into the
    // neighbouring pixel.
    const int perByte = 8 / bitDepth;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int index = (x + y) % 4;
            // The first pixel takes the highest bits. At depth 2, x = 5 is the second pixel of
            // byte 1, and its shift is 8 - 2 * 2 = 4. At depth 8 the shift is 0 for every x.
            const int shift = 8 - bitDepth * (x % perByte + 1);
            spec.rows[size_t(y) * size_t(rowBytes) + size_t(x / perByte)] |= uint8_t(index << shift);
        }
    return spec;
}

// Read without asking for indices, a palette image must be expanded: colours come from the palette
// and alpha from the transparency values.
TEST_F(EzPng, PaletteImageAsPixels)
{
    const std::string path = mFolder.Path("palette.png");
    const TPngSpec spec = PalettePng(100, 60, 8, true);
    ASSERT_TRUE(WritePng(path, spec));

    PngImage image;
    Load(image, path);
    ASSERT_TRUE(image.ok) << image.log;
    EXPECT_EQ(128, image.size);
    EXPECT_EQ(1, image.hasAlpha);
    const uint8_t alphas[4] = {0, 128, 255, 255};
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            const int index = (x + y) % 4;
            const unsigned char* p = image.At(x, y);
            // ASSERT stops at the first wrong pixel here, where EXPECT could report up to 6000 of
            // them.
            ASSERT_EQ(spec.palette[size_t(index)].blue, p[0]);
            ASSERT_EQ(spec.palette[size_t(index)].green, p[1]);
            ASSERT_EQ(spec.palette[size_t(index)].red, p[2]);
            ASSERT_EQ(alphas[index], p[3]);
        }
    ExpectZeroOutside(image, 4);

    // Without transparency values the image is opaque.
    ASSERT_TRUE(WritePng(path, PalettePng(100, 60, 8, false)));
    PngImage opaque;
    Load(opaque, path);
    ASSERT_TRUE(opaque.ok);
    EXPECT_EQ(0, opaque.hasAlpha);
    // Pixel (0, 0) uses entry 0, which was fully transparent in the first image, so 255 shows that
    // no transparency is applied now.
    EXPECT_EQ(255, opaque.At(0, 0)[3]);
}

// Whatever the bit depth in the file, indices must come back unpacked, one byte per pixel,
// together with a palette of 256 BGRA entries.
TEST_F(EzPng, PaletteImageAsIndices)
{
    struct Case {
        const char* name;
        int bitDepth;
        bool trans;
        int expectedAlpha;
    };
    const Case cases[] = {
        {"8-bit with transparency", 8, true, 1},
        {"8-bit opaque", 8, false, 0},
        {"4-bit with transparency", 4, true, 1},
        {"2-bit opaque", 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = mFolder.Path("indices.png");
        const TPngSpec spec = PalettePng(100, 60, c.bitDepth, c.trans);
        ASSERT_TRUE(WritePng(path, spec));

        PngImage image;
        Load(image, path, "", true, true);
        ASSERT_TRUE(image.ok) << image.log;
        EXPECT_EQ(128, image.size);
        EXPECT_EQ(c.expectedAlpha, image.hasAlpha);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ((x + y) % 4, image.IndexAt(x, y)) << x << "," << y;
        ExpectZeroOutside(image, 1);

        ASSERT_NE(nullptr, image.palette);
        // The image defines four entries; the remaining 252 must be filled in as opaque black, so
        // that a lookup with any byte value finds defined data.
        for (int i = 0; i < 256; ++i) {
            const unsigned char* e = image.palette + 4 * i;
            if (i < 4) {
                EXPECT_EQ(spec.palette[size_t(i)].blue, e[0]);
                EXPECT_EQ(spec.palette[size_t(i)].green, e[1]);
                EXPECT_EQ(spec.palette[size_t(i)].red, e[2]);
            } else {
                EXPECT_EQ(0, e[0] | e[1] | e[2]) << "entry " << i;
            }
            // With transparency, entry 0 has alpha 0 and entry 1 has 128. All others, and all
            // entries without it, have 255.
            const int alpha = c.trans && i == 0 ? 0 : c.trans && i == 1 ? 128 : 255;
            EXPECT_EQ(alpha, e[3]) << "entry " << i;
        }
    }
}

// Asking for a palette that the image does not have is no error as long as pixels are wanted; the
// palette pointer just stays null.
TEST_F(EzPng, PaletteOutputOnlyForPaletteImages)
{
    const std::string path = mFolder.Path("rgb.png");
    ASSERT_TRUE(WritePng(path, Encode(4, 4, PNG_COLOR_TYPE_RGB, 8, Pattern)));
    PngImage image;
    Load(image, path, "", true, false);
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(nullptr, image.palette);
}

// Indices make no sense without a palette, so here the load must fail. Grey is included because it
// too has one byte per pixel and could be mistaken for indices.
TEST_F(EzPng, IndicesFromAnImageWithoutPaletteFail)
{
    const std::string path = mFolder.Path("rgba.png");
    for (int colorType : {PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_GRAY}) {
        ASSERT_TRUE(WritePng(path, Encode(100, 60, colorType, 8, Pattern)));
        PngImage image;
        Load(image, path, "", true, true);
        EXPECT_FALSE(image.ok);
        EXPECT_EQ(nullptr, image.pixels);
        EXPECT_EQ(nullptr, image.palette);
        EXPECT_NE(std::string::npos, image.log.find("no palette")) << image.log;
    }
}

// A 256-entry palette image: entry i is (i, 255 - i, i / 2), pixel (x, y) has
// index x + 16 y.
TPngSpec FullPalettePng()
{
    TPngSpec spec;
    spec.width = 16;
    spec.height = 16;
    spec.colorType = PNG_COLOR_TYPE_PALETTE;
    spec.bitDepth = 8;
    for (int i = 0; i < 256; ++i)
        spec.palette.push_back(png_color{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    // Only the first three entries have their own alpha; the palette file tests use them to see
    // that alpha is kept.
    spec.trans = {10, 20, 30};
    // The image is 16 wide at one byte per pixel, so the 256 indices in a row are exactly its 16
    // rows.
    for (int i = 0; i < 256; ++i)
        spec.rows.push_back(uint8_t(i));
    return spec;
}

// Differs from entry i of FullPalettePng for every i, since 255 - i never equals i. Entry 5 is
// (250, 5, 7) here and (5, 250, 2) there.
png_color Replacement(int i)
{
    return png_color{uint8_t(255 - i), uint8_t(i), 7};
}

std::vector<png_color> Replacements(int count)
{
    std::vector<png_color> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(Replacement(i));
    return entries;
}

// A palette file that is missing, cut short or of the wrong kind must not fail the load; it only
// replaces fewer entries, or none.
TEST_F(EzPng, PaletteFileReplacesColours)
{
    const std::string image = mFolder.Path("full.png");
    ASSERT_TRUE(WritePng(image, FullPalettePng()));
    const std::string pal = mFolder.Path("shirt.pal");

    // write prepares the palette file just before the load, and applied is the number of leading
    // entries it should replace.
    struct Case {
        const char* name;
        std::function<void()> write;
        int applied;
    };
    // The counts follow (chunk size - 8) / 4, held between 0 and 256: 1032 gives 256, 1028 gives
    // 255, and 4000 would give 998 but stops at 256. The size 0xfffffff0 is -16 when read as
    // signed and must not turn into a huge count. Entries that the file does not contain are not
    // replaced either.
    const Case cases[] = {
        {"256 entries, chunk 1032", [&] { fixtures::WriteRiffPalette(pal, 1032, Replacements(256)); }, 256},
        {"chunk 1028 takes one less", [&] { fixtures::WriteRiffPalette(pal, 1028, Replacements(256)); }, 255},
        {"chunk larger than 256 entries", [&] { fixtures::WriteRiffPalette(pal, 4000, Replacements(256)); }, 256},
        {"file ends before the chunk", [&] { fixtures::WriteRiffPalette(pal, 1032, Replacements(10)); }, 10},
        {"chunk 8 takes none", [&] { fixtures::WriteRiffPalette(pal, 8, Replacements(256)); }, 0},
        {"chunk 4 takes none", [&] { fixtures::WriteRiffPalette(pal, 4, Replacements(256)); }, 0},
        {"negative chunk takes none", [&] { fixtures::WriteRiffPalette(pal, 0xfffffff0u, Replacements(256)); }, 0},
        {"not RIFF",
         [&] {
             fixtures::WriteRiffPalette(pal, 1032, Replacements(256));
             std::vector<uint8_t> bytes = fixtures::ReadFile(pal);
             // Turns the leading tag into RIFX while the rest stays valid, so the tag alone must
             // cause the refusal.
             bytes[3] = 'X';
             fixtures::WriteFile(pal, bytes);
         },
         0},
        {"header cut short", [&] { fixtures::WriteFile(pal, {'R', 'I', 'F', 'F', 0, 0}); }, 0},
        {"missing file", [&] { std::remove(pal.c_str()); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        PngImage indexed;
        Load(indexed, image, pal.c_str(), true, true);
        ASSERT_TRUE(indexed.ok) << indexed.log;
        ASSERT_NE(nullptr, indexed.palette);
        int changed = 0;
        for (int i = 0; i < 256; ++i) {
            const png_color e = i < c.applied ? Replacement(i) : FullPalettePng().palette[size_t(i)];
            const unsigned char* p = indexed.palette + 4 * i;
            EXPECT_EQ(e.blue, p[0]) << i;
            EXPECT_EQ(e.green, p[1]) << i;
            EXPECT_EQ(e.red, p[2]) << i;
            EXPECT_EQ(i < 3 ? 10 * (i + 1) : 255, p[3]) << i;  // alpha stays the image's
            if (i < c.applied)
                ++changed;
        }
        EXPECT_EQ(c.applied, changed);

        // The same file must also take effect when the palette is expanded into pixels.
        PngImage pixels;
        Load(pixels, image, pal.c_str());
        ASSERT_TRUE(pixels.ok);
        const unsigned char* p = pixels.At(5, 0);  // index 5
        // Entry 5 is replaced in the cases that apply 10 or more entries and keeps its colour
        // where none apply.
        const png_color e = c.applied > 5 ? Replacement(5) : FullPalettePng().palette[5];
        EXPECT_EQ(e.blue, p[0]);
        EXPECT_EQ(e.red, p[2]);
    }
}

// The file offers 256 colours but the image defines four, so the rest of the returned palette must
// stay black.
TEST_F(EzPng, PaletteFileAppliesOnlyToTheImagesOwnEntries)
{
    const std::string image = mFolder.Path("four.png");
    ASSERT_TRUE(WritePng(image, PalettePng(8, 8, 8, true)));
    const std::string pal = mFolder.Path("big.pal");
    fixtures::WriteRiffPalette(pal, 1032, Replacements(256));

    PngImage indexed;
    Load(indexed, image, pal.c_str(), true, true);
    ASSERT_TRUE(indexed.ok);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Replacement(i).blue, indexed.palette[4 * i]);
        EXPECT_EQ(Replacement(i).red, indexed.palette[4 * i + 2]);
    }
    for (int i = 4; i < 256; ++i)
        EXPECT_EQ(0, indexed.palette[4 * i] | indexed.palette[4 * i + 1] | indexed.palette[4 * i + 2]) << i;
    // Byte 3 is the alpha of entry 0, still fully transparent after its colour was replaced.
    EXPECT_EQ(0, indexed.palette[3]);

    // An image without palette is unchanged by a palette file.
    const std::string rgb = mFolder.Path("rgb.png");
    ASSERT_TRUE(WritePng(rgb, Encode(10, 10, PNG_COLOR_TYPE_RGB, 8, Pattern)));
    PngImage plain, withFile;
    Load(plain, rgb);
    Load(withFile, rgb, pal.c_str());
    ASSERT_TRUE(plain.ok && withFile.ok);
    // A 10 by 10 image has a side of 16, so this compares the whole buffers, including the area
    // outside the image.
    EXPECT_EQ(0, memcmp(plain.pixels, withFile.pixels, 16 * 16 * 4));
}

// Builds one PNG chunk: length, four-letter type, data, CRC. The length counts the data alone,
// while the CRC covers type and data, so the body is put together before its checksum is taken.
std::vector<uint8_t> Chunk(const char* type, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out;
    const uint32_t n = uint32_t(data.size());
    // Numbers in PNG are big-endian; a length of 300 is written as 0, 0, 1, 44.
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(n >> s));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    const uint32_t crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(crc >> s));
    return out;
}

// A well-formed file whose header claims width by height RGBA (or palette)
// pixels, with a little image data.
std::vector<uint8_t> ClaimingPng(uint32_t width, uint32_t height, bool palette)
{
    // The fixed PNG signature. With valid checksums in all chunks as well, only the claimed size
    // is left as a reason to refuse the file.
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {width, height})
        for (int s = 24; s >= 0; s -= 8)
            ihdr.push_back(uint8_t(v >> s));
    // Bit depth 8, then colour type 3 for palette or 6 for RGBA, then compression, filter and
    // interlace methods, all 0.
    ihdr.insert(ihdr.end(), {8, uint8_t(palette ? 3 : 6), 0, 0, 0});
    std::vector<uint8_t> raw(1000, 0);
    std::vector<uint8_t> packed(compressBound(uLong(raw.size())));
    // Holds the room available on the way into compress and the bytes used on the way out, hence
    // the resize afterwards.
    uLongf packedSize = uLongf(packed.size());
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);
    std::vector<std::vector<uint8_t>> chunks = {Chunk("IHDR", ihdr)};
    // A palette image must have its PLTE chunk before the image data. The six bytes are two
    // colours.
    if (palette)
        chunks.push_back(Chunk("PLTE", {1, 2, 3, 4, 5, 6}));
    chunks.push_back(Chunk("IDAT", packed));
    chunks.push_back(Chunk("IEND", {}));
    for (const auto& chunk : chunks)
        file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

// After each failure both buffers must be null, including one that was passed in, and the log must
// name the kind of fault. That separates files rejected by the signature check, by libpng and by
// the size limit.
TEST_F(EzPng, DamagedFilesFailCleanly)
{
    // Each damage to an RGBA image read as pixels and to a palette image read
    // as indices.
    for (bool palette : {false, true}) {
        SCOPED_TRACE(palette ? "palette image as indices" : "rgba image as pixels");
        const std::string good = mFolder.Path("good.png");
        ASSERT_TRUE(WritePng(good, palette ? PalettePng(100, 60, 8, true)
                                                     : Encode(100, 60, PNG_COLOR_TYPE_RGB_ALPHA, 8, Pattern)));
        const std::vector<uint8_t> bytes = fixtures::ReadFile(good);
        // The cuts below take up to 30 bytes from the end and 20 from the start, which only hits
        // the intended places in a file of some length.
        ASSERT_GT(bytes.size(), 100u);

        std::vector<uint8_t> badCrc = bytes;
        // The IEND chunk fills the last 12 bytes, so this byte belongs to the chunk before it,
        // whose CRC then no longer matches.
        badCrc[bytes.size() - 20] ^= 0x5a;
        std::vector<uint8_t> garbage(500);
        for (size_t i = 0; i < garbage.size(); ++i)
            garbage[i] = uint8_t(i * 37 + 11);
        std::vector<uint8_t> signatureThenGarbage(bytes.begin(), bytes.begin() + 8);
        signatureThenGarbage.insert(signatureThenGarbage.end(), garbage.begin(), garbage.end());

        struct Case {
            const char* name;
            std::vector<uint8_t> file;
            const char* log;
        };
        // Twenty bytes end inside IHDR, after the width and before the height. The 40000 by 1
        // image has few pixels, but its square buffer would need a side of 65536, so a limit on
        // the pixel count alone would let it through.
        const Case cases[] = {
            {"truncated in the image data", std::vector<uint8_t>(bytes.begin(), bytes.end() - 30), "libpng error"},
            {"truncated in the header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20), "libpng error"},
            {"signature only", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), "libpng error"},
            {"damaged image data", badCrc, "libpng error"},
            {"signature then garbage", signatureThenGarbage, "libpng error"},
            {"garbage", garbage, "Not a PNG file"},
            {"empty", {}, "Not a PNG file"},
            {"header claiming 100000 by 100000", ClaimingPng(100000, 100000, palette), "too large"},
            {"header claiming 40000 by 1", ClaimingPng(40000, 1, palette), "too large"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = mFolder.Path("damaged.png");
            fixtures::WriteFile(path, c.file);
            PngImage image;
            image.pixels = static_cast<unsigned char*>(malloc(64));  // freed by the reader on failure too
            Load(image, path, "", true, palette);
            EXPECT_FALSE(image.ok);
            EXPECT_EQ(nullptr, image.pixels);
            EXPECT_EQ(nullptr, image.palette);
            EXPECT_NE(std::string::npos, image.log.find(c.log)) << image.log;
        }
    }

    PngImage missing;
    Load(missing, mFolder.Path("nothing.png"));
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(std::string::npos, missing.log.find("Cannot open")) << missing.log;

    // Calls the reader directly, since Load needs a path to take c_str() from. All outputs but the
    // pixels are null, so the reader must refuse the path without writing to them.
    unsigned char* pixels = nullptr;
    EXPECT_FALSE(EzPngLoadImage(nullptr, &pixels, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                false));
    EXPECT_EQ(nullptr, pixels);
}

// An empty image still gets a side of 1. Past 1 << 30 the next power of two does not fit in an
// int, and the answer is 0.
TEST(ImageBufferSide, IsTheSmallestPowerOfTwoCoveringBothSides)
{
    const struct {
        int width, height, side;
    } cases[] = {
        {0, 0, 1}, {1, 1, 1}, {2, 1, 2}, {3, 3, 4}, {100, 60, 128}, {60, 100, 128},
        {64, 64, 64}, {65, 1, 128}, {1 << 30, 1, 1 << 30}, {(1 << 30) + 1, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.side, ImageBufferSide(c.width, c.height)) << c.width << " by " << c.height;
}

}  // namespace
