#ifndef GAME_LEVELLAYOUT_H
#define GAME_LEVELLAYOUT_H

// A level's layout: which stations it has and where its tables stand. This
// first form keeps the station flags (set by a test); reading layout files
// and building tables come with the layouts.
class TLevelLayout {
public:
    enum EStation { kDrink, kDessert, kMop, kHighChair, kPhone, kPodium, kSnack, kBench, kNumStations };

    TLevelLayout();

    bool HasDrinkStation() const { return mHas[kDrink]; }
    bool HasDessertStation() const { return mHas[kDessert]; }
    bool HasMopStation() const { return mHas[kMop]; }
    bool HasHighChairStation() const { return mHas[kHighChair]; }
    bool HasPhoneStation() const { return mHas[kPhone]; }
    bool HasPodiumStation() const { return mHas[kPodium]; }
    bool HasSnackStation() const { return mHas[kSnack]; }
    bool HasBench() const { return mHas[kBench]; }

    void SetStation(EStation station, bool on) { mHas[station] = on; }

private:
    bool mHas[kNumStations];
};

#endif
