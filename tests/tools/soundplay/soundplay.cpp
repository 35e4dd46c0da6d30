// Plays a sound through the engine as the game does: the sound manager made
// by the platform, the completion reported by the event pump's idle step.
//   soundplay [file.ogg]
// Without a file it plays a generated half-second tone. Exits 0 once the
// sound has played to its end, 1 otherwise.

#include "base/event.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "sound/soundcallback.h"
#include "sound/soundmanager.h"

#include "qmlib/sound/oggtone.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string gFile;
int gResult = 1;

class TDone : public TSoundCallBack {
public:
    void OnComplete(std::shared_ptr<TSound>, int, std::shared_ptr<TSound>, int) override { mDone = true; }
    bool mDone = false;
};

void Start(TPlatform* platform, const char*)
{
    std::shared_ptr<TSound> sound = TSound::Get(gFile.c_str(), true, TSound::kSoundTypeEffects);
    if (!sound) {
        std::fprintf(stderr, "soundplay: cannot load %s\n", gFile.c_str());
        return;
    }
    TDone done;
    const int id = sound->Play(false);
    if (id < 0) {
        std::fprintf(stderr, "soundplay: no sound output\n");
        return;
    }
    sound->SetCompleteAction(id, &done, nullptr);

    const uint32_t start = TPlatform::Timer();
    const uint32_t limit = static_cast<uint32_t>(sound->GetDuration() * 1000.0) + 5000;
    TEvent event;
    while (!done.mDone && TPlatform::Timer() - start < limit) {
        platform->GetEvent(&event);
        if (event.type == TEvent::kEventQuit)
            break;
    }
    if (done.mDone) {
        std::printf("soundplay: played %s (%.2f s) in %u ms\n", gFile.c_str(), sound->GetDuration(),
                    static_cast<unsigned>(TPlatform::Timer() - start));
        gResult = 0;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        char full[PATH_MAX];
        gFile = realpath(argv[1], full) ? full : argv[1];
    } else {
        char pattern[] = "/tmp/soundplay_XXXXXX.ogg";
        const int fd = mkstemps(pattern, 4);
        if (fd < 0)
            return 1;
        const std::vector<unsigned char> tone = soundtest::EncodeTone(44100, 2, 22050);
        const bool written = write(fd, tone.data(), tone.size()) == static_cast<ssize_t>(tone.size());
        close(fd);
        if (!written)
            return 1;
        gFile = pattern;
    }

    TSoundManager::InstallPlatformHook();
    QuillmoreExec(argc, argv, Start, false);
    if (argc <= 1)
        std::remove(gFile.c_str());
    return gResult;
}
