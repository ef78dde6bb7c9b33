#pragma once

#include "sweep/MainThreadInvoker.h"

#include <QObject>
#include <memory>

namespace mireval {

// Hands a worker's calls to Qt's event loop, in order. The calls run in the
// context of `receiver`; once it is gone, calls still queued are dropped.
//
// A sweep hands over a point every few tens of microseconds and waits for
// each. Waking the sleeping event loop for every one costs more than the
// point itself, so the loop, having run a call, briefly watches for the next
// one before it goes back to sleep. It returns to its other work (painting,
// input, timers) at least every few milliseconds.
class QtMainThreadInvoker : public MainThreadInvoker {
public:
    explicit QtMainThreadInvoker(QObject* receiver);
    ~QtMainThreadInvoker() override;

    void post(std::function<void()> task) override;

private:
    struct Queue;
    friend struct Queue;
    static void drain(const std::shared_ptr<Queue>& queue);
    static void scheduleDrain(const std::shared_ptr<Queue>& queue);

    std::shared_ptr<Queue> m_queue;
};

} // namespace mireval
