#pragma once

#include "sweep/SampleSolver.h"
#include "sweep/SolverPool.h"

#include <vector>

namespace mireval {

// Solves the coming samples of a sweep ahead of its loop, in blocks split over
// several threads, and hands them to the loop in order. The temperatures are
// formed by the same repeated addition as the loop's, so they are the very
// same doubles. A sample asked for with other host values than it was solved
// with (another sample chosen meanwhile) is solved again on the spot.
class TPointsAhead {
public:
    TPointsAhead(const TCarrierParams& params, const TSweepOptions& options);

    // The sample at T with these host values; T is the loop's next temperature.
    TSweepSample Solve(double T, const THostParams& host);

private:
    void SolveBlock(double firstT, const THostParams& host);

    static constexpr int kPointsPerPart = 512;

    TCarrierParams m_params;
    TSweepOptions m_options;
    TSolverPool m_pool;
    THostParams m_host;                  // what the block was solved with
    std::vector<double> m_T;             // the block's temperatures
    std::vector<TSweepSample> m_samples; // and its samples
    std::size_t m_next = 0;              // the next sample to hand out
};

} // namespace mireval
