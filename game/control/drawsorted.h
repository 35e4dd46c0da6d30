#ifndef GAME_DRAWSORTED_H
#define GAME_DRAWSORTED_H

class TBar;
class TBusBoy;
class TDrinkServer;
class THostess;
class TPodium;
class TTable;
class TZel;

// One record of the per-frame display list: a sort value and exactly one of
// the floor objects drawn in depth order.
struct TDrawSorted {
    int sortValue = 0;
    int shadow = 0;  // 1 for the heroine's shadow
    TZel* zel = nullptr;
    TBusBoy* busBoy = nullptr;
    TDrinkServer* drinkServer = nullptr;
    THostess* hostess = nullptr;
    TTable* table = nullptr;
    TBar* bar = nullptr;
    TPodium* podium = nullptr;
};

#endif
