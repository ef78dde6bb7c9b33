#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mireval {

// A fixed set of threads that run one task in `jobs` parts at a time: part 0
// on the caller, the others on the pool's own threads. Run returns when every
// part is done.
class TSolverPool {
public:
    explicit TSolverPool(int jobs);
    ~TSolverPool();
    TSolverPool(const TSolverPool&) = delete;
    TSolverPool& operator=(const TSolverPool&) = delete;

    int Jobs() const { return m_jobs; }
    void Run(const std::function<void(int part)>& task);

private:
    void Serve(int part);

    int m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_started, m_finished;
    const std::function<void(int)>* m_task = nullptr;
    long m_round = 0;  // counts the tasks handed out
    int m_pending = 0; // parts of the current task not yet done
    bool m_closing = false;
    std::vector<std::thread> m_threads;
};

} // namespace mireval
