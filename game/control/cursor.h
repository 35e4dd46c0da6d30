#ifndef GAME_CURSOR_H
#define GAME_CURSOR_H

// The game's mouse cursor: what a click would do. This first form keeps the
// state and counts the presses shown; its images come with the cursor.
class TCursor {
public:
    enum eCursorState { kArrow = 0, kOpenHand = 1, kGrab = 2, kPoint = 3, kClick = 4 };

    // The one cursor.
    static TCursor* GetInstance();

    void SetState(int state) { mState = state; }
    int GetState() const { return mState; }
    // The pressed pointing hand while the button is down.
    void Click() { ++mClicks; }
    int GetClicks() const { return mClicks; }

private:
    TCursor() : mState(kArrow), mClicks(0) {}

    int mState;
    int mClicks;
};

#endif
