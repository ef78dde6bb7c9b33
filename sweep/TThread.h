#pragma once

#include "sweep/MainThreadInvoker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mireval {

// A worker thread in the manner the window drives it: created suspended,
// started by Resume, paused and continued by Suspend and Resume, asked to
// end by Terminate, and releasing itself when its run ends.
//
// Always owned through a std::shared_ptr (create it with MakeThread). A thread
// marked FreeOnTerminate keeps itself alive while it runs and drops that
// reference at its end, so whoever else holds it never holds a dangling
// pointer: every operation stays safe to call after the run has ended.
//
// Everything the thread publishes goes through Synchronize or Post, which run
// the call on the main thread. Discard cuts it off: a discarded thread never
// runs again, and no call of it that has not started on the main thread yet
// ever runs there. sweep/README.md follows a point of the sweep worker through
// all of this.
class TThread : public std::enable_shared_from_this<TThread> {
public:
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts the thread the first time; afterwards continues a suspended one.
    void Resume();
    // Pauses the thread at its next checkpoint; a call already handed to the
    // main thread still completes.
    void Suspend();
    bool Suspended() const { return m_suspended.load(); }

    // Asks the run to end; thread-safe, never waits.
    void Terminate();
    bool Terminated() const { return m_terminated.load(); }

    // Terminates and cuts the thread off at once (see above), wherever it is
    // waiting. Call it on the main thread. Never waits.
    void Discard();
    bool Discarded() const { return m_discarded.load(); }

    // Started and not yet through its run (a suspended thread counts).
    bool Running() const;

    // With true the thread releases itself when its run ends.
    void SetFreeOnTerminate(bool free) { m_freeOnTerminate = free; }

    // Waits until Execute has returned (or the thread never started). Used
    // only when the program ends, after Discard.
    bool WaitUntilFinished(std::chrono::milliseconds timeout);

    // The message of an exception that escaped Execute; empty when none did.
    std::string FatalException() const;

protected:
    // createSuspended = false starts the thread as soon as MakeThread has built it.
    TThread(bool createSuspended, std::shared_ptr<MainThreadInvoker> mainThread);

    // The thread's work.
    virtual void Execute() = 0;

    // Runs `call` on the main thread and waits for it. Checks for a pause
    // first. A discarded thread does not return from here (its run unwinds).
    void Synchronize(std::function<void()> call);
    // Checks for a pause, then queues `call` to run on the main thread after
    // earlier calls, without waiting; dropped once the thread is discarded.
    // Posts travel with the next Synchronize, or when the thread holds or
    // ends, so that a sweep wakes the main thread once per point, not twice.
    void Post(std::function<void()> call);
    // Holds the thread while it is suspended; unwinds a discarded one.
    void CheckPoint();
    // The flag Terminate and Discard set, for work that watches an atomic of
    // its own between steps (the fit's cancel).
    const std::atomic<bool>& TerminateFlag() const { return m_terminated; }
    // Sends the posts held so far to the main thread now.
    void FlushPosts() { flushPosts(); }
    // The thread that runs the calls: for calls that are not the run's own
    // publications (they bypass the pause check and the held posts).
    MainThreadInvoker& MainThread() const { return *m_mainThread; }
    // Blocks the thread until `ready()` holds, re-checked whenever Wake is
    // called (and at Resume, Terminate and Discard); unwinds a discarded one.
    // `ready` runs under the thread's lock: it may only read atomics.
    void WaitUntil(const std::function<bool()>& ready);

public:
    // Has a thread blocked in WaitUntil look at its condition again.
    void Wake();

protected:
    // Called on the resuming thread (the main thread) when a started thread
    // is continued, after it is marked running.
    virtual void Resumed() { }

private:
    template <typename T, typename... Args> friend std::shared_ptr<T> MakeThread(Args&&... args);

    struct HandOver;
    void run(std::shared_ptr<TThread> self);
    void flushPosts();

    const std::shared_ptr<MainThreadInvoker> m_mainThread;
    const bool m_createSuspended;
    bool m_freeOnTerminate = false;

    std::atomic<bool> m_terminated { false };
    std::atomic<bool> m_suspended { true };
    std::atomic<bool> m_discarded { false };

    std::vector<std::function<void()>> m_heldPosts; // touched by the worker only

    mutable std::mutex m_mutex; // guards the fields below
    std::condition_variable m_wake;
    bool m_started = false;
    bool m_finished = false;
    std::shared_ptr<HandOver> m_pendingHandOver;
    std::string m_fatalException;
    std::thread m_thread;
};

// Builds a thread object; one not created suspended starts at once.
template <typename T, typename... Args> std::shared_ptr<T> MakeThread(Args&&... args)
{
    std::shared_ptr<T> thread(new T(std::forward<Args>(args)...));
    if (!static_cast<TThread&>(*thread).m_createSuspended)
        thread->Resume();
    return thread;
}

} // namespace mireval
