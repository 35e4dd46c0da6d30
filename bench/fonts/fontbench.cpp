// fontbench [--dump file.pgm]
//
// 1. Lays out and draws a paragraph of 500 characters in the built-in font
//    at 16, 24 and 40 pixels, to the screen path (runs counted, not shown)
//    and into a 32-bit pixel buffer; prints the time per frame.
//    With --gl (SDL_VIDEODRIVER=offscreen works), also on the GL display,
//    each frame ended with glFinish.
// 2. Fills one glyph at 16, 32 and 64 pixels with the rasteriser (cache
//    emptied before every fill) and renders the same glyph of DejaVu Sans
//    with FreeType (FT_Load_Glyph + FT_Render_Glyph, less FT_Load_Glyph).

#include "text/fontdata.h"
#include "gl/gldisplayhandler.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "text/mvecfont.h"
#include "text/qmminivecdraw.h"
#include "text/textgraphic.h"

#include <GL/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Microseconds on a clock that never steps back, so only the difference of two calls means
// anything.
double Now()
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Builds exactly 500 characters outside tags. One repetition has 140 of them, so three fit (420),
// a fourth would reach 560, and 80 letters x fill the rest. With 14 bytes of tags per repetition
// the string is 542 bytes long.
std::string Paragraph()
{
    const char* words = "The kitchen opens at dawn and <b>every table</b> waits for its guests; "
                        "<i>quick service</i> keeps the hearts full, and a chain of orders raises the tips. ";
    std::string text;
    while (true) {
        std::string next = text + words;
        // Count characters outside tags.
        int n = 0;
        bool tag = false;
        for (char c : next) {
            if (c == '<') tag = true;
            if (!tag) ++n;
            // Cleared after the count, so the closing bracket is left out like the rest of the
            // tag.
            if (c == '>') tag = false;
        }
        // The longer text is tested before it is kept, so a repetition is never cut inside a tag.
        if (n > 500)
            break;
        text = next;
    }
    while (true) {
        int n = 0;
        bool tag = false;
        for (char c : text) {
            if (c == '<') tag = true;
            if (!tag) ++n;
            if (c == '>') tag = false;
        }
        if (n >= 500)
            break;
        text += 'x';
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const char* dump = nullptr;
    bool gl = false;
    for (int i = 1; i < argc; ++i) {
        // Without a file name after it, --dump is passed over like an unknown argument.
        if (!std::strcmp(argv[i], "--dump") && i + 1 < argc)
            dump = argv[++i];
        else if (!std::strcmp(argv[i], "--gl"))
            gl = true;
    }
    TPlatform* platform = nullptr;
    if (gl) {
        platform = new TPlatform(new TPlatformData);
        platform->SetDisplayHandler(TGLDisplayHandler::GetInstance());
        platform->SetDisplay(800, 600, false);
        // Without a context the run goes on with the screen and pixel timings only.
        if (!TGLDisplayHandler::GetInstance()->HasContext()) {
            std::printf("no GL context\n");
            gl = false;
        }
    }
    TFontData fonts;
    TQmMiniVecDraw r;
    TQmMiniVecDraw::SetInstance(&r);
    long runs = 0;
    // The sink only adds one per run, so the screen timings hold next to no display cost.
    r.SetScreenSink([&runs](int, int, int, TColor32) { ++runs; });

    const std::string text = Paragraph();
    const int sizes[3] = {16, 24, 40};
    const int w = 780, h = 600;
    // Four bytes a pixel with no padding, 1,872,000 in all; DrawToPixels gets the matching row
    // length, w * 4 = 3120.
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4, 0);
    std::printf("paragraph of 500 characters, %zu bytes with tags\n", text.size());
    for (int size : sizes) {
        std::unique_ptr<TTextGraphic> g(
            TTextGraphic::Create(str(text.c_str()), w, h, 0, "", size, TColor(1, 1, 1, 1)));
        const TRect box(0, 0, w, h);
        // The first draw of this text is timed alone, to keep one-time work out of the averages.
        double t0 = Now();
        g->Draw(box, 1, 0, 1, nullptr);
        const double cold = Now() - t0;
        const int frames = 200;
        // Drops the runs of the first draw, so the division by 200 frames gives the runs of one
        // frame.
        runs = 0;
        t0 = Now();
        for (int i = 0; i < frames; ++i) {
            g->RenderText();
            g->Draw(box, 1, 0, 1, nullptr);
        }
        const double screen = (Now() - t0) / frames;
        const long runsPerFrame = runs / frames;
        // Layout alone, to be set against the figure before it: 300 us for both and 100 us here
        // would leave about 200 us for drawing.
        t0 = Now();
        for (int i = 0; i < frames; ++i)
            g->RenderText();
        const double layout = (Now() - t0) / frames;
        t0 = Now();
        for (int i = 0; i < frames; ++i)
            g->DrawToPixels(box, 1, 0, 1, pixels.data(), w, h, w * 4);
        const double texture = (Now() - t0) / frames;
        std::printf("size %2d: %d lines, first draw %.0f us; per frame: layout %.0f us, layout+draw (screen) %.0f us "
                    "(%ld runs), draw into pixels %.0f us\n",
                    size, g->GetLineCount(), cold, layout, screen, runsPerFrame, texture);
        if (gl) {
            // The counting sink has to come off for the text to reach the GL display; it is set
            // again below for the next size.
            r.SetScreenSink(nullptr);
            t0 = Now();
            const int glFrames = 50;
            for (int i = 0; i < glFrames; ++i) {
                platform->BeginDraw(false);
                platform->Begin2d();
                g->RenderText();
                g->Draw(box, 1, 0, 1, nullptr);
                platform->End2d();
                // Waits until GL has carried out the frame, so the time covers the drawing and not
                // just the queueing of commands.
                glFinish();
                platform->EndDraw(false);
            }
            const double withText = (Now() - t0) / glFrames;
            // The same calls without the text; taking this from the figure above leaves the cost
            // of the text.
            t0 = Now();
            for (int i = 0; i < glFrames; ++i) {
                platform->BeginDraw(false);
                platform->Begin2d();
                platform->End2d();
                glFinish();
                platform->EndDraw(false);
            }
            const double empty = (Now() - t0) / glFrames;
            std::printf("         on the GL display: %.0f us per frame, %.0f us of them for an empty frame\n", withText,
                        empty);
            r.SetScreenSink([&runs](int, int, int, TColor32) { ++runs; });
        }
        if (dump && size == 24) {
            FILE* f = std::fopen(dump, "wb");
            if (f) {
                std::fprintf(f, "P5 %d %d 255\n", w, h);
                // Steps over four bytes and writes the second as the grey value, one byte per
                // pixel as the P5 header promises.
                for (size_t i = 0; i < pixels.size(); i += 4)
                    std::fputc(pixels[i + 1], f);
                std::fclose(f);
            }
        }
    }

    FT_Library library;
    FT_Face face;
    // Both calls return nonzero on failure, and the face is opened only once the library is up. A
    // missing font still ends with 0, as the paragraph timings are already printed.
    if (FT_Init_FreeType(&library) || FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face)) {
        std::printf("no FreeType face\n");
        return 0;
    }
    TMvecFont* font = fonts.GetMvec(str("__DEFAULT"));
    const unsigned long code = '&';
    const int glyph = font->GetGlyphIndex(code);
    const FT_UInt ftGlyph = FT_Get_Char_Index(face, code);
    std::printf("glyph '&': rasteriser fill vs FreeType render (anti-aliased, unhinted)\n");
    for (int px : {16, 32, 64}) {
        // The rich text's scale for a line of px pixels; FreeType's em set
        // so that the cap height matches (DejaVu: 1493 of 2048 units).
        const float scale = font->GetLinePercent() * px * 4 / (font->GetAscent() + font->GetDescent());
        // The scale counts quarter pixels per font unit, hence the division by 4.
        const double capPixels = font->GetAscent() * scale / 4;
        // A cap height of 14.93 pixels, for example, gives an em of 20.48.
        const double em = capPixels * 2048 / 1493;
        r.mScaleX = r.mScaleY = scale;
        r.Start(100, 100, nullptr);
        r.SetColor(1, TColor(1, 1, 1, 1), 1);
        const int n = 20000;
        double t0 = Now();
        // The fill loop must empty the cache on each pass to fill the glyph anew, so emptying is
        // timed alone here and subtracted below.
        for (int i = 0; i < n; ++i)
            r.ClearCache();
        const double clear = (Now() - t0) / n;
        t0 = Now();
        for (int i = 0; i < n; ++i) {
            r.ClearCache();
            r.Draw(font->GetGlyphData(glyph), 0, 0);
        }
        const double ours = (Now() - t0) / n - clear;
        r.Stop();

        // The size is in 64ths of a point, and at 72 dpi a point is a pixel: an em of 20.48
        // becomes 1310. The width of 0 means the same as the height.
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(em * 64), 72, 72);
        t0 = Now();
        for (int i = 0; i < n; ++i)
            FT_Load_Glyph(face, ftGlyph, FT_LOAD_NO_HINTING);
        const double load = (Now() - t0) / n;
        t0 = Now();
        for (int i = 0; i < n; ++i) {
            // Rendering turns the loaded outline into a bitmap, so without a fresh load the next
            // pass would have nothing to render. The load time measured above is then taken off.
            FT_Load_Glyph(face, ftGlyph, FT_LOAD_NO_HINTING);
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        }
        const double both = (Now() - t0) / n;
        const double ft = both - load;
        // The FreeType time is a difference of two timings and can come out at zero or below, in
        // which case the ratio prints as 0. Otherwise 6 us against 3 us prints 2.00, the
        // rasteriser taking twice as long.
        std::printf("  %2d px (em %.1f): rasteriser %.2f us, FreeType render %.2f us (load %.2f us), ratio %.2f\n", px,
                    em, ours, ft, load, ft > 0 ? ours / ft : 0.0);
    }
    // The face belongs to the library, so it goes first.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // The rasteriser lives on this stack frame, so the shared pointer is cleared before it is
    // destroyed.
    TQmMiniVecDraw::SetInstance(nullptr);
    return 0;
}
