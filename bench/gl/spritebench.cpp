// Time per frame of N turned, alpha-blended 64 by 64 sprites on the GL
// display, 800 by 600: a soft disc with a bar, alpha 0.8, random positions
// over the whole frame, every sprite turning from frame to frame. A frame is
// BeginDraw (the clear), the sprites, EndDraw with the present and a
// glFinish, all inside the timing; warm-up frames are not counted.
//
// Variants: "draw" calls TTexture::DrawSprite once per sprite; "batch"
// hands the same quads straight to the display's sprite batch, the floor
// under the first.
//
//   SDL_VIDEODRIVER=offscreen qm_spritebench [--frames 300] [--warmup 30]
//                                            [--ns 100,300,1000,3000,10000]
//                                            [--variant draw|batch]
//
// Prints a line per case: RESULT n=... variant=... median_ms=... (and the
// mean, the fastest, the 95th percentile, the draw calls of a frame and the
// minor page faults per frame, which show memory going back to the kernel
// and coming again).

#include "base/color.h"
#include "gl/gldisplayhandler.h"
#include "gl/glspritebatch.h"
#include "gl/gltexturedata.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "gl/texture.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int kWidth = 800, kHeight = 600;

struct Sprite {
    float x, y, base, speed;
};

// A fixed sequence of numbers in [0, 1).
class Random {
public:
    float Next()
    {
        mSeed = mSeed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>((mSeed >> 40) & 0xFFFFFF) / 16777216.0f;
    }

private:
    unsigned long long mSeed = 12345;
};

std::vector<Sprite> Sprites(int n)
{
    Random random;
    std::vector<Sprite> out(n);
    for (Sprite& s : out) {
        s.x = random.Next() * kWidth;
        s.y = random.Next() * kHeight;
        s.base = random.Next() * 6.2831853f;
        s.speed = (random.Next() - 0.5f) * 4;
    }
    return out;
}

double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::shared_ptr<TTexture> MakeSprite()
{
    std::shared_ptr<TTexture> sprite = TTexture::Create(64, 64, true);
    unsigned char* pixels;
    int w, h, pitch;
    if (!sprite || !sprite->Lock(&pixels, &w, &h, &pitch))
        return nullptr;
    auto byte = [](float v) { return static_cast<unsigned char>(std::lround(std::min(1.0f, std::max(0.0f, v)) * 255)); };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = x - 31.5f, dy = y - 31.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::max(0.0f, std::min(1.0f, (31 - r) / 4));
            const float bar = std::fabs(dy) < 6 ? 1.0f : 0.0f;
            unsigned char* p = pixels + y * pitch + x * 4;
            p[0] = byte(1 - 0.6f * (y / 63.0f));
            p[1] = byte(0.5f + 0.5f * (x / 63.0f));
            p[2] = byte(0.3f + 0.7f * bar);
            p[3] = byte(a * 0.9f);
        }
    sprite->Unlock();
    return sprite;
}

void DrawOneByOne(TTexture* sprite, const std::vector<Sprite>& sprites, float t)
{
    for (const Sprite& s : sprites)
        sprite->DrawSprite(s.x, s.y, 0.8f, 1, s.base + s.speed * t, 0);
}

void DrawBatch(TGLTextureData* surface, const std::vector<Sprite>& sprites, float t)
{
    TGLDisplayHandler* display = TGLDisplayHandler::GetInstance();
    TGLSpriteBatch::TKey key;
    key.texture = surface->TextureName();
    key.blend = true;
    TGLSpriteBatch& batch = display->Sprites();
    const int w = display->DisplayWidth(), h = display->DisplayHeight();
    const float u1 = 64.0f / surface->SurfaceWidth(), v1 = 64.0f / surface->SurfaceHeight();
    const float us[4] = {0, u1, u1, 0}, vs[4] = {0, 0, v1, v1};
    const float xs[4] = {-32, 32, 32, -32}, ys[4] = {-32, -32, 32, 32};
    for (const Sprite& s : sprites) {
        const float angle = s.base + s.speed * t;
        const float c = std::cos(angle), sn = std::sin(angle);
        TGLSpriteBatch::TVertex v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = TGLSpriteBatch::TVertex{s.x + c * xs[k] - sn * ys[k], s.y + sn * xs[k] + c * ys[k], us[k], vs[k],
                                           1, 1, 1, 0.8f};
        batch.Add(key, v, w, h);
    }
}

