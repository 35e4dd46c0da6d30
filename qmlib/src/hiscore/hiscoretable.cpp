/*
 * Keeps rows in descending score order: a new row goes after equal scores, and rows past kMaxRows
 * drop off the end.
 */
#include "hiscore/hiscoretable.h"

#include <cstddef>

bool TQmHiscoreTable::LogRow(TQmHiscoreRow row)
{
    const bool full = GetCount() >= kMaxRows;
    size_t at = 0;
    while (at < rows.size() && rows[at].score >= row.score)
        ++at;

    if (at == rows.size()) {
        if (full)
            return false;
        row.rank = GetCount() + 1;
        rows.push_back(row);
        return true;
    }

    // With 90 and 70 at ranks 1 and 2, a new 80 takes rank 2 and 70 becomes 3.
    row.rank = rows[at].rank;
    const int score = row.score;
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), row);
    for (size_t i = at + 1; i < rows.size(); ++i) {
        if (rows[i].score != score)
            ++rows[i].rank;
    }
    while (GetCount() > kMaxRows)
        rows.pop_back();
    return true;
}
