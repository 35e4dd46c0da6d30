#ifndef GAME_PATHFINDER_H
#define GAME_PATHFINDER_H

#include "base/point.h"
#include "base/rect.h"
#include "base/vec2.h"

#include <list>
#include <vector>

class TBar;
class TTable;

// One cell of the path finder's grid.
struct TGridNode {
    int parent;       // the cell it was reached from; -1 for the start
    int index;
    int direction;    // 1 up, 2 left, 3 down, 4 right; -1 for the start
    float cost;
    float heuristic;  // Manhattan pixels to the target
    bool blocked;
    bool closed;
    bool open;        // in the open list
};

// Finds walkable paths on the floor and moves a walker along them.
//
// The floor is a grid of 80 by 60 cells of 10 px; tables, the bar and the
// strip left of the floor (0, 0)-(180, 500) are blocked. A search is greedy
// best-first: the open cell nearest the target (Manhattan distance, then the
// lower cell index) is expanded next, neighbours offered up, left, down,
// right. It runs in slices of about 30 ms of TPlatform::Timer per call, the
// walker standing still meanwhile. Walkers then move one axis at a time,
// y before x, at their speed.
//
//     TPathfinder path;
//     path.SetTables(&tables, bar, 5);
//     path.Start(from, to);
//     while (!path.Update(position, &position, dt, 300)) ...
class TPathfinder {
public:
    enum { kColumns = 80, kRows = 60, kCells = kColumns * kRows, kCellSize = 10 };

    TPathfinder();
    ~TPathfinder();
    TPathfinder(const TPathfinder&) = delete;
    TPathfinder& operator=(const TPathfinder&) = delete;

    static int GridSize() { return kCellSize; }
    // The cell of a point (may lie outside the grid); the point of a cell;
    // the Manhattan distance of two cells' points.
    static int pointToIndex(TPoint p);
    static TPoint squareToPoint(int index);
    static float calccost(int a, int b);

    // Rebuilds the obstacles: the tables' boxes and the bar's, widened left
    // and right by the margin, and the strip left of the floor.
    void SetTables(std::list<TTable*>* tables, TBar* bar, int margin);
    void BlockRect(const TRect& rect, int margin);
    bool IsBlocked(int index) const { return index >= 0 && index < kCells && mGrid[index].blocked; }

    // Searches from the walker's position towards the point (raised to y 200;
    // a blocked target moves to a free cell nearby).
    void Start(TVec2 from, TVec2 to);
    // Continues the search or moves the walker; true when the walk is done.
    bool Update(TVec2 position, TVec2* newPosition, float dt, float speed);

    TVec2 GetDestPoint() const;
    bool AppendPath(TPathfinder& other);
    void AppendPoint(TVec2 point) { mPoints.push_back(point); }
    void RemoveLastPoint();
    void Reset();

    bool HasPath() const { return mHasPath; }
    const std::list<TVec2>& GetPoints() const { return mPoints; }
    int GetTargetCell() const { return mTargetCell; }
    int GetCurrentCell() const { return mCurrentCell; }

private:
    void ComputePath();
    // One slice of the search.
    void RunSlice();
    bool ProcessList();
    // cell: (row, column).
    void AddToOpenList(TPoint cell, int target, int parent, int direction, float cost);
    void Insert(int index);
    void RecordPath(int cell);
    bool Free(int row, int column) const;

    std::list<TVec2> mPoints;
    int mStartCell;
    int mTargetCell;
    int mCurrentCell;
    float mTurnPenalty;
    std::vector<int> mOpenList;
    TGridNode* mGrid;
    bool mHasPath;
    int mExpansions;
};

#endif
