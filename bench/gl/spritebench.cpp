// Time per frame of N turned, alpha-blended 64 by 64 sprites drawn one by
// one through TTexture::DrawSprite, beside the same quads drawn as one
// batch. Each frame ends with glFinish inside the timed region.
//
//   SDL_VIDEODRIVER=offscreen qm_spritebench [frames]

#include "base/color.h"
#include "gl/gldisplayhandler.h"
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
#include <vector>

namespace {

struct Sprite {
    float x, y, angle;
};

std::vector<Sprite> Sprites(int n)
{
    std::vector<Sprite> out(n);
    unsigned seed = 12345;
    for (Sprite& s : out) {
        seed = seed * 1103515245u + 12345u;
        s.x = 32 + (seed >> 8) % 736;
        seed = seed * 1103515245u + 12345u;
        s.y = 32 + (seed >> 8) % 536;
        seed = seed * 1103515245u + 12345u;
        s.angle = ((seed >> 8) % 628) / 100.0f;
    }
    return out;
}

double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void OneByOne(TPlatform* platform, TTexture* sprite, const std::vector<Sprite>& sprites)
{
    platform->BeginDraw(false);
    platform->Begin2d();
    for (const Sprite& s : sprites)
        sprite->DrawSprite(s.x, s.y, 0.5f, 1, s.angle, 0);
    platform->End2d();
    glFinish();
    platform->EndDraw(false);
}

void Batched(TPlatform* platform, TGLTextureData* surface, const std::vector<Sprite>& sprites,
             std::vector<TGLTextureData::TGLVertextTCNV>* quads)
{
    platform->BeginDraw(false);
    platform->Begin2d();
    TGLDisplayHandler* display = TGLDisplayHandler::GetInstance();
    quads->resize(sprites.size() * 4);
    const float u = 64.0f / surface->SurfaceWidth(), v = 64.0f / surface->SurfaceHeight();
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& s = sprites[i];
        TGLTextureData::TGLVertextTCNV* q = &(*quads)[i * 4];
        TGLTextureData::CreateVertsFromRect(s.x - 32, s.y - 32, s.x + 32, s.y + 32, 0.5f, 1, 0, 0, u, v,
                                            TColor(1, 1, 1, 1), nullptr, q);
        const float c = std::cos(s.angle), sn = std::sin(s.angle);
        for (int k = 0; k < 4; ++k) {
            const float dx = q[k].x - s.x, dy = q[k].y - s.y;
            q[k].x = s.x + c * dx - sn * dy;
            q[k].y = s.y + sn * dx + c * dy;
        }
    }
    display->PushYFlip();
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, surface->TextureName());
    glInterleavedArrays(GL_T2F_C4F_N3F_V3F, 0, quads->data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads->size()));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    display->PopYFlip();
    platform->End2d();
    glFinish();
    platform->EndDraw(false);
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TPlatformData* data = new TPlatformData;
    TPlatform* platform = new TPlatform(data);
    platform->SetDisplayHandler(TGLDisplayHandler::GetInstance());
    platform->SetDisplay(800, 600, false);
    if (!TGLDisplayHandler::GetInstance()->HasContext()) {
        std::fprintf(stderr, "no GL display\n");
        return 1;
    }
    std::shared_ptr<TTexture> sprite = TTexture::Create(64, 64, true);
    unsigned char* pixels;
    int w, h, pitch;
    if (!sprite || !sprite->Lock(&pixels, &w, &h, &pitch))
        return 1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            unsigned char* p = pixels + y * pitch + x * 4;
            p[0] = static_cast<unsigned char>(x * 4);
            p[1] = static_cast<unsigned char>(y * 4);
            p[2] = 200;
            p[3] = (x + y) % 16 < 8 ? 255 : 96;
        }
    sprite->Unlock();
    TGLTextureData* surface = static_cast<TGLTextureData*>(sprite->GetData());
    std::vector<TGLTextureData::TGLVertextTCNV> quads;

    std::printf("%-8s %16s %16s\n", "sprites", "DrawSprite ms", "one batch ms");
    for (int n : {100, 1000, 10000}) {
        const std::vector<Sprite> sprites = Sprites(n);
        OneByOne(platform, sprite.get(), sprites);  // warm-up
        Batched(platform, surface, sprites, &quads);
        double t0 = Now();
        for (int f = 0; f < frames; ++f)
            OneByOne(platform, sprite.get(), sprites);
        const double single = (Now() - t0) / frames;
        t0 = Now();
        for (int f = 0; f < frames; ++f)
            Batched(platform, surface, sprites, &quads);
        const double batch = (Now() - t0) / frames;
        std::printf("%-8d %16.3f %16.3f\n", n, single, batch);
    }
    sprite.reset();
    delete platform;
    return 0;
}
