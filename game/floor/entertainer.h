#ifndef GAME_ENTERTAINER_H
#define GAME_ENTERTAINER_H

class TXmlNode;

// The entertainer: hired by the phone or set up by the stereo upgrade. This
// first form keeps whether it plays and its level and note interval; the
// notes and drawing come with the staff.
class TEntertainer {
public:
    explicit TEntertainer(TXmlNode* globalConfig);
    ~TEntertainer() {}
    TEntertainer(const TEntertainer&) = delete;
    TEntertainer& operator=(const TEntertainer&) = delete;

    // Level start: off, level 2, the configured interval.
    void Reset();
    // The stereo upgrade: on for good at the level, with the note interval.
    void EnableEntertainer(int level, float interval);
    bool IsOn() const { return mOn; }
    bool IsPermanent() const { return mPermanent; }
    int GetLevel() const { return mLevel; }
    float GetNoteInterval() const { return mNoteInterval; }

private:
    bool mOn;
    bool mPermanent;
    int mLevel;
    float mNoteInterval;
    float mConfiguredInterval;
};

#endif
