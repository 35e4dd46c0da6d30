#ifndef QM_STREAMNOTIFY_H
#define QM_STREAMNOTIFY_H

class TSoundStream;

// Told by a sound stream, once, that it has ended or is being destroyed.
class TStreamNotify {
public:
    virtual ~TStreamNotify() {}
    virtual void StreamFinished(TSoundStream* stream) = 0;
};

#endif
