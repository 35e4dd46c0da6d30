/*
 * Marks the floor's cells as blocked or free, searches them for a way between two points and moves
 * a walker along the points found. Obstacles are set first and stay in the grid from one search to
 * the next, while costs, parents and open marks belong to a single search. Starting a walk chooses
 * the target cell and runs the first slice; each update then either runs another slice or moves
 * the walker, and mHasPath decides which.
 */
#include "floor/pathfinder.h"

#include "floor/bar.h"
#include "floor/table.h"

#include "base/debug.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>

namespace {

// Time per search slice (ms, inclusive).
const unsigned kSliceMs = 29;
// Steps per walking update.
const int kMaxSteps = 100;
// A search that has expanded this many cells gives up (never met on the
// floor's grid; it keeps a search from running away).
const int kMaxExpansions = 200000;

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// The cell of a point, kept inside the grid.
int ClampedIndex(TVec2 v)
{
    // Adding half a cell before dividing rounds to the nearest cell: x 14 gives column 1, x 15
    // gives column 2.
    const int column = Clamp((static_cast<int>(v.x) + 5) / 10, 0, TPathfinder::kColumns - 1);
    const int row = Clamp((static_cast<int>(v.y) + 5) / 10, 0, TPathfinder::kRows - 1);
    return row * TPathfinder::kColumns + column;
}

// Moves a coordinate towards the target by at most the budget.
float Toward(float value, float target, float budget)
{
    // Stopping exactly on the target lets Update compare positions with ==.
    if (value < target)
        return std::min(value + budget, target);
    return std::max(value - budget, target);
}

} // namespace

TPathfinder::TPathfinder()
    : mStartCell(0), mTargetCell(0), mCurrentCell(0), mTurnPenalty(1.0f), mGrid(new TGridNode[kCells]),
      mHasPath(false), mExpansions(0)
{
    // A cell is in the open list at most once, so kCells entries are enough and the list never
    // reallocates.
    mOpenList.reserve(kCells);
    for (int i = 0; i < kCells; ++i)
        mGrid[i] = {-1, i, -1, 0, 0, false, false, false};
}

TPathfinder::~TPathfinder()
{
    delete[] mGrid;
}

// Nothing is clamped here: a column of 80 yields the index of the next row's first cell, so
// callers must pass points on the grid.
int TPathfinder::pointToIndex(TPoint p)
{
    const int column = (p.x + 5) / 10;
    const int row = (p.y + 5) / 10;
    return column + row * kColumns;
}

TPoint TPathfinder::squareToPoint(int index)
{
    return TPoint(index % kColumns * kCellSize, index / kColumns * kCellSize);
}

float TPathfinder::calccost(int a, int b)
{
    const TPoint pa = squareToPoint(a), pb = squareToPoint(b);
    return static_cast<float>(std::abs(pa.x - pb.x) + std::abs(pa.y - pb.y));
}

void TPathfinder::SetTables(std::list<TTable*>* tables, TBar* bar, int margin)
{
    // Old marks go first, or a table that has moved would still block its former place. A path
    // already recorded is not changed.
    for (int i = 0; i < kCells; ++i) {
        mGrid[i].blocked = false;
        mGrid[i].index = i;
    }
    if (tables)
        for (TTable* table : *tables)
            BlockRect(table->BoundingBox(), margin);
    if (bar)
        BlockRect(bar->BoundingBox(), margin);
    BlockRect(TRect(0, 0, 180, 500), 0);
}

// Steps through the rectangle one cell at a time; the extra 5 includes the cell that the far edge
// rounds to. Left 200, right 240 and margin 5 visit x 195 to 245, which blocks columns 20 to 25.
void TPathfinder::BlockRect(const TRect& rect, int margin)
{
    for (int y = rect.top; y < rect.bottom + 5; y += 10) {
        for (int x = rect.left - margin; x < rect.right + margin + 5; x += 10) {
            const int column = (x + 5) / 10, row = (y + 5) / 10;
            // Truncation takes -9..-1 to cell 0; those lie outside.
            if (x + 5 < 0 || y + 5 < 0 || column >= kColumns || row >= kRows)
                continue;
            mGrid[row * kColumns + column].blocked = true;
        }
    }
}

bool TPathfinder::Free(int row, int column) const
{
    return row >= 0 && row < kRows && column >= 0 && column < kColumns && !mGrid[row * kColumns + column].blocked;
}

