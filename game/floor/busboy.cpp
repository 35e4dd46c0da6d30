/*
 * Keeps the given table list and bar by pointer and never deletes them.
 */
#include "floor/busboy.h"

TBusBoy::TBusBoy(TXmlNode*) : mActive(false), mTables(nullptr), mBar(nullptr) {}

void TBusBoy::SetTables(std::list<TTable*>* tables, TBar* bar)
{
    mTables = tables;
    mBar = bar;
}
