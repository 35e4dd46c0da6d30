#ifndef LEVELRUN_FIXTURETABLE_H
#define LEVELRUN_FIXTURETABLE_H

#include "floor/table.h"

// A table of 2, 4 or 6 seats whose chairs and points are laid out around its
// place by fixed measures, for fixture levels (tables set up from the
// restaurants' art come with the layouts): chairs 35 px left and right of the
// middle, from the top-left seat down the left and up the right; the box
// takes the table and its chairs.
class TFixtureTable : public TTable {
public:
    // colours: one per seat (may be null).
    TFixtureTable(int number, int seats, eCustomerColors* colours, const TPoint& at);
    ~TFixtureTable() override {}
};

#endif
