#ifndef GAME_PLAYTRACE_H
#define GAME_PLAYTRACE_H

// Where the floor reports what happens in play: arrivals, states, hearts,
// walk-outs, the heroine's visits and hands, sounds. Nothing is written while
// no sink is installed; the level runner installs one to write its trace.
//
//     TPlayTrace::Note("group %d state %d", id, state);
class TPlayTrace {
public:
    virtual ~TPlayTrace() {}
    // One event, without a line end.
    virtual void Event(const char* text) = 0;

    // The sink, or null to stop reporting; not owned.
    static void Install(TPlayTrace* sink);
    static TPlayTrace* Installed();
    static void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

#endif
