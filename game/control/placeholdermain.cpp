// The game's start function until the game's own start-up exists: opens the
// display and pumps events until the quit record.
#include "base/event.h"
#include "platform/mainwindow.h"
#include "platform/platform.h"

#include <GL/gl.h>

void Main(TPlatform* platform, const char*)
{
    platform->SetDisplay(800, 600, false);
    TMainWindow* window = platform->GetMainWindow();
    if (window)
        window->SetSwapInterval(1);

    bool drawn = false;
    uint32_t lastFrame = 0;
    TEvent event;
    for (;;) {
        platform->GetEvent(&event);
        if (event.type == TEvent::kEventQuit)
            break;
        if (event.type != TEvent::kEventIdle || !window)
            continue;
        const uint32_t now = TPlatform::Timer();
        if (drawn && now - lastFrame < 16)
            continue;
        glClearColor(0.16f, 0.22f, 0.18f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        window->Swap();
        drawn = true;
        lastFrame = now;
    }
}
