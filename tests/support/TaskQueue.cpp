#include "support/TaskQueue.h"

#include <algorithm>

namespace mireval::testing {

void TaskQueue::Post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_arrived.notify_one();
}

bool TaskQueue::runOne(std::chrono::steady_clock::time_point deadline)
{
    std::function<void()> task;
    {
        std::unique_lock lock(m_mutex);
        if (!m_arrived.wait_until(lock, deadline, [this] { return !m_tasks.empty(); }))
            return false;
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
    }
    task(); // outside the lock: a task may post more
    return true;
}

bool TaskQueue::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        // done() may turn true without a task, as when a worker thread ends:
        // look again soon.
        runOne(std::min(deadline, now + std::chrono::microseconds(200)));
    }
    return true;
}

void TaskQueue::RunFor(std::chrono::microseconds duration)
{
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline)
        runOne(deadline);
}

void TaskQueue::RunPending()
{
    while (runOne(std::chrono::steady_clock::now())) { }
}

} // namespace mireval::testing
