/*
 * Checks the local score table through a client built by the fixture, and the score guids through
 * free functions. The table tests feed scores in with LogScore and read them back as (score, rank)
 * pairs or through the client's getters, so they cover ordering, ties, the 500-row limit and the
 * choice of the eligible row. The guid test splits the 32-digit text into a machine part, a clock
 * part and a rest, and compares the first with qmMachineValue. The table tests pass false for
 * save, and each starts from a new client.
 */
#include "hiscore/hiscoreguid.h"

#include "qmlib/hiscore/hiscorefixture.h"

#include <ctime>
#include <vector>

using namespace hiscoretest;

namespace {

struct Row {
    int score;
    int rank;
};

// Flattens a table to the two fields under test. A null table gives an empty list, so a client
// without a table compares as having no rows instead of crashing the test.
std::vector<Row> Rows(const TQmHiscoreTable* table)
{
    std::vector<Row> rows;
    if (table)
        for (const TQmHiscoreRow& r : table->rows)
            rows.push_back({r.score, r.rank});
    return rows;
}

bool operator==(const Row& a, const Row& b)
{
    return a.score == b.score && a.rank == b.rank;
}

// Lets a failed EXPECT_EQ print rows as 300#2 rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& r)
{
    return out << r.score << "#" << r.rank;
}

class HiscoreTableTest : public HiscoreFixture {};

}  // namespace

TEST_F(HiscoreTableTest, LogScoreRanksAsTable)
{
    struct Case {
        std::vector<int> before;
        int score;
        std::vector<Row> after;
    };
    // Each case logs the before scores in order, then one more. For {500, 300, 100} and 300, the
    // new row lands behind the old 300 with rank 3, and 100 moves from rank 3 to 4. Ranks are
    // therefore plain positions, and equal scores don't share one.
    const Case cases[] = {
        {{}, 10, {{10, 1}}},
        // An equal score follows the row it equals and takes the displaced row's rank.
        {{500, 300, 100}, 300, {{500, 1}, {300, 2}, {300, 3}, {100, 4}}},
        {{500, 300, 100}, 600, {{600, 1}, {500, 2}, {300, 3}, {100, 4}}},
        {{500, 300, 100}, 50, {{500, 1}, {300, 2}, {100, 3}, {50, 4}}},
        {{500, 300}, 300, {{500, 1}, {300, 2}, {300, 3}}},
        {{500, 500}, 500, {{500, 1}, {500, 2}, {500, 3}}},
        {{10}, -5, {{10, 1}, {-5, 2}}},
    };
    for (const Case& c : cases) {
        // A new client per case keeps the rows of one case out of the next, as all cases run in
        // one test and share its data folder.
        auto h = Make(kKey, false);
        for (int s : c.before)
            h->LogScore(s, "", "");
        h->LogScore(c.score, "", "");
        EXPECT_EQ(c.after, Rows(h->GetLocalTable("testgame_career"))) << "score " << c.score;
        EXPECT_EQ(static_cast<int>(c.after.size()), h->GetScoreCount(true));
    }
}

TEST_F(HiscoreTableTest, FullTableKeepsFiveHundredRows)
{
    auto h = Make(kKey, false);
    // 549 down to 50 is exactly 500 scores, each lower than the last, so row i holds 549 - i and
    // the table is full without dropping any.
    for (int s = 549; s >= 50; --s)
        h->LogScore(s, "", "");
    const TQmHiscoreTable* table = h->GetLocalTable("testgame_career");
    ASSERT_EQ(500, table->GetCount());
    // Scores alone can't show which of two equal rows survived, so the guid of the last row is
    // kept to tell them apart.
    const str lastGuid = table->rows.back().guid;

    h->LogScore(50, "", "");  // no better than the last row
    EXPECT_EQ(500, table->GetCount());
    EXPECT_EQ(50, table->rows.back().score);
    EXPECT_EQ(lastGuid, table->rows.back().guid);

    h->LogScore(51, "", "");  // ties with the row above the last: follows it
    ASSERT_EQ(500, table->GetCount());
    EXPECT_EQ(51, table->rows[498].score);
    EXPECT_EQ(51, table->rows[499].score);
    EXPECT_EQ(500, table->rows[499].rank);
    EXPECT_FALSE(lastGuid == table->rows.back().guid);  // the old last row fell off

    // A new best score shifts all rows down by one, and the count must still hold at 500.
    h->LogScore(1000, "", "");
    ASSERT_EQ(500, table->GetCount());
    EXPECT_EQ(1000, table->rows[0].score);
    EXPECT_EQ(1, table->rows[0].rank);
}

