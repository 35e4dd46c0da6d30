#ifndef QM_HISCORETABLE_H
#define QM_HISCORETABLE_H

#include "base/str.h"

#include <vector>

// One row of a high-score table.
struct TQmHiscoreRow {
    int rank = 0;
    int score = 0;
    str name;
    str gameData;
    str serverData;
    str version;
    bool flag = false;       // local rows: always true; online rows: anonymous entry
    bool submitted = false;
    str guid;
};

// A high-score table, best row first. A local table holds at most kMaxRows.
class TQmHiscoreTable {
public:
    enum { kMaxRows = 500 };

    str name;
    std::vector<TQmHiscoreRow> rows;

    int GetCount() const { return static_cast<int>(rows.size()); }

    // Enters a new row by its score: ahead of the first row that scores
    // lower, taking that row's rank (the rows after it move down one rank,
    // except rows of the same score), else at the end with its position as
    // rank. A full table drops its last row, or refuses a score no better
    // than any of its rows. Returns whether the row was entered.
    bool LogRow(TQmHiscoreRow row);
};

#endif
