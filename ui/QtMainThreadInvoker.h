#pragma once

#include "sweep/MainThreadInvoker.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace mireval {

// Hands a worker's calls to Qt's event loop, in order. The calls run in the
// context of `receiver`; once it is gone, calls still queued are dropped.
class QtMainThreadInvoker : public MainThreadInvoker {
public:
    explicit QtMainThreadInvoker(QObject* receiver)
        : m_receiver(receiver)
    {
    }

    void post(std::function<void()> task) override
    {
        QMetaObject::invokeMethod(m_receiver, std::move(task), Qt::QueuedConnection);
    }

private:
    QObject* m_receiver;
};

} // namespace mireval