TEST_F(HiscoreTableTest, RowsCarryThePlayerAndTheEligibleRowIsTheBestUnsubmitted)
{
    auto h = Make(kKey, false);
    int score = -1, rank = -1;
    char data[8] = "x";
    EXPECT_FALSE(h->GetUserEligibleScore(&score, &rank, data, sizeof data));  // no table yet
    EXPECT_FALSE(h->GetScore(true, 0, &rank, nullptr, 0, nullptr, &score, nullptr, 0));

    h->SetProperty(TQmHiscores::kPlayerKey, "Other");
    h->LogScore(900, "other", "");
    h->SetProperty(TQmHiscores::kPlayerKey, "Zel");
    h->LogScore(400, "level 7 with a long text", "<medal/>");
    // The table is now 900 (Other), 700 (Zel), 400 (Zel). The current player is Zel, so the
    // eligible row is 700 with its table rank 2, not a rank among Zel's own rows.
    h->LogScore(700, "level 9", "");

    EXPECT_TRUE(h->GetUserEligibleScore(&score, &rank, data, sizeof data));
    EXPECT_EQ(700, score);
    EXPECT_EQ(2, rank);
    EXPECT_STREQ("level 9", data);
    EXPECT_TRUE(h->GetUserBestScore(TQmHiscores::kEligibleScore, &score, nullptr, nullptr, 0));
    // The cast makes a kind of score that the call is expected to refuse.
    EXPECT_FALSE(h->GetUserBestScore(static_cast<TQmHiscores::EUserScore>(7), &score, nullptr, nullptr, 0));

    // Exactly room for three letters and the terminator.
    char name[4];
    bool flag = false;
    ASSERT_TRUE(h->GetScore(true, 2, &rank, name, sizeof name, &flag, &score, data, sizeof data));
    EXPECT_STREQ("Zel", name);
    EXPECT_TRUE(flag);
    EXPECT_EQ(400, score);
    EXPECT_STREQ("level 7", data);  // cut to the buffer
    EXPECT_FALSE(h->GetScore(true, 3, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(h->GetScore(true, -1, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0));

    const TQmHiscoreRow& row = h->GetLocalTable("testgame_career")->rows[2];
    EXPECT_EQ(str("1.2.3"), row.version);
    EXPECT_EQ(str("<medal/>"), row.serverData);
    EXPECT_FALSE(row.submitted);

    // Switching the category alone must hide the rows logged so far: the count and the eligible
    // row follow the current category.
    h->SetProperty(TQmHiscores::kCategoryType, "testgame_endless");
    EXPECT_EQ(0, h->GetScoreCount(true));
    EXPECT_FALSE(h->GetUserEligibleScore(&score, &rank, nullptr, 0));
}

TEST(HiscoreGuidTest, ShapeAndMachineValue)
{
    // Digits 16 to 23 depend on the clock in seconds, so they are compared only when both guids
    // surely fell within the same second.
    const std::time_t before = std::time(nullptr);
    const str a = qmGenerateGUIDStr();
    const str b = qmGenerateGUIDStr();
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(32, a.length());
    for (int i = 0; i < a.length(); ++i)
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(a[i])) && !std::isupper(static_cast<unsigned char>(a[i])));
    EXPECT_EQ(a.substr(0, 16), b.substr(0, 16));
    if (before == after) {
        EXPECT_EQ(a.substr(0, 24), b.substr(0, 24));
    }

    // The machine part is a salted hash, never the id itself.
    const uint64_t m = qmMachineValue();
    // Sixteen hex digits and the terminator. The low half comes first: a value of
    // 0x1122334455667788 prints as 5566778811223344.
    char expect[17];
    std::snprintf(expect, sizeof expect, "%08x%08x", static_cast<unsigned>(m & 0xffffffffu),
                  static_cast<unsigned>(m >> 32));
    EXPECT_EQ(str(expect), a.substr(0, 16));
    const str id = qmReadMachineId("/etc/machine-id");
    // A system may have no such file or a short one, and then there is no id to look for.
    if (id.length() >= 16) {
        EXPECT_EQ(-1, id.find(a.substr(0, 8)));
    }

    EXPECT_EQ(qmHashMachineId("abc", 3), qmHashMachineId("abc", 3));
    EXPECT_NE(qmHashMachineId("abc", 3), qmHashMachineId("abd", 3));
    EXPECT_NE(qmHashMachineId("", 0), qmHashMachineId("0", 1));
    EXPECT_EQ(str(""), qmReadMachineId("/nonexistent/machine-id"));
}
