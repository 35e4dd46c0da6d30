#ifndef GAME_DRINKSERVER_H
#define GAME_DRINKSERVER_H

#include <list>

class TBar;
class TTable;
class TXmlNode;

// The drink server hired by the phone. This first form keeps whether he is
// on duty; his rounds and drawing come with the staff.
class TDrinkServer {
public:
    explicit TDrinkServer(TXmlNode* globalConfig);
    ~TDrinkServer() {}
    TDrinkServer(const TDrinkServer&) = delete;
    TDrinkServer& operator=(const TDrinkServer&) = delete;

    // Level start: off duty.
    void Reset() { mActive = false; }
    void SetTables(std::list<TTable*>* tables, TBar* bar);
    bool IsActive() const { return mActive; }
    std::list<TTable*>* GetTables() const { return mTables; }

private:
    bool mActive;
    std::list<TTable*>* mTables;
    TBar* mBar;
};

#endif