// Drops the previous search and its points, then runs the first slice, so a short search may
// already be finished on return.
void TPathfinder::Start(TVec2 from, TVec2 to)
{
    if (to.y < 200)
        to.y = 200;
    mHasPath = false;
    for (int i : mOpenList)
        mGrid[i].open = false;
    mOpenList.clear();
    mPoints.clear();
    // Points off the grid (x >= 795, y >= 595 or below 0) take the nearest
    // cell inside it.
    mStartCell = ClampedIndex(TVec2(std::trunc(from.x), std::trunc(from.y)));
    mTargetCell = ClampedIndex(TVec2(std::trunc(to.x), std::trunc(to.y)));
    ComputePath();
}

void TPathfinder::ComputePath()
{
    int row = mTargetCell / kColumns, column = mTargetCell % kColumns;
    if (mGrid[mTargetCell].blocked) {
        // Cells above, below, right and left are tried in that order; Free rejects those off the
        // grid.
        const int near[4][2] = {{row - 1, column}, {row + 1, column}, {row, column + 1}, {row, column - 1}};
        for (const auto& n : near) {
            if (Free(n[0], n[1])) {
                row = n[0];
                column = n[1];
                break;
            }
        }
    }
    if (!Free(row, column)) {
        // The last free cell passed going down, then up, then right, then
        // left.
        int found = -1;
        // This loop has no early stop, so it keeps the lowest free cell in the column. The upward
        // loop ends at the first free cell it meets, while the sideways ones again run to the
        // grid's edge.
        for (int r = row; r < kRows; ++r)
            if (Free(r, column))
                found = r * kColumns + column;
        for (int r = row; found < 0 && r >= 0; --r)
            if (Free(r, column))
                found = r * kColumns + column;
        if (found < 0) {
            for (int c = column; c < kColumns; ++c)
                if (Free(row, c))
                    found = row * kColumns + c;
        }
        if (found < 0) {
            for (int c = column; c >= 0; --c)
                if (Free(row, c))
                    found = row * kColumns + c;
        }
        if (found < 0) {
            // Nowhere to go: the walk is over at once.
            mHasPath = true;
            return;
        }
        row = found / kColumns;
        column = found % kColumns;
    }
    mTargetCell = row * kColumns + column;

    // Heuristics depend on the target, so they are computed only after a blocked target has been
    // replaced.
    for (int i = 0; i < kCells; ++i) {
        mGrid[i].closed = false;
        mGrid[i].open = false;
        mGrid[i].heuristic = calccost(i, mTargetCell);
    }
    // The start is not tested for being blocked, so a walker standing in a blocked cell can still
    // walk out of it.
    TGridNode& start = mGrid[mStartCell];
    start.parent = -1;
    start.cost = 0;
    start.direction = -1;
    start.open = true;
    mOpenList.push_back(mStartCell);
    mCurrentCell = mStartCell;
    mTurnPenalty = 1.0f;
    mExpansions = 0;
    RunSlice();
}

void TPathfinder::RunSlice()
{
    const unsigned mark = TPlatform::Timer();
    while (TPlatform::Timer() - mark <= kSliceMs) {
        // ProcessList also ends the search when the open list runs empty. The path then leads to
        // the cell expanded last, as it does after giving up.
        if (ProcessList() || ++mExpansions > kMaxExpansions) {
            if (mExpansions > kMaxExpansions)
                WriteDbg("Path finder: the search gave up after %d cells", kMaxExpansions);
            mHasPath = true;
            break;
        }
    }
    if (mHasPath)
        RecordPath(mCurrentCell);
}

bool TPathfinder::ProcessList()
{
    if (mOpenList.empty())
        return true;
    const int index = mOpenList.front();
    mOpenList.erase(mOpenList.begin());
    TGridNode& node = mGrid[index];
    node.open = false;
    node.closed = true;
    mCurrentCell = index;
    if (index == mTargetCell)
        return true;
    const int row = index / kColumns, column = index % kColumns;
    const int steps[4][3] = {{row - 1, column, 1}, {row, column - 1, 2}, {row + 1, column, 3}, {row, column + 1, 4}};
    for (const auto& s : steps) {
        if (s[0] < 0 || s[0] >= kRows || s[1] < 0 || s[1] >= kColumns)
            continue;
        // A turn adds the penalty, and the start's direction of -1 makes any first step count as
        // one. The cost decides between parents, not which cell is expanded next.
        const float cost = node.cost + (s[2] != node.direction ? mTurnPenalty : 0);
        AddToOpenList(TPoint(s[0], s[1]), mTargetCell, index, s[2], cost);
    }
    // Turns get cheaper as the search goes on: 1, 0.9, 0.81 and so on per expanded cell.
    mTurnPenalty *= 0.9f;
    return false;
}

