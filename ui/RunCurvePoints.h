#pragma once

#include <qcustomplot.h>

namespace mireval {

// The points of one curve of a run, with room for the whole run made once. A
// sweep adds every point in front of the others (1000/T falls as T rises):
// QCPDataContainer makes room there a few thousand points at a time, copying
// every point each time, and its squeeze copies them twice more at the end.
class RunCurvePoints : public QCPGraphDataContainer {
public:
    // Room in front for `points` more, made once while the curve is empty.
    void MakeRoom(int points);
    // Points sorted by key, all in front of those held (or after them).
    void AddSorted(const QVector<QCPGraphData>& points);
    // Gives back the room left, unless it is a sliver (a run ends a point or
    // two short of its estimate).
    void GiveBackRoom();
};

} // namespace mireval
