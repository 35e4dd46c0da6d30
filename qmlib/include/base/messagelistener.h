#ifndef QM_MESSAGELISTENER_H
#define QM_MESSAGELISTENER_H

class TMessage;

// Offered every target-less message before any window; adopted (owned) by
// the window manager.
class TMessageListener {
public:
    virtual ~TMessageListener() {}
    // True when it consumed the message; the manager then deletes it.
    virtual bool OnMessage(TMessage* message) = 0;
};

#endif
