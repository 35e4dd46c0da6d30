#ifndef QM_AUDIOBACKEND_H
#define QM_AUDIOBACKEND_H

// Where the mixer's output goes: the SDL audio device for play, or a manual
// backend in tests. Output is always 16-bit signed stereo, interleaved, at the
// backend's rate.

#include <cstdint>

class TAudioMixer;

class TAudioBackend {
public:
    virtual ~TAudioBackend() {}
    // Opens the output; Rate() is valid afterwards. False when there is none.
    virtual bool Open() = 0;
    // Frames per second of the opened output.
    virtual int Rate() const = 0;
    // Starts pulling frames from the mixer (which must outlive Close).
    virtual void Start(TAudioMixer* mixer) = 0;
    // Stops pulling: once this returns the mixer is not called again.
    virtual void Close() = 0;
};

// Converts one voice's frames (16-bit, 1 or 2 channels) to 16-bit stereo at
// another rate. Used by the mixer only, under its lock.
class TRateConverter {
public:
    virtual ~TRateConverter() {}
    // Source frames in; false on failure.
    virtual bool Put(const int16_t* frames, int count) = 0;
    // No more input: what is still held back becomes available.
    virtual void Flush() = 0;
    // Output frames ready to be taken.
    virtual int Available() = 0;
    // Takes up to count output frames; returns how many.
    virtual int Get(int16_t* out, int count) = 0;
    // Drops everything held.
    virtual void Clear() = 0;
};

// The SDL audio device (16-bit stereo, 44100 Hz asked for).
TAudioBackend* NewSdlAudioBackend();
// A converter from (rate, channels) to stereo at outRate; null on failure.
TRateConverter* NewRateConverter(int rate, int channels, int outRate);

#endif
