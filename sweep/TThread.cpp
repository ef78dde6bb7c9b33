#include "sweep/TThread.h"

#include <exception>
#include <utility>

namespace mireval {

namespace {

// Thrown inside a discarded thread to unwind its run; never leaves run().
struct DiscardedRun { };

// Runs posted calls in order on the main thread, stopping once the thread is cut off.
void runUnlessDiscarded(const TThread& thread, const std::vector<std::function<void()>>& calls)
{
    for (const auto& call : calls) {
        if (thread.Discarded())
            return;
        call();
    }
}

} // namespace

// One synchronous call in flight: the worker waits on it until the main thread
// has run the call, or until Discard gives up on it.
struct TThread::HandOver {
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<bool> done { false };
    std::atomic<bool> abandoned { false };

    bool settled() const { return done.load() || abandoned.load(); }

    // Only the snapshot and the clearing go through here, twice a run: the
    // thread sleeps until the main thread has run the call.
    void waitSettled()
    {
        std::unique_lock lock(mutex);
        finished.wait(lock, [this] { return settled(); });
    }
};

TThread::TThread(bool createSuspended, std::shared_ptr<MainThreadInvoker> mainThread)
    : m_mainThread(std::move(mainThread))
    , m_createSuspended(createSuspended)
{
}

TThread::~TThread()
{
    // A thread that never released itself is ended here. When the last
    // reference goes on the thread itself, it is already leaving run().
    Discard();
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

void TThread::Resume()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_discarded)
            return;
        m_suspended = false;
        if (!m_started) {
            m_started = true;
            std::shared_ptr<TThread> self = m_freeOnTerminate ? shared_from_this() : nullptr;
            m_thread = std::thread([this, self = std::move(self)]() mutable { run(std::move(self)); });
            return;
        }
    }
    Resumed();
    Wake();
}

void TThread::Terminate()
{
    m_terminated.store(true);
    Wake();
}

void TThread::Wake()
{
    {
        std::lock_guard lock(m_mutex); // so that a waiter between its check and its sleep is not missed
    }
    m_wake.notify_all();
}

void TThread::WaitUntil(const std::function<bool()>& ready)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [&] { return m_discarded || ready(); });
    if (m_discarded)
        throw DiscardedRun {};
}

void TThread::Suspend()
{
    std::lock_guard lock(m_mutex);
    m_suspended = true;
}

void TThread::Discard()
{
    std::shared_ptr<HandOver> pending;
    {
        std::lock_guard lock(m_mutex);
        m_terminated = true;
        m_discarded = true;
        pending = m_pendingHandOver;
    }
    m_wake.notify_all();
    if (pending) {
        {
            std::lock_guard lock(pending->mutex);
            pending->abandoned = true;
        }
        pending->finished.notify_all();
    }
}

bool TThread::WaitUntilFinished(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_wake.wait_for(lock, timeout, [this] { return m_finished || !m_started; });
}

bool TThread::Running() const
{
    std::lock_guard lock(m_mutex);
    return m_started && !m_finished;
}

std::string TThread::FatalException() const
{
    std::lock_guard lock(m_mutex);
    return m_fatalException;
}

void TThread::CheckPoint()
{
    std::unique_lock lock(m_mutex);
    if (m_suspended && !m_discarded && !m_heldPosts.empty()) {
        // What the run has published so far shows while it holds.
        lock.unlock();
        flushPosts();
        lock.lock();
    }
    m_wake.wait(lock, [this] { return !m_suspended || m_discarded; });
    if (m_discarded)
        throw DiscardedRun {};
}

void TThread::Synchronize(std::function<void()> call)
{
    CheckPoint();
    auto handOver = std::make_shared<HandOver>();
    {
        std::lock_guard lock(m_mutex);
        if (m_discarded)
            throw DiscardedRun {};
        m_pendingHandOver = handOver;
    }
    // The task holds the thread object, so it may run after the thread ended.
    m_mainThread->Post(
        [self = shared_from_this(), held = std::exchange(m_heldPosts, {}), handOver, call = std::move(call)] {
            runUnlessDiscarded(*self, held);
            if (!self->Discarded())
                call();
            {
                std::lock_guard lock(handOver->mutex);
                handOver->done = true;
            }
            handOver->finished.notify_all();
        });
    handOver->waitSettled();
    const bool abandoned = handOver->abandoned.load();
    {
        std::lock_guard lock(m_mutex);
        m_pendingHandOver.reset();
    }
    if (abandoned)
        throw DiscardedRun {};
}

void TThread::Post(std::function<void()> call)
{
    // The pause check comes first: a held thread publishes nothing new, above
    // all not RunFinished, which would leave a suspended thread behind.
    CheckPoint();
    m_heldPosts.push_back(std::move(call));
}

void TThread::flushPosts()
{
    if (m_heldPosts.empty())
        return;
    m_mainThread->Post(
        [self = shared_from_this(), held = std::exchange(m_heldPosts, {})] { runUnlessDiscarded(*self, held); });
}

void TThread::run(std::shared_ptr<TThread> self)
{
    try {
        Execute();
    } catch (const DiscardedRun&) {
        // cut off: nothing more to publish
    } catch (const std::exception& error) {
        std::lock_guard lock(m_mutex);
        m_fatalException = error.what();
    } catch (...) {
        std::lock_guard lock(m_mutex);
        m_fatalException = "unknown exception";
    }
    if (!m_discarded)
        flushPosts();
    m_heldPosts.clear();
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_wake.notify_all();
    self.reset(); // releases itself: may destroy this object, on this thread
}

} // namespace mireval
