#include "ui/QtMainThreadInvoker.h"

#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>

namespace mireval {

namespace {

using Clock = std::chrono::steady_clock;

// How long one drain may keep the event loop from its other work.
constexpr auto kDrainSlice = std::chrono::milliseconds(8);

} // namespace

struct QtMainThreadInvoker::Queue {
    QObject* receiver = nullptr;
    std::mutex mutex; // guards tasks and drainScheduled
    std::deque<std::function<void()>> tasks;
    bool drainScheduled = false;         // a drain event is waiting in Qt's queue
    std::atomic<std::size_t> size { 0 }; // tasks.size(), for watching without the lock

    std::function<void()> take(const std::shared_ptr<Queue>& self);
};

// Takes the next call. When more wait behind it, a drain is scheduled for
// them first, so that a call opening a nested event loop (a message box)
// does not hold up the rest.
std::function<void()> QtMainThreadInvoker::Queue::take(const std::shared_ptr<Queue>& self)
{
    std::lock_guard lock(mutex);
    if (tasks.empty())
        return {};
    std::function<void()> task = std::move(tasks.front());
    tasks.pop_front();
    size.store(tasks.size());
    if (!tasks.empty() && !drainScheduled)
        scheduleDrain(self);
    return task;
}

QtMainThreadInvoker::QtMainThreadInvoker(QObject* receiver)
    : m_queue(std::make_shared<Queue>())
{
    m_queue->receiver = receiver;
    // Calls that can no longer run are dropped with the receiver, and with
    // them the references they hold (a worker holds this invoker in turn).
    QObject::connect(receiver, &QObject::destroyed, [queue = m_queue] {
        std::deque<std::function<void()>> dropped; // destroyed after the lock is released
        {
            std::lock_guard lock(queue->mutex);
            queue->receiver = nullptr;
            dropped.swap(queue->tasks);
            queue->size.store(0);
        }
    });
}

QtMainThreadInvoker::~QtMainThreadInvoker() = default;

void QtMainThreadInvoker::Post(std::function<void()> task)
{
    std::lock_guard lock(m_queue->mutex);
    if (!m_queue->receiver)
        return; // the receiver is gone: `task` is dropped (after the lock is released)
    m_queue->tasks.push_back(std::move(task));
    m_queue->size.store(m_queue->tasks.size());
    if (!m_queue->drainScheduled)
        scheduleDrain(m_queue);
}

// Called with the queue's lock held.
void QtMainThreadInvoker::scheduleDrain(const std::shared_ptr<Queue>& queue)
{
    if (!queue->receiver)
        return;
    queue->drainScheduled = true;
    QMetaObject::invokeMethod(
        queue->receiver, [queue] { drain(queue); }, Qt::QueuedConnection);
}

void QtMainThreadInvoker::drain(const std::shared_ptr<Queue>& queue)
{
    {
        // From here on a new call schedules a new drain (see take()).
        std::lock_guard lock(queue->mutex);
        queue->drainScheduled = false;
    }
    const Clock::time_point sliceEnd = Clock::now() + kDrainSlice;
    while (std::function<void()> task = queue->take(queue)) {
        task();
        if (Clock::now() >= sliceEnd)
            return; // a drain is scheduled for whatever is left
    }
    // Empty: the next call schedules its own drain, and the loop sleeps till then.
}

} // namespace mireval
