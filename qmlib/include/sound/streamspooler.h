#ifndef QM_STREAMSPOOLER_H
#define QM_STREAMSPOOLER_H

// A source of samples for a sound stream.
class TStreamSpooler {
public:
    virtual ~TStreamSpooler() {}
    // Fills len bytes at dst from the read position (zeros where the source
    // has nothing); written gets the bytes copied. False when the source ran
    // out and loop is not set.
    virtual bool StreamToBuffer(int len, void* dst, unsigned int* written, bool loop) = 0;
    // Moves the read position to a time in seconds.
    virtual void SetPosition(float seconds) = 0;
    // Bytes the source holds in all.
    virtual int GetSize() const = 0;
    // Releases the spooler; the base does nothing.
    virtual void Destroy() {}
    // Rewinds; the base does nothing.
    virtual void Reset() {}
};

#endif
