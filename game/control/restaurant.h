#ifndef GAME_RESTAURANT_H
#define GAME_RESTAURANT_H

// A restaurant's scenery, decor and music. This first form keeps the flags
// the level flow reads and writes; scenery, decor pieces, the upgrade screen
// and the music come with the restaurants.
class TRestaurant {
public:
    TRestaurant();
    ~TRestaurant() {}
    TRestaurant(const TRestaurant&) = delete;
    TRestaurant& operator=(const TRestaurant&) = delete;

    void Initialize() {}
    void StartMusic() { ++mMusicStarts; mMusicPaused = false; }
    void PauseMusic(bool pause) { mMusicPaused = pause; }

    void SetExpertEarned(bool on) { mExpertEarned = on; }
    bool GetExpertEarned() const { return mExpertEarned; }
    // The decor slot the career upgrade screen works on.
    void SetDecorSlot(int slot) { mDecorSlot = slot; }
    int GetDecorSlot() const { return mDecorSlot; }
    // The tables' and chairs' decor level.
    int GetTableDecorLevel() const { return mChairUpgradeLevel; }
    void SetTableDecorLevel(int level) { mChairUpgradeLevel = level; }

    int GetMusicStarts() const { return mMusicStarts; }
    bool IsMusicPaused() const { return mMusicPaused; }

private:
    bool mExpertEarned;
    int mDecorSlot;
    int mChairUpgradeLevel;
    int mMusicStarts;
    bool mMusicPaused;
};

#endif
