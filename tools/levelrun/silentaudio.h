#ifndef LEVELRUN_SILENTAUDIO_H
#define LEVELRUN_SILENTAUDIO_H

#include "sound/audiobackend.h"

// An audio output that is never pulled: sounds start and stay started, no
// thread runs and nothing is heard.
class TSilentAudio : public TAudioBackend {
public:
    bool Open() override { return true; }
    int Rate() const override { return 44100; }
    void Start(TAudioMixer*) override {}
    void Close() override {}
};

#endif
