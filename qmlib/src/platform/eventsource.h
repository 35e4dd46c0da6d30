#ifndef QM_EVENTSOURCE_H
#define QM_EVENTSOURCE_H

#include "platform/rawevent.h"

// Where the event pump takes platform events from.
class TEventSource {
public:
    enum EWait { kWaitEvent, kWaitTimeout, kWaitFailed };
    virtual ~TEventSource() {}
    // Waits up to the time for the next event.
    virtual EWait Wait(TRawEvent* out, int timeoutMs) = 0;
};

// The system's event queue.
TEventSource* NewSystemEventSource();

#endif
