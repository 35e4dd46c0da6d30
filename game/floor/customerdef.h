#ifndef GAME_CUSTOMERDEF_H
#define GAME_CUSTOMERDEF_H

// One customer type's tuning record, built from an entry of the customer
// configuration and copied into every group of that type. Times of the state
// entries and the minimum state time are milliseconds; the group turns them
// into seconds when it uses them.
struct TCustomerDef {
    enum { kNameSize = 128, kMembers = 6, kStates = 12 };

    // One state of a group: a state with patience waits for service (happy
    // and mad times), the others last their duration.
    struct TStateEntry {
        bool hasPatience;
        float happyTime;
        float madTime;
        float duration;
    };

    // The default pacing; no figures.
    TCustomerDef();

    // Sets every state entry to 0 with its fixed patience flag, and the
    // minimum state time to 1000.
    void ClearStates();
    // Sets the group's figure and every member's (cut to 127 characters).
    void SetGraphic(const char* name);
    void SetMemberGraphic(int member, const char* name);

    char graphicName[kNameSize];
    char memberGraphicName[kMembers][kNameSize];
    float timeMood;
    float colorMood;
    float baseTip;
    float moodTip;
    float minStateTime;
    float spillChance;
    float spillTimer;
    int dessertMood;
    float noiseRate;
    float noiseRangeX;
    float noiseRangeY;
    int noiseMood;
    int noiseEffect;
    TStateEntry states[kStates];
};

#endif
