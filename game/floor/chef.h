#ifndef GAME_CHEF_H
#define GAME_CHEF_H

// The chef at the stove. This first form is only his place in the game data;
// his animation and drawing come with the staff.
class TChef {
public:
    TChef() {}
    ~TChef() {}
    TChef(const TChef&) = delete;
    TChef& operator=(const TChef&) = delete;
};

#endif
