#pragma once

#include "engine/CarrierTypes.h"
#include "sweep/SampleSolver.h"

#include <atomic>
#include <memory>

namespace mireval {

// What the user may change while a run goes on: the sample (the worker reads
// it at every temperature, and a change makes the run go on from the new
// sample's row) and the doping mode (the verdict of each sample shown follows
// it). The window writes them as its selectors change; a run without a window
// keeps the choices it started with. Any thread may read and write.
class TLiveChoices {
public:
    explicit TLiveChoices(int sample = -1, int dopingMode = 3)
        : m_sample(sample)
        , m_dopingMode(dopingMode)
    {
    }

    void ChooseSample(int index) { m_sample.store(index); }
    // The sample selector's item index; -1: none (the typed host values).
    int Sample() const { return m_sample.load(); }
    void ChooseDopingMode(int mode) { m_dopingMode.store(mode); }
    int DopingMode() const { return m_dopingMode.load(); }

private:
    std::atomic<int> m_sample;
    std::atomic<int> m_dopingMode;
};

// One sweep as the worker takes it: the typed inputs, how the samples are
// found, and the choices that may change under it.
struct TSweepRun {
    TCarrierParams params;
    TSweepOptions options;
    std::shared_ptr<const TLiveChoices> choices = std::make_shared<TLiveChoices>();
};

} // namespace mireval
