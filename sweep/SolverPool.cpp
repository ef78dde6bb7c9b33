#include "sweep/SolverPool.h"

namespace mireval {

TSolverPool::TSolverPool(int jobs)
    : m_jobs(jobs < 1 ? 1 : jobs)
{
    for (int part = 1; part < m_jobs; ++part)
        m_threads.emplace_back([this, part] { Serve(part); });
}

TSolverPool::~TSolverPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_started.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void TSolverPool::Run(const std::function<void(int part)>& task)
{
    {
        std::lock_guard lock(m_mutex);
        m_task = &task;
        m_pending = m_jobs - 1;
        ++m_round;
    }
    m_started.notify_all();
    task(0);
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [this] { return m_pending == 0; });
    m_task = nullptr;
}

void TSolverPool::Serve(int part)
{
    long served = 0;
    for (;;) {
        const std::function<void(int)>* task = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_started.wait(lock, [&] { return m_closing || m_round != served; });
            if (m_closing)
                return;
            served = m_round;
            task = m_task;
        }
        (*task)(part);
        {
            std::lock_guard lock(m_mutex);
            --m_pending;
        }
        m_finished.notify_one();
    }
}

} // namespace mireval
