// The path finder: the grid, obstacles, searches around tables and the bar,
// unreachable targets, the grid's edges, slices and walking.

#include "floorfixture.h"

#include "floor/bar.h"
#include "floor/pathfinder.h"
#include "floor/table.h"

#include "platform/platform.h"

#include <cmath>
#include <list>
#include <memory>

namespace {

using floortest::FloorTest;

class PathfinderTest : public FloorTest {
protected:
    void TearDown() override
    {
        for (TTable* t : tables)
            delete t;
        TPlatform::SetTimerSource(nullptr);
        FloorTest::TearDown();
    }
    TTable* Table(int number, TRect box)
    {
        TTable* t = new TTable("", number, 4, nullptr, TPoint((box.left + box.right) / 2, box.top));
        t->SetBoundingBox(box);
        tables.push_back(t);
        return t;
    }
    // Searches and walks to the end; the points the search gave.
    std::list<TVec2> Walk(TPathfinder& path, TVec2 from, TVec2 to, TVec2* end, int* updates = nullptr)
    {
        path.Start(from, to);
        const std::list<TVec2> points = path.GetPoints();
        TVec2 p = from;
        int n = 0;
        while (!path.Update(p, &p, 0.016f, 300) && n < 10000)
            ++n;
        *end = p;
        if (updates)
            *updates = n;
        return points;
    }
    static int Cell(TVec2 v) { return TPathfinder::pointToIndex(TPoint(static_cast<int>(v.x), static_cast<int>(v.y))); }