void TPathfinder::AddToOpenList(TPoint cell, int, int parent, int direction, float cost)
{
    const int index = cell.x * kColumns + cell.y;
    TGridNode& node = mGrid[index];
    if (node.blocked)
        return;
    // The cost passed in already holds the parent's cost and any turn; this adds the 10 px step.
    // The first step from the start costs 0 + 1 + 10 = 11, and going straight on makes 21.
    const float newCost = calccost(parent, index) + cost;
    if (index == mGrid[parent].parent)
        return;
    // A closed cell reached more cheaply is opened again and falls through to Insert. An open one
    // only changes its values: its place in the list depends on the heuristic, which stays the
    // same.
    if (node.closed) {
        if (!(newCost < node.cost))
            return;
        node.closed = false;
    } else if (node.open) {
        if (newCost < node.cost) {
            node.cost = newCost;
            node.parent = parent;
            node.direction = direction;
        }
        return;
    }
    node.cost = newCost;
    node.parent = parent;
    node.direction = direction;
    Insert(index);
}

// Keeps the list sorted by heuristic, then index, which the binary search needs and which puts the
// next cell to expand in front. Only a strictly farther cell may skip the search; a tie with the
// last one still has to be ordered by index.
void TPathfinder::Insert(int index)
{
    TGridNode& node = mGrid[index];
    node.open = true;
    if (mOpenList.empty() || node.heuristic > mGrid[mOpenList.back()].heuristic) {
        mOpenList.push_back(index);
        return;
    }
    const auto before = [this](int a, int b) {
        const TGridNode& na = mGrid[a];
        const TGridNode& nb = mGrid[b];
        return na.heuristic < nb.heuristic || (na.heuristic == nb.heuristic && a < b);
    };
    mOpenList.insert(std::lower_bound(mOpenList.begin(), mOpenList.end(), index, before), index);
}

// Walks the parents back from the end and pushes to the front, so the points run from the start.
// The first is the start cell's own point: a walker at (203, 207) goes to (200, 210) first.
void TPathfinder::RecordPath(int cell)
{
    // Parents only ever lead to cheaper cells, so the chain ends; the count
    // is a guard.
    for (int n = 0; cell >= 0 && n < kCells; ++n) {
        const TPoint p = squareToPoint(cell);
        mPoints.push_front(TVec2(static_cast<float>(p.x), static_cast<float>(p.y)));
        cell = mGrid[cell].parent;
    }
}

bool TPathfinder::Update(TVec2 position, TVec2* newPosition, float dt, float speed)
{
    // The update that completes the search still leaves the walker in place; movement begins with
    // the next one.
    if (!mHasPath) {
        RunSlice();
        *newPosition = position;
        return false;
    }
    if (mPoints.empty()) {
        *newPosition = position;
        return true;
    }
    TVec2 p = position;
    // The distance for this update, in pixels: speed 300 and dt 0.1 give 30, enough for three
    // cells in a straight line.
    float budget = speed * dt;
    for (int steps = 0; budget > 0 && !mPoints.empty() && steps < kMaxSteps; ++steps) {
        const TVec2 q = mPoints.front();
        const TVec2 before = p;
        // One axis per step, so a point off in both x and y takes two steps and is removed only
        // when both match.
        if (q.y != p.y)
            p.y = Toward(p.y, q.y, budget);
        else
            p.x = Toward(p.x, q.x, budget);
        if (p == q)
            mPoints.pop_front();
        // Each step spends its own length.
        budget -= std::fabs(p.x - before.x) + std::fabs(p.y - before.y);
    }
    *newPosition = p;
    return mPoints.empty();
}

// Start clears the points, so until the search ends this is a default TVec2 unless points were
// appended.
TVec2 TPathfinder::GetDestPoint() const
{
    return mPoints.empty() ? TVec2() : mPoints.back();
}

// Copies the other path's points behind its own and leaves the other unchanged. Setting mHasPath
// also ends a search still running here, as Update then only walks.
bool TPathfinder::AppendPath(TPathfinder& other)
{
    if (!other.mHasPath || other.mPoints.empty())
        return false;
    mHasPath = true;
    mPoints.insert(mPoints.end(), other.mPoints.begin(), other.mPoints.end());
    return true;
}

void TPathfinder::RemoveLastPoint()
{
    if (!mPoints.empty())
        mPoints.pop_back();
}

// Obstacles and the open list are left as they are; the next Start empties the list.
void TPathfinder::Reset()
{
    mHasPath = false;
    mPoints.clear();
}
