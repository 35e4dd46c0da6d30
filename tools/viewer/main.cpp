// Shows the engine's test picture in a window: a fill, a sprite loaded from
// a PNG file, the sprite turned, two lines of rich text, and a customer from
// the asset tree playing an animation; a button sound plays once at the start.
// Closes on the window's close button or Ctrl-C.
//
//   qm_viewer [--fullscreen] [--frames N] [--shot picture.png]
//
// --shot writes a shown frame to a PNG file: the last of --frames N, else the first.

#include "testpicture.h"

#include "common/scratchfolder.h"

#include "anim/animation.h"
#include "sound/sound.h"
#include "base/debug.h"
#include "base/event.h"
#include "gl/gldisplayhandler.h"
#include "base/rect.h"
#include "platform/platform.h"
#include "gl/texture.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

bool gFullscreen = false;
int gFrames = -1;  // run until closed
const char* gShot = nullptr;

bool WriteShot(const char* path)
{
    std::vector<uint32_t> pixels;
    if (!TGLDisplayHandler::GetInstance()->ReadPixels(TRect(0, 0, 800, 600), &pixels,
                                                      TGLDisplayHandler::kFrameShown))
        return false;
    TPngSpec spec;
    spec.width = 800;
    spec.height = 600;
    spec.rows.reserve(pixels.size() * 3);
    for (uint32_t p : pixels) {
        spec.rows.push_back(static_cast<unsigned char>(p >> 16));
        spec.rows.push_back(static_cast<unsigned char>(p >> 8));
        spec.rows.push_back(static_cast<unsigned char>(p));
    }
    return WritePng(path, spec);
}

void Show(TPlatform* platform, const char*)
{
    platform->SetWindowTitle("qmlib viewer");
    platform->SetDisplay(800, 600, gFullscreen);

    std::unique_ptr<TScratchFolder> folder;
    try {
        folder.reset(new TScratchFolder("qmviewer"));
    } catch (const std::exception& e) {
        WriteDbg("No scratch folder for the sprite: %s", e.what());
        return;
    }
    const std::string path = folder->Path("sprite.png");
    std::shared_ptr<TTexture> sprite;
    if (viewer::WriteSpritePng(path))
        sprite = TTexture::Get(str(path.c_str()), 0);
    if (!sprite)
        WriteDbg("The sprite did not load");

    // A customer reading the menu, from the bundled assets.
    TAnimation customer;
    if (customer.Init("customers/old_male/anim.anm", "anim.png?palettized", ""))
        customer.Play("ReadMenu");
    else
        WriteDbg("The customer animation did not load");

    std::shared_ptr<TSound> click = TSound::Get("audio/sfx/button_click.ogg", true, 1000);
    if (!click || click->Play(false) < 0)
        WriteDbg("The sound did not play");

    TEvent e;
    for (int frame = 0; gFrames < 0 || frame < gFrames;) {
        platform->GetEvent(&e);
        if (e.type == TEvent::kEventQuit)
            break;
        if (e.type != TEvent::kEventIdle)
            continue;
        if (platform->BeginDraw(false)) {
            if (platform->Begin2d()) {
                viewer::DrawTestPicture(platform, sprite);
                customer.Draw(150, 400, 1, 1, 0, 0);
                platform->End2d();
            }
            platform->EndDraw(true);
            if (gShot && frame == (gFrames > 0 ? gFrames - 1 : 0) && !WriteShot(gShot))
                WriteDbg("Cannot write %s", gShot);
            ++frame;
        }
    }
    sprite.reset();
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--fullscreen"))
            gFullscreen = true;
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            gFrames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--shot") && i + 1 < argc)
            gShot = argv[++i];
    }
    QuillmoreExec(argc, argv, Show, false);
    return 0;
}
