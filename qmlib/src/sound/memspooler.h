#ifndef QM_MEMSPOOLER_H
#define QM_MEMSPOOLER_H

// Reads the decoded samples of a sound. The sound's data is not owned and
// must outlive every read.

#include "sound/streamspooler.h"

class TSoundData;

class TMemSpooler : public TStreamSpooler {
public:
    explicit TMemSpooler(TSoundData* source);
    ~TMemSpooler() override;

    bool StreamToBuffer(int len, void* dst, unsigned int* written, bool loop) override;
    // Position = seconds x rate x channels x 2 bytes, in single precision,
    // truncated and kept inside the source.
    void SetPosition(float seconds) override;
    int GetSize() const override;
    // Deletes the spooler.
    void Destroy() override;
    void Reset() override {}

    int Position() const { return mPosition; }

private:
    TSoundData* mSource;
    int mPosition;
};

#endif
