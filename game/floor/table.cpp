/*
 * Builds a table by passing number, seats and position to its base.
 */
#include "floor/table.h"

TTable::TTable(str, int tableNumber, int seats, eCustomerColors*, const TPoint& position)
    : TEatingStation(tableNumber, seats, true, position)
{
}

TTable::~TTable() {}
