#ifndef GAME_UPGRADES_H
#define GAME_UPGRADES_H

// The endless upgrades' catalogue. This first form has an empty catalogue,
// so no upgrade is available unless a test says so; the catalogue file and
// taking upgrades come with the upgrades.
class TUpgrades {
public:
    TUpgrades() : mAvailable(false), mResets(0) {}
    ~TUpgrades() {}
    TUpgrades(const TUpgrades&) = delete;
    TUpgrades& operator=(const TUpgrades&) = delete;

    bool UpgradeAvailable() const { return mAvailable; }
    // A replayed level takes every upgrade back.
    void Reset() { ++mResets; }

    void SetAvailable(bool on) { mAvailable = on; }
    int GetResets() const { return mResets; }

private:
    bool mAvailable;
    int mResets;
};

#endif
