// The glyph rasteriser on the GL display: a glyph drawn to the screen and
// the same glyph drawn into a locked texture give the same pixels.

#include "qmlib/gl/glfixture.h"

#include "text/fontdata.h"
#include "text/mvecfont.h"
#include "text/qmminivecdraw.h"
#include "gl/texture.h"

using gltest::GLTest;

TEST_F(GLTest, GlyphOnTheScreenMatchesTheGlyphInATexture)
{
    TFontData fonts;
    TMvecFont* font = fonts.GetMvec(str("__DEFAULT"));
    const int glyph = font->GetGlyphIndex('&');
    ASSERT_GE(glyph, 0);
    TQmMiniVecDraw r;
    r.mScaleX = r.mScaleY = 0.5f; // about 27 pixels high
    const TColor white(1, 1, 1, 1), black(0, 0, 0, 1);
    const int size = 64;

    // Screen: black square, the glyph at (100, 100) + (8, 52) pixels.
    Begin();
    Fill(100, 100, 100 + size, 100 + size, black);
    r.Start(100, 100, nullptr);
    r.SetColor(1, white, 1);
    r.Draw(font->GetGlyphData(glyph), 8 * 4 + 1, 52 * 4 + 2);
    r.Stop();
    std::vector<uint32_t> screen;
    ASSERT_TRUE(mDisplay->ReadPixels(TRect(100, 100, 100 + size, 100 + size), &screen));
    End();

    // Texture: opaque black, the same glyph blended in at the same phase.
    std::shared_ptr<TTexture> texture = TTexture::Create(size, size, true);
    ASSERT_TRUE(texture);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0, pitch = 0;
    ASSERT_TRUE(texture->Lock(&pixels, &w, &h, &pitch));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = pixels + y * pitch + x * 4;
            p[0] = p[1] = p[2] = 0;
            p[3] = 255;
        }
    texture->Unlock();
    r.Start(0, 0, texture);
    r.SetColor(1, white, 1);
    r.Draw(font->GetGlyphData(glyph), 8 * 4 + 1, 52 * 4 + 2);
    r.Stop();
    EXPECT_EQ(r.GetFillCount(), 1); // the second draw replayed the runs

    ASSERT_TRUE(texture->Lock(&pixels, &w, &h, &pitch));
    int inked = 0, differ = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const unsigned char* p = pixels + y * pitch + x * 4;
            const uint32_t tex = gltest::Argb(p[2], p[1], p[0]);
            const uint32_t scr = screen[y * size + x];
            inked += (tex & 0xFF) != 0;
            if (!gltest::Near(scr, tex, 2))
                ++differ;
        }
    texture->Unlock();
    EXPECT_GT(inked, 80);
    EXPECT_EQ(differ, 0);
}
