/*
 * Starts off duty and keeps pointers to tables and bar without owning them.
 */
#include "floor/drinkserver.h"

TDrinkServer::TDrinkServer(TXmlNode*) : mActive(false), mTables(nullptr), mBar(nullptr) {}

void TDrinkServer::SetTables(std::list<TTable*>* tables, TBar* bar)
{
    mTables = tables;
    mBar = bar;
}
