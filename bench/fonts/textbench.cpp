// Time per frame of a paragraph of 500 characters in the built-in font on
// the GL display, 800 by 600, wrapped at 780 pixels, at 16, 24 and 40
// pixels: BeginDraw (the clear), the text, EndDraw with the present and a
// glFinish, all inside the timing; warm-up frames are not counted.
//
// Variants per size: "static" draws the same text every frame; "changing"
// changes one letter every frame (the cost of drawing the text anew);
// "runs" draws the same text without its kept picture, as runs every frame;
// "tagged" is the paragraph with bold and italic words; "empty" is a frame
// without text, taken between the others.
//
//   SDL_VIDEODRIVER=offscreen qm_textbench [--frames 100] [--warmup 20]
//                                          [--variant static|changing|runs|tagged]
//
// Prints a line per case: TEXT size=... variant=... lines=... median_us=...
// min_us=...

#include "text/fontdata.h"
#include "gl/gldisplayhandler.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "text/qmminivecdraw.h"
#include "text/textgraphic.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

double Now()
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The words repeated while they fit in 500 characters, then filled up.
std::string Paragraph(const char* words)
{
    std::string text;
    auto visible = [](const std::string& s) {
        int n = 0;
        bool tag = false;
        for (char c : s) {
            if (c == '<')
                tag = true;
            if (!tag)
                ++n;
            if (c == '>')
                tag = false;
        }
        return n;
    };
    while (visible(text + words) <= 500)
        text += words;
    while (visible(text) < 500)
        text += 'x';
    return text;
}

double Median(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    const size_t n = t.size();
    return n == 0 ? 0 : n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 100, warmup = 20;
    const char* only = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames"))
            frames = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--warmup"))
            warmup = std::max(0, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--variant"))
            only = argv[i + 1];
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TPlatform* platform = new TPlatform(new TPlatformData);
    platform->SetDisplayHandler(TGLDisplayHandler::GetInstance());
    platform->SetDisplay(800, 600, false);
    if (!TGLDisplayHandler::GetInstance()->HasContext()) {
        std::fprintf(stderr, "no GL display\n");
        return 1;
    }
    TFontData fonts;
    TQmMiniVecDraw rasteriser;
    TQmMiniVecDraw::SetInstance(&rasteriser);

    const std::string plain = Paragraph("The kitchen opens at dawn and every table waits for its guests; quick "
                                        "service keeps the hearts full, and a chain of orders raises the tips. ");
    const std::string tagged = Paragraph("The kitchen opens at dawn and <b>every table</b> waits for its guests; "
                                         "<i>quick service</i> keeps the hearts full, and a chain of orders raises "
                                         "the tips. ");
    const TRect box(0, 0, 780, 600);

    auto frame = [platform](const std::function<void()>& draw) {
        const double t0 = Now();
        platform->BeginDraw(false);
        platform->Begin2d();
        if (draw)
            draw();
        platform->End2d();
        platform->EndDraw(true);
        glFinish();
        return Now() - t0;
    };

    for (int size : {16, 24, 40}) {
        std::vector<double> empty;
        const char* variants[] = {"static", "changing", "runs", "tagged"};
        for (const char* variant : variants) {
            if (only && std::strcmp(only, variant))
                continue;
            const bool isTagged = !std::strcmp(variant, "tagged");
            std::unique_ptr<TTextGraphic> g(TTextGraphic::Create(str((isTagged ? tagged : plain).c_str()), 780, 600,
                                                                 0, "", size, TColor(1, 1, 1, 1)));
            if (!std::strcmp(variant, "runs"))
                g->SetKeepPicture(false);
            std::string text = plain;
            int n = 0;
            auto draw = [&] {
                if (!std::strcmp(variant, "changing")) {
                    text[250] = static_cast<char>('a' + n++ % 26);
                    g->SetText(str(text.c_str()));
                }
                g->Draw(box, 1, 0, 1, nullptr);
            };
            std::vector<double> times;
            for (int f = 0; f < warmup + frames; ++f) {
                const double t = frame(draw);
                const double e = frame(nullptr);
                if (f >= warmup) {
                    times.push_back(t);
                    empty.push_back(e);
                }
            }
            std::printf("TEXT size=%d variant=%s chars=%zu lines=%d median_us=%.0f min_us=%.0f\n", size, variant,
                        (isTagged ? tagged : plain).size(), g->GetLineCount(), Median(times),
                        *std::min_element(times.begin(), times.end()));
            std::fflush(stdout);
        }
        std::printf("TEXT size=%d variant=empty median_us=%.0f min_us=%.0f\n", size, Median(empty),
                    *std::min_element(empty.begin(), empty.end()));
        std::fflush(stdout);
    }
    TQmMiniVecDraw::SetInstance(nullptr);
    delete platform;
    return 0;
}
