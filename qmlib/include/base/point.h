#ifndef QM_POINT_H
#define QM_POINT_H

// A point in pixels; origin top left, y down.
class TPoint {
public:
    TPoint() : x(0), y(0) {}
    TPoint(int px, int py) : x(px), y(py) {}

    bool operator==(const TPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const TPoint& o) const { return !(*this == o); }

    int x;
    int y;
};

#endif
