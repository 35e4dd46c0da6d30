#ifndef GAME_HOSTESS_H
#define GAME_HOSTESS_H

class TPodium;

// The hostess hired by the phone to speak at the podium. This first form
// keeps whether she is on duty; her speech and drawing come with the staff.
class THostess {
public:
    explicit THostess(TPodium* podium);
    ~THostess() {}
    THostess(const THostess&) = delete;
    THostess& operator=(const THostess&) = delete;

    // Level start: off duty.
    void Reset() { mActive = false; }
    bool IsActive() const { return mActive; }

private:
    TPodium* mPodium;
    bool mActive;
};

#endif