// Minor page faults of the process so far (from /proc), or 0.
long MinorFaults()
{
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f)
        return 0;
    char line[1024];
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = '\0';
    // After the command name in parentheses: state, then fields 4 to 9.
    const char* p = std::strrchr(line, ')');
    long value = 0;
    for (int field = 3; p && field <= 10; ++field) {
        p = std::strchr(p + 1, ' ');
        if (p && field == 10)
            value = std::strtol(p + 1, nullptr, 10);
    }
    return value;
}

struct Stats {
    double mean, median, fastest, p95;
};

Stats Summary(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    double sum = 0;
    for (double v : t)
        sum += v;
    const size_t n = t.size();
    const double median = n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
    return Stats{sum / n, median, t[0], t[std::max<size_t>(1, n * 95 / 100) - 1]};
}

std::vector<int> ParseCounts(const char* text)
{
    std::vector<int> out;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p)
            break;
        if (v >= 0)
            out.push_back(static_cast<int>(v));
        p = *end == ',' ? end + 1 : end;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 300, warmup = 30;
    const char* only = nullptr;
    std::vector<int> counts = {100, 300, 1000, 3000, 10000};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames"))
            frames = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--warmup"))
            warmup = std::max(0, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--ns"))
            counts = ParseCounts(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--variant"))
            only = argv[i + 1];
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TPlatformData* data = new TPlatformData;
    TPlatform* platform = new TPlatform(data);
    platform->SetDisplayHandler(TGLDisplayHandler::GetInstance());
    platform->SetDisplay(kWidth, kHeight, false);
    TGLDisplayHandler* display = TGLDisplayHandler::GetInstance();
    if (!display->HasContext()) {
        std::fprintf(stderr, "no GL display\n");
        return 1;
    }
    std::shared_ptr<TTexture> sprite = MakeSprite();
    if (!sprite)
        return 1;
    TGLTextureData* surface = static_cast<TGLTextureData*>(sprite->GetData());

    for (int n : counts) {
        const std::vector<Sprite> sprites = Sprites(n);
        for (const char* variant : {"draw", "batch"}) {
            if (only && std::strcmp(only, variant))
                continue;
            const bool batch = variant[0] == 'b';
            std::vector<double> times;
            long calls = 0, faults = 0;
            for (int f = 1; f <= warmup + frames; ++f) {
                const float t = f / 60.0f;
                const long before = display->Sprites().DrawCalls();
                if (f == warmup + 1)
                    faults = MinorFaults();
                const double t0 = Now();
                platform->BeginDraw(false);
                platform->Begin2d();
                if (batch)
                    DrawBatch(surface, sprites, t);
                else
                    DrawOneByOne(sprite.get(), sprites, t);
                platform->End2d();
                platform->EndDraw(true);
                glFinish();
                const double t1 = Now();
                if (f > warmup)
                    times.push_back(t1 - t0);
                calls = display->Sprites().DrawCalls() - before;
            }
            faults = MinorFaults() - faults;
            const Stats s = Summary(times);
            std::printf("RESULT n=%d variant=%s frames=%d mean_ms=%.3f median_ms=%.3f min_ms=%.3f p95_ms=%.3f "
                        "drawcalls=%ld faults_per_frame=%.1f\n",
                        n, variant, frames, s.mean, s.median, s.fastest, s.p95, calls,
                        static_cast<double>(faults) / frames);
            std::fflush(stdout);
        }
    }
    sprite.reset();
    delete platform;
    return 0;
}
