#ifndef QM_MANUALAUDIOBACKEND_H
#define QM_MANUALAUDIOBACKEND_H

// An audio backend without a device: frames are rendered only when the owner
// asks, so tests decide how much sound has played.

#include "sound/audiobackend.h"

#include <cstdint>
#include <vector>

class TManualAudioBackend : public TAudioBackend {
public:
    explicit TManualAudioBackend(int rate = 44100);

    bool Open() override;
    int Rate() const override { return mRate; }
    void Start(TAudioMixer* mixer) override { mMixer = mixer; }
    void Close() override { mMixer = nullptr; }

    // Renders frames now and returns them (stereo, interleaved); silence
    // when not started.
    std::vector<int16_t> Render(int frames);
    // Frames rendered so far.
    int64_t FramesRendered() const { return mFrames; }
    // Makes Open fail, like a machine without an audio device.
    void SetFailOpen(bool fail) { mFailOpen = fail; }

private:
    int mRate;
    TAudioMixer* mMixer;
    int64_t mFrames;
    bool mFailOpen;
};

#endif
