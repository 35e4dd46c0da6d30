#ifndef GAME_BUSBOY_H
#define GAME_BUSBOY_H

#include <list>

class TBar;
class TTable;
class TXmlNode;

// The bus boy hired by the phone. This first form keeps whether he is on
// duty; his rounds and drawing come with the staff.
class TBusBoy {
public:
    explicit TBusBoy(TXmlNode* globalConfig);
    ~TBusBoy() {}
    TBusBoy(const TBusBoy&) = delete;
    TBusBoy& operator=(const TBusBoy&) = delete;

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
