#include "ui/RunCurvePoints.h"

#include "run/LargeBuffer.h"

namespace mireval {

namespace {

constexpr int kSliverPoints = 256;

} // namespace

void RunCurvePoints::MakeRoom(int points)
{
    if (!isEmpty() || points <= mPreallocSize)
        return;
    QVector<QCPGraphData> room;
    // Exactly, and one more: a curve's first point is appended after the room.
    room.reserve(points + 1);
    MapForWriting(room.data(), static_cast<std::size_t>(room.capacity()) * sizeof(QCPGraphData));
    room.resize(points);
    mData = std::move(room);
    mPreallocSize = points;
}

void RunCurvePoints::AddSorted(const QVector<QCPGraphData>& points)
{
    if (points.isEmpty())
        return;
    const auto n = static_cast<int>(points.size());
    if (mPreallocSize >= n && (isEmpty() || !(constBegin()->key < points.back().key))) {
        mPreallocSize -= n;
        std::copy(points.cbegin(), points.cend(), begin());
        return;
    }
    add(points, true);
}

void RunCurvePoints::GiveBackRoom()
{
    if (mPreallocSize > kSliverPoints || mData.capacity() - mData.size() > kSliverPoints)
        squeeze(true, true);
}

} // namespace mireval
