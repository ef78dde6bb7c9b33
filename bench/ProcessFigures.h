#pragma once

// What the benchmarks read of the process as it runs: resident memory, what
// the allocator holds, CPU time, and how long the event loop went unanswered.
// Linux and glibc: /proc/self, getrusage, mallinfo2.
#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace mireval::bench {

// Resident memory of the whole process [bytes].
inline long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// A line of /proc/self/status given in kB ("VmRSS:", "VmHWM:", "RssAnon:") [bytes].
inline long StatusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(field.size())) * 1024;
    }
    return 0;
}

// Resident memory the process allocated itself, without the pages of mapped
// files (drawing new glyphs maps in more of the font files) [bytes].
inline long AnonymousResidentBytes()
{
    return StatusBytes("RssAnon:");
}

// What the C library's allocator holds for the program [bytes]: handed out
// and not given back (mmapped blocks included), and free but kept.
struct HeapFigures {
    long inUse = 0;
    long freeKept = 0;
};
inline HeapFigures Heap()
{
    const struct mallinfo2 info = mallinfo2();
    return { static_cast<long>(info.uordblks + info.hblkhd), static_cast<long>(info.fordblks) };
}

// CPU time of the whole process, every thread [s].
inline double ProcessCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Page faults the process has taken that needed no disk: each first touch of
// a page of new memory is one.
inline long MinorPageFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// CPU time of the calling thread [ms].
inline double ThreadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The longest gap between the ticks of a 10 ms timer while it runs: how long
// the event loop went without answering.
class EventLoopGaps {
public:
    EventLoopGaps()
    {
        m_probe.setInterval(10);
        QObject::connect(&m_probe, &QTimer::timeout, [this] {
            m_longestNs = std::max(m_longestNs, m_sinceTick.nsecsElapsed());
            m_sinceTick.restart();
        });
    }
    void Start()
    {
        m_longestNs = 0;
        m_sinceTick.start();
        m_probe.start();
    }
    void Stop() { m_probe.stop(); }
    double LongestMs() const { return static_cast<double>(m_longestNs) / 1e6; }

private:
    QTimer m_probe;
    QElapsedTimer m_sinceTick;
    qint64 m_longestNs = 0;
};

// Runs the event loop until `done()` and then until the program has nothing
// more to do: what it queued for after that moment (replots, repaints,
// layout) counts too. Returns the wall time on `clock` and the CPU time of
// the whole process, every thread, since `cpuStart`, at the end of the last
// turn of the loop that did work before it slept for `quietMs`. A turn that
// costs less than 0.2 ms of CPU (a blinking cursor, the bench's own look)
// is not work. `reachedNow` is called once `done()` holds (to stop the
// bench's own timers).
struct SettledCost {
    double wall = 0, cpu = 0;
    double seenWall = 0, seenCpu = 0; // when done() was first seen to hold
    bool done = false;
};
template <typename Predicate, typename Reached>
SettledCost RunEventLoopUntilSettled(
    const QElapsedTimer& clock, double cpuStart, Predicate done, Reached reachedNow, int timeoutMs, int quietMs = 1000)
{
    SettledCost cost;
    double lastAsleepCpu = ProcessCpuSeconds();
    QEventLoop loop;
    QTimer look;
    look.setInterval(50);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const QMetaObject::Connection asleep = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
        // The loop comes here between one turn's work and the next wait.
        const double now = ProcessCpuSeconds();
        const bool worked = now - lastAsleepCpu >= 2e-4;
        lastAsleepCpu = now;
        if (!worked)
            return;
        cost.wall = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        cost.cpu = now - cpuStart;
        if (cost.done)
            look.start(); // quiet again from now
    });
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (!cost.done && done()) {
            cost.done = true;
            cost.seenWall = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            cost.seenCpu = ProcessCpuSeconds() - cpuStart;
            reachedNow();
            look.setInterval(quietMs); // nothing of ours wakes the loop meanwhile
            return;
        }
        if (cost.done || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    look.start();
    loop.exec();
    QObject::disconnect(asleep);
    return cost;
}

// Runs the event loop until `done()` or `timeoutMs` has passed, looking every
// 50 ms: the bench itself adds no more than that to the window's wake-ups.
template <typename Predicate> void RunEventLoopUntil(Predicate done, int timeoutMs)
{
    QEventLoop loop;
    QTimer look;
    look.setInterval(50);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    look.start();
    if (!done())
        loop.exec();
}

} // namespace mireval::bench
