// How a worker's calls reach the window's event loop: all of them, in order,
// without starving the loop and without being held up by a message box.
#include "support/EventLoopWait.h"
#include "ui/QtMainThreadInvoker.h"

#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace mireval;

class MainThreadInvokerTest : public QObject {
    Q_OBJECT

private slots:
    void callsFromAThreadArriveAllAndInOrder()
    {
        QObject receiver;
        QtMainThreadInvoker invoker(&receiver);
        constexpr int kCalls = 20000;
        std::vector<int> seen;
        std::thread worker([&] {
            for (int i = 0; i < kCalls; ++i) {
                invoker.Post([&seen, i] { seen.push_back(i); });
                if (i % 1000 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(300)); // let the loop go idle now and then
            }
        });
        const bool all = RunEventLoopUntil([&] { return seen.size() == kCalls; }, 30000);
        worker.join();
        QVERIFY(all);
        for (std::size_t i = 0; i < seen.size(); ++i)
            QCOMPARE(seen[i], static_cast<int>(i));
    }

    void aFloodOfCallsLeavesTheLoopItsTimers()
    {
        QObject receiver;
        QtMainThreadInvoker invoker(&receiver);
        std::atomic<bool> flooding { true };
        std::atomic<long> ran { 0 };
        std::thread worker([&] {
            while (flooding)
                invoker.Post([&ran] { ++ran; });
        });
        int ticks = 0;
        QTimer timer;
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start();
        const bool ticked = RunEventLoopUntil([&] { return ticks >= 10; }, 20000);
        flooding = false;
        worker.join();
        RunEventLoopUntil([] { return false; }, 50); // what is still queued
        QVERIFY2(ticked, "the timer starved while calls kept coming");
        QVERIFY(ran > 0);
    }

    void aCallThatOpensANestedLoopDoesNotHoldUpTheNext()
    {
        QObject receiver;
        QtMainThreadInvoker invoker(&receiver);
        bool secondRan = false;
        bool secondRanInsideFirst = false;
        invoker.Post([&] {
            // As a message box would: a nested loop until something else has happened.
            secondRanInsideFirst = RunEventLoopUntil([&] { return secondRan; }, 5000);
        });
        invoker.Post([&] { secondRan = true; });
        QVERIFY(RunEventLoopUntil([&] { return secondRan; }, 10000));
        QVERIFY(secondRanInsideFirst);
    }

    void callsQueuedForAReceiverThatIsGoneAreDroppedWithWhatTheyHold()
    {
        auto receiver = std::make_unique<QObject>();
        auto invoker = std::make_shared<QtMainThreadInvoker>(receiver.get());
        bool ran = false;
        auto held = std::make_shared<int>(0); // as a worker's call holds the worker
        std::weak_ptr<int> watched = held;
        invoker->Post([&ran, held = std::move(held)] { ran = true; });
        receiver.reset();
        QVERIFY2(watched.expired(), "a dropped call kept what it holds alive");
        invoker->Post([&] { ran = true; });
        RunEventLoopUntil([] { return false; }, 50);
        QVERIFY(!ran);
    }
};

QTEST_MAIN(MainThreadInvokerTest)
#include "MainThreadInvokerTest.moc"
