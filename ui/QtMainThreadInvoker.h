#pragma once

#include "sweep/MainThreadInvoker.h"

#include <QObject>
#include <memory>

namespace mireval {

// Hands a worker's calls to Qt's event loop, in order. The calls run in the
// context of `receiver`; once it is gone, calls still queued are dropped.
//
// A drain runs the calls waiting, then lets the event loop paint and take
// input at least every few milliseconds; with nothing waiting it sleeps. A
// sweep sends its points in batches, so a wake-up serves many points.
class QtMainThreadInvoker : public MainThreadInvoker {
public:
    explicit QtMainThreadInvoker(QObject* receiver);
    ~QtMainThreadInvoker() override;

    void Post(std::function<void()> task) override;

private:
    struct Queue;
    friend struct Queue;
    static void drain(const std::shared_ptr<Queue>& queue);
    static void scheduleDrain(const std::shared_ptr<Queue>& queue);

    std::shared_ptr<Queue> m_queue;
};

} // namespace mireval
