/*
 * Plays the mixer's output through an SDL audio device and converts sample rates with SDL audio
 * streams. Open gets the device, still paused; Start hands over the mixer and lets it run; from
 * then on SDL calls Fill on its own thread for each block. Output is 16-bit stereo throughout, so
 * a frame is 4 bytes.
 */
#include "sound/audiobackend.h"

#include "sound/audiomixer.h"
#include "base/debug.h"

#include <SDL.h>

#include <cstring>

namespace {

class TSdlAudioBackend : public TAudioBackend {
public:
    TSdlAudioBackend() : mDevice(0), mRate(0), mMixer(nullptr), mSubsystem(false) {}
    ~TSdlAudioBackend() override { Close(); }

    bool Open() override
    {
        if (mDevice)
            return true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            WriteDbg("Sound: no audio (%s)", SDL_GetError());
            return false;
        }
        // Notes that this object holds one reference to the audio subsystem, so Close gives it
        // back exactly once.
        mSubsystem = true;
        SDL_AudioSpec want;
        SDL_zero(want);
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &TSdlAudioBackend::Fill;
        want.userdata = this;
        SDL_AudioSpec have;
        // Only the rate may differ from the request; SDL converts format and channels itself. A
        // device running at 48000 Hz makes Rate return 48000, not 44100.
        mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (!mDevice) {
            WriteDbg("Sound: cannot open the audio device (%s)", SDL_GetError());
            Close();
            return false;
        }
        mRate = have.freq;
        return true;
    }

    int Rate() const override { return mRate; }

    // Does nothing if Open failed. The mixer is not owned and must live until Close, as Fill keeps
    // using it.
    void Start(TAudioMixer* mixer) override
    {
        if (!mDevice)
            return;
        // The lock keeps Fill from running while the pointer changes.
        SDL_LockAudioDevice(mDevice);
        mMixer = mixer;
        SDL_UnlockAudioDevice(mDevice);
        SDL_PauseAudioDevice(mDevice, 0);
    }

    // May be called repeatedly and after a failed Open. The device is closed before the mixer is
    // dropped, so no callback sees the pointer change.
    void Close() override
    {
        if (mDevice) {
            // Waits for a running callback; none follows.
            SDL_CloseAudioDevice(mDevice);
            mDevice = 0;
        }
        mMixer = nullptr;
        if (mSubsystem) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            mSubsystem = false;
        }
    }

private:
    static void SDLCALL Fill(void* userdata, Uint8* stream, int len)
    {
        TSdlAudioBackend* self = static_cast<TSdlAudioBackend*>(userdata);
        // 1024 stereo frames arrive as 4096 bytes. Without a mixer the block is zeroed, which is
        // silence for signed samples.
        const int frames = len / 4;
        if (self->mMixer && frames > 0)
            self->mMixer->Render(reinterpret_cast<int16_t*>(stream), frames);
        else
            std::memset(stream, 0, static_cast<size_t>(len));
    }

    SDL_AudioDeviceID mDevice;
    int mRate;
    TAudioMixer* mMixer;
    bool mSubsystem;
};

// Owns its stream. Input has mChannels channels, output is always stereo, so the two sides count
// bytes differently.
class TSdlRateConverter : public TRateConverter {
public:
    TSdlRateConverter(SDL_AudioStream* stream, int channels) : mStream(stream), mChannels(channels) {}
    ~TSdlRateConverter() override { SDL_FreeAudioStream(mStream); }

    bool Put(const int16_t* frames, int count) override
    {
        // 100 mono frames are 200 bytes, 100 stereo frames 400. An empty block counts as success.
        return count <= 0 ||
               SDL_AudioStreamPut(mStream, frames, count * mChannels * static_cast<int>(sizeof(int16_t))) == 0;
    }
    void Flush() override { SDL_AudioStreamFlush(mStream); }
    int Available() override { return SDL_AudioStreamAvailable(mStream) / 4; }
    int Get(int16_t* out, int count) override
    {
        const int bytes = SDL_AudioStreamGet(mStream, out, count * 4);
        // An SDL error gives a negative count and is reported as no frames.
        return bytes > 0 ? bytes / 4 : 0;
    }
    void Clear() override { SDL_AudioStreamClear(mStream); }

private:
    SDL_AudioStream* mStream;
    int mChannels;
};

} // namespace

TAudioBackend* NewSdlAudioBackend()
{
    return new TSdlAudioBackend;
}

// Returns null for rates that are not positive, for anything but mono or stereo, and when SDL
// cannot make the stream.
TRateConverter* NewRateConverter(int rate, int channels, int outRate)
{
    if (rate <= 0 || outRate <= 0 || (channels != 1 && channels != 2))
        return nullptr;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, 2, outRate);
    if (!stream) {
        WriteDbg("Sound: cannot convert %d Hz to %d Hz (%s)", rate, outRate, SDL_GetError());
        return nullptr;
    }
    return new TSdlRateConverter(stream, channels);
}
