#ifndef GAME_TUTORIAL_H
#define GAME_TUTORIAL_H

#include <utility>
#include <vector>

// The game events that drive and gate the tutorial.
enum eTutorialActions {
    eTutorialGroupJoined = 0,
    eTutorialGroupPickedUp = 1,
    eTutorialGroupSeated = 2,
    eTutorialReadyToOrder = 3,
    eTutorialTicketsDropped = 4,
    eTutorialFoodReady = 5,
    eTutorialFoodPickedUp = 6,
    eTutorialWantsCheck = 7,
    eTutorialDishesDropped = 8,
    eTutorialOrderTaken = 9,
    eTutorialFoodServed = 10,
    eTutorialCheckCollected = 11,
    eTutorialTableBussed = 12,
    eTutorialGroupLeft = 13,
    eTutorialTimed2 = 14,
    eTutorialTimed4 = 15,
    eTutorialUpgradeScreen = 16
};

// The tutorial of the first level of each mode. This first form keeps
// whether it runs and the action (and key) its current step waits for, and
// records the events reported to it; its step table, texts and drawing come
// with the tutorial.
class TTutorial {
public:
    TTutorial();
    ~TTutorial() {}
    TTutorial(const TTutorial&) = delete;
    TTutorial& operator=(const TTutorial&) = delete;

    bool IsActive() const { return mRunning; }
    void SetActive(bool on) { mRunning = on; }
    // Level start: back to the first step.
    void Reset();
    void AdvanceState(eTutorialActions action, int key);
    // True when not running; else only for the current step's action and key
    // (a step key of -1 takes any).
    bool AllowAction(eTutorialActions action, int key) const;

    // Whether a waiting group may be picked up, or dropped on the table.
    bool AllowCustomerPickup() const;
    bool AllowCustomerDropoff(int table) const;
    // A dragged group let go without being seated steps back.
    void RevertState(eTutorialActions action);
    void Update(float) {}

    // The step that waits, as a test or the step table sets it.
    void SetStep(eTutorialActions action, int key);
    // The events reported since the last Reset, in order.
    const std::vector<std::pair<int, int>>& GetEvents() const { return mEvents; }
    int GetReverts() const { return mReverts; }

private:
    bool mRunning;
    eTutorialActions mStepAction;
    int mStepKey;
    std::vector<std::pair<int, int>> mEvents;
    int mReverts;
};

#endif
