#ifndef GAME_TABLE_H
#define GAME_TABLE_H

#include "floor/eatingstation.h"

#include "base/str.h"

// A table of 2, 4 or 6 seats. This first form is the eating station without
// its art: its set-up from the restaurant's art and its drawing come with
// the tables.
class TTable : public TEatingStation {
public:
    TTable(str folder, int tableNumber, int seats, eCustomerColors* colours, const TPoint& position);
    ~TTable() override;
};

#endif
