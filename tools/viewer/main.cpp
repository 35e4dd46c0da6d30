// Shows the engine's test picture in a window: a fill, a sprite loaded from
// a PNG file, and the sprite turned. Closes on the window's close button or
// Ctrl-C.
//
//   qm_viewer [--fullscreen] [--frames N]

#include "testpicture.h"

#include "debug.h"
#include "event.h"
#include "platform.h"
#include "texture.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

bool gFullscreen = false;
int gFrames = -1;  // run until closed

void Show(TPlatform* platform, const char*)
{
    platform->SetWindowTitle("qmlib viewer");
    platform->SetDisplay(800, 600, gFullscreen);

    char folder[] = "/tmp/qmviewerXXXXXX";
    if (!mkdtemp(folder)) {
        WriteDbg("No scratch folder for the sprite");
        return;
    }
    const std::string path = std::string(folder) + "/sprite.png";
    std::shared_ptr<TTexture> sprite;
    if (viewer::WriteSpritePng(path))
        sprite = TTexture::Get(str(path.c_str()), 0);
    if (!sprite)
        WriteDbg("The sprite did not load");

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
                platform->End2d();
            }
            platform->EndDraw(true);
            ++frame;
        }
    }
    sprite.reset();
    unlink(path.c_str());
    rmdir(folder);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--fullscreen"))
            gFullscreen = true;
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            gFrames = std::atoi(argv[++i]);
    }
    QuillmoreExec(argc, argv, Show, false);
    return 0;
}
