#pragma once

#include "engine/NeutralitySolver.h"
#include "sweep/SolverPool.h"

#include <vector>

namespace mireval {

// Solves the coming points of a sweep ahead of its loop, in blocks split over
// several threads, and hands them to the loop in order. The temperatures are
// formed by the same repeated addition as the loop's, so they are the very
// same doubles. A point asked for with other host values than it was solved
// with (another sample chosen meanwhile) is solved again on the spot.
class TPointsAhead {
public:
    TPointsAhead(const TCarrierParams& params, BisectionPath path, CarrierStatistics statistics, int jobs);

    // The point at T with these host values; T is the loop's next temperature.
    TSweepPoint Solve(double T, const THostParams& host, TSolverReport& report);

private:
    void SolveBlock(double firstT, const THostParams& host);

    static constexpr int kPointsPerPart = 512;

    TCarrierParams m_params;
    BisectionPath m_path;
    CarrierStatistics m_statistics;
    TSolverPool m_pool;
    THostParams m_host;                // what the block was solved with
    std::vector<double> m_T;           // the block's temperatures
    std::vector<TSweepPoint> m_points; // and its points
    std::vector<TSolverReport> m_reports;
    std::size_t m_next = 0; // the next point to hand out
};

} // namespace mireval
