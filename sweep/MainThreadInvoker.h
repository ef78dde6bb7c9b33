#pragma once

#include <functional>

namespace mireval {

// How a worker thread reaches the thread that owns its host (the window's
// event loop, a test's loop). Tasks run on that thread in the order posted.
class MainThreadInvoker {
public:
    virtual ~MainThreadInvoker() = default;
    virtual void Post(std::function<void()> task) = 0;
};

// For a host bound to no thread (the terminal): runs each task at once on the
// posting thread, which keeps the order trivially.
class DirectInvoker : public MainThreadInvoker {
public:
    void Post(std::function<void()> task) override { task(); }
};

} // namespace mireval