    std::list<TTable*> tables;
};

TEST_F(PathfinderTest, TheGrid)
{
    EXPECT_EQ(TPathfinder::GridSize(), 10);
    EXPECT_EQ(TPathfinder::pointToIndex(TPoint(4, 4)), 0);
    EXPECT_EQ(TPathfinder::pointToIndex(TPoint(5, 5)), 81);
    EXPECT_EQ(TPathfinder::squareToPoint(81), TPoint(10, 10));
    EXPECT_EQ(TPathfinder::pointToIndex(TPoint(794, 594)), 4799);
    EXPECT_FLOAT_EQ(TPathfinder::calccost(0, 81), 20);
    EXPECT_FLOAT_EQ(TPathfinder::calccost(81, 82), 10);
}

TEST_F(PathfinderTest, ObstaclesWidenOnlyLeftAndRight)
{
    TPathfinder path;
    Table(0, TRect(300, 300, 340, 330));
    std::unique_ptr<TBar> bar(new TBar(8, nullptr, TPoint(600, 350)));
    bar->SetBoundingBox(TRect(560, 340, 620, 420));
    path.SetTables(&tables, bar.get(), 5);
    const auto blocked = [&](int x, int y) { return path.IsBlocked(TPathfinder::pointToIndex(TPoint(x, y))); };
    // The table: rows 30 to 33, columns 30 to 34 and, by the margin, 35.
    EXPECT_TRUE(blocked(300, 300));
    EXPECT_FALSE(blocked(290, 315));
    EXPECT_TRUE(blocked(350, 315));
    EXPECT_FALSE(blocked(360, 315));
    EXPECT_FALSE(blocked(360, 315));
    EXPECT_FALSE(blocked(320, 290));
    EXPECT_TRUE(blocked(320, 330));
    EXPECT_FALSE(blocked(320, 340));
    // The bar.
    EXPECT_TRUE(blocked(590, 380));
    EXPECT_FALSE(blocked(640, 380));
    // The strip left of the floor, up to (180, 500).
    for (TPoint p : {TPoint(0, 0), TPoint(100, 250), TPoint(180, 500), TPoint(175, 495)})
        EXPECT_TRUE(blocked(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_FALSE(blocked(190, 300));
    EXPECT_FALSE(blocked(100, 510));
    // Rectangles off the grid block nothing there.
    path.BlockRect(TRect(-100, -100, -20, -20), 5);
    path.BlockRect(TRect(790, 590, 900, 700), 5);
    EXPECT_TRUE(blocked(790, 590));
}

TEST_F(PathfinderTest, PathsGoAroundTablesAndTheBar)
{
    Table(0, TRect(250, 250, 330, 320));
    Table(1, TRect(400, 240, 470, 330));
    Table(2, TRect(300, 380, 380, 450));
    std::unique_ptr<TBar> bar(new TBar(8, nullptr, TPoint(600, 300)));
    bar->SetBoundingBox(TRect(540, 260, 620, 480));
    TPathfinder path;
    path.SetTables(&tables, bar.get(), 5);
    const TVec2 starts[] = {{300, 200}, {200, 520}, {700, 550}, {500, 360}, {650, 210}};
    const TVec2 targets[] = {{290, 240}, {430, 460}, {640, 370}, {200, 300}, {720, 520}, {360, 360}};
    for (TVec2 from : starts) {
        for (TVec2 to : targets) {
            SCOPED_TRACE(testing::Message() << from.x << "," << from.y << " to " << to.x << "," << to.y);
            TVec2 end;
            const std::list<TVec2> points = Walk(path, from, to, &end);
            ASSERT_FALSE(points.empty());
            // No point stands in a blocked cell, and each is one cell from
            // the one before, in one axis.
            const TVec2* last = nullptr;
            for (const TVec2& p : points) {
                EXPECT_FALSE(path.IsBlocked(Cell(p))) << p.x << "," << p.y;
                if (last) {
                    EXPECT_EQ(std::fabs(p.x - last->x) + std::fabs(p.y - last->y), 10);
                }
                last = &p;
            }
            EXPECT_EQ(end.x, points.back().x);
            EXPECT_EQ(end.y, points.back().y);
            EXPECT_EQ(Cell(end), path.GetTargetCell());
        }
    }
}

TEST_F(PathfinderTest, TargetsAreRaisedAndMovedOutOfTables)
{
    TPathfinder path;
    Table(0, TRect(300, 300, 340, 330));
    path.SetTables(&tables, nullptr, 5);
    TVec2 end;
    Walk(path, TVec2(400, 400), TVec2(400, 150), &end);
    EXPECT_EQ(end.y, 200);
    // In a table's top row: the free cell above it.
    Walk(path, TVec2(400, 400), TVec2(320, 302), &end);
    EXPECT_EQ(end.x, 320);
    EXPECT_EQ(end.y, 290);
    // Deeper inside, with every neighbour blocked: the lowest free cell of
    // its column.
    Walk(path, TVec2(400, 400), TVec2(320, 315), &end);
    EXPECT_EQ(end.x, 320);
    EXPECT_EQ(end.y, 590);
    // The walker's own cell: one point.
    path.Start(TVec2(401, 402), TVec2(398, 399));
    EXPECT_EQ(path.GetPoints().size(), 1u);
}

TEST_F(PathfinderTest, UnreachableTargets)
{
    TPathfinder path;
    path.SetTables(&tables, nullptr, 0);
    // A closed box of blocked cells around (500, 400).
    path.BlockRect(TRect(450, 350, 550, 350), 0);
    path.BlockRect(TRect(450, 450, 550, 450), 0);
    path.BlockRect(TRect(450, 350, 450, 450), 0);
    path.BlockRect(TRect(550, 350, 550, 450), 0);
    TVec2 end;
    int updates = 0;
    Walk(path, TVec2(300, 300), TVec2(500, 400), &end, &updates);
    // It walks to the cell expanded last, outside the box, and stops.
    EXPECT_LT(updates, 10000);
    EXPECT_FALSE(path.IsBlocked(Cell(end)));
    EXPECT_TRUE(end.x < 450 || end.x > 550 || end.y < 350 || end.y > 450);
    EXPECT_EQ(Cell(end), path.GetCurrentCell());

    // Target, its row and its column all blocked: done at once, not moving.
    TPathfinder walled;
    walled.SetTables(&tables, nullptr, 0);
    walled.BlockRect(TRect(0, 400, 795, 400), 0);
    walled.BlockRect(TRect(500, 0, 500, 595), 0);
    walled.Start(TVec2(300, 300), TVec2(500, 400));
    TVec2 p(300, 300);
    EXPECT_TRUE(walled.Update(p, &p, 0.016f, 300));
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(p.y, 300);
}

TEST_F(PathfinderTest, StartsAndTargetsAtAndPastTheEdges)
{
    TPathfinder path;
    path.SetTables(&tables, nullptr, 5);
    const TVec2 points[] = {{794, 594}, {795, 595}, {799, 599}, {1200, 900}, {-1, -1}, {-60, 700}, {790, -300}};
    for (TVec2 from : points) {
        for (TVec2 to : points) {
            SCOPED_TRACE(testing::Message() << from.x << "," << from.y << " to " << to.x << "," << to.y);
            TVec2 end;
            const std::list<TVec2> trail = Walk(path, from, to, &end);
            for (const TVec2& p : trail) {
                EXPECT_GE(p.x, 0);
                EXPECT_LE(p.x, 790);
                EXPECT_GE(p.y, 0);
                EXPECT_LE(p.y, 590);
            }
        }
    }
}

TEST_F(PathfinderTest, WalkingYBeforeXAtItsSpeed)
{
    TPathfinder path;
    path.SetTables(&tables, nullptr, 5);
    // Off the grid's points it first reaches the start cell's row.
    path.Start(TVec2(303, 297), TVec2(400, 300));
    TVec2 p(303, 297), q;
    path.Update(p, &q, 0.016f, 300);
    EXPECT_FLOAT_EQ(q.y, 300);
    EXPECT_FLOAT_EQ(q.x, 303 - 1.8f);
    // 4.8 px an update, also across points.
    path.Start(TVec2(300, 300), TVec2(400, 300));
    p = TVec2(300, 300);
    for (int i = 0; i < 5; ++i) {
        path.Update(p, &q, 0.016f, 300);
        EXPECT_NEAR(q.x - p.x, 4.8f, 1e-3f) << i;
        EXPECT_EQ(q.y, 300);
        p = q;
    }
    // A step that passes two points still spends the whole budget.
    path.Start(TVec2(300, 300), TVec2(330, 310));
    p = TVec2(300, 300);
    path.Update(p, &q, 0.1f, 300);
    EXPECT_NEAR(std::fabs(q.x - 300) + std::fabs(q.y - 300), 30, 1e-3f);

    // A new search replaces what was left.
    path.Start(TVec2(300, 300), TVec2(500, 300));
    path.Start(TVec2(300, 300), TVec2(300, 250));
    EXPECT_EQ(path.GetDestPoint().y, 250);
    EXPECT_EQ(path.GetDestPoint().x, 300);
}

uint32_t gSlowClock = 0;
uint32_t SlowTimer()
{
    return gSlowClock += 10;
}

TEST_F(PathfinderTest, LongSearchesRunInSlices)
{
    TPathfinder path;
    path.SetTables(&tables, nullptr, 5);
    // Every reading of the timer is 10 ms later: a slice expands three cells.
    TPlatform::SetTimerSource(&SlowTimer);
    path.Start(TVec2(200, 550), TVec2(780, 210));
    EXPECT_FALSE(path.HasPath());
    TVec2 p(200, 550), q;
    int slices = 1;
    while (!path.HasPath()) {
        EXPECT_FALSE(path.Update(p, &q, 0.016f, 300));
        EXPECT_EQ(q.x, p.x);
        EXPECT_EQ(q.y, p.y);
        ++slices;
    }
    TPlatform::SetTimerSource(nullptr);
    EXPECT_GT(slices, 10);
    EXPECT_EQ(path.GetDestPoint().x, 780);
    EXPECT_EQ(path.GetDestPoint().y, 210);

    // The shadow's path finder takes a copy of the rest.
    TPathfinder shadow, idle;
    EXPECT_FALSE(shadow.AppendPath(idle));
    ASSERT_TRUE(shadow.AppendPath(path));
    EXPECT_EQ(shadow.GetPoints().size(), path.GetPoints().size());
    shadow.AppendPoint(TVec2(760, 210));
    EXPECT_EQ(shadow.GetDestPoint().x, 760);
    shadow.RemoveLastPoint();
    EXPECT_EQ(shadow.GetDestPoint().x, 780);
    shadow.Reset();
    EXPECT_FALSE(shadow.HasPath());
    EXPECT_EQ(shadow.GetDestPoint().x, 0);
}

} // namespace
