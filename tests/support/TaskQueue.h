#pragma once

#include "sweep/MainThreadInvoker.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace mireval::testing {

// A main-thread loop without a toolkit: workers post tasks, the owning thread
// runs them in order while it waits for something.
class TaskQueue : public MainThreadInvoker {
public:
    void Post(std::function<void()> task) override;

    // Runs tasks as they arrive until `done()` holds (checked after each task
    // and at least every 0.2 ms) or the timeout passes. Returns done().
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Runs tasks as they arrive for `duration`.
    void RunFor(std::chrono::microseconds duration);
    // Runs what is queued now, without waiting.
    void RunPending();

private:
    bool runOne(std::chrono::steady_clock::time_point deadline);

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::function<void()>> m_tasks;
};

} // namespace mireval::testing
