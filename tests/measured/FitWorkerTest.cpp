// The fit on its worker thread: what reaches the showing thread and in which
// order, and what 中止 and a new fit leave of a fit under way.
#include "measured/FitWorker.h"

#include "engine/HostTables.h"
#include "support/SyntheticMeasurement.h"
#include "support/TaskQueue.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>

namespace mireval {
namespace {

using namespace std::chrono_literals;

constexpr auto kTimeout = 60s; // generous: sanitizers slow the fit down

// The showing thread's queue, holding the worker in its first post (the
// first iteration's) until the test lets it go: what the test does meanwhile
// happens in the middle of the fit, however fast the fit is.
class HeldQueue : public testing::TaskQueue {
public:
    void Post(std::function<void()> task) override
    {
        TaskQueue::Post(std::move(task));
        std::unique_lock lock(m_mutex);
        if (m_held)
            return;
        m_held = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
    }
    void WaitHeld()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
    }
    void Release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_released = false;
};

// What one fit delivered, and whether all of it came on the showing thread.
struct Delivered {
    std::vector<int> iterations;
    std::optional<TFitResult> result;
    std::optional<std::string> failure;
    bool onShowingThread = true;

    TFitEvents Events()
    {
        const std::thread::id showing = std::this_thread::get_id();
        auto here = [this, showing] { onShowingThread = onShowingThread && std::this_thread::get_id() == showing; };
        TFitEvents events;
        events.progress = [this, here](int iteration) {
            here();
            iterations.push_back(iteration);
        };
        events.finished = [this, here](const TFitResult& fitted) {
            here();
            result = fitted;
        };
        events.failed = [this, here](const std::string& message) {
            here();
            failure = message;
        };
        return events;
    }
    bool Ended() const { return result || failure; }
};

// Si with ND 1e16 at 45 meV, fitted from ND 3e16 at 60 meV.
TFitRequest SiliconDonorFit()
{
    TCarrierParams truth;
    truth.Host = HostTable[0];
    truth.ND = 1e16, truth.dED = 45;
    TFitRequest request;
    request.data = testing::SyntheticPoints(truth, false, testing::TenKelvinSteps(), 0.02, 5);
    request.start = truth;
    request.start.ND = 3e16, request.start.dED = 60;
    request.free = { FitParameter::ND, FitParameter::dED };
    return request;
}

// Iterations 1, 2, … up to the result's count, each once and in order.
void ExpectEveryIterationInOrder(const Delivered& delivered)
{
    ASSERT_TRUE(delivered.result);
    ASSERT_EQ(delivered.iterations.size(), static_cast<std::size_t>(delivered.result->iterations));
    for (std::size_t i = 0; i < delivered.iterations.size(); ++i)
        EXPECT_EQ(delivered.iterations[i], static_cast<int>(i + 1));
}

// The worker has released itself once every reference but ours is gone.
bool ReleasedAfterDropping(std::shared_ptr<FitWorker>& reference, testing::TaskQueue& queue)
{
    std::weak_ptr<FitWorker> watched = reference;
    reference.reset();
    return queue.RunUntil([&] { return watched.expired(); }, kTimeout);
}

TEST(FitWorker, ReportsEachIterationThenTheResultOnTheShowingThread)
{
    auto queue = std::make_shared<testing::TaskQueue>();
    Delivered delivered;
    auto worker = StartFitWorker(nullptr, SiliconDonorFit(), delivered.Events(), queue);
    ASSERT_TRUE(queue->RunUntil([&] { return delivered.Ended(); }, kTimeout));
    ExpectEveryIterationInOrder(delivered);
    EXPECT_TRUE(delivered.result->converged);
    EXPECT_NEAR(delivered.result->fitted.dED, 45, 2);
    EXPECT_TRUE(delivered.onShowingThread);
    EXPECT_TRUE(ReleasedAfterDropping(worker, *queue));
}

// 中止 in the middle of the fit: the iteration under way is the last, and the
// fit still ends, as cancelled, after the iterations it made.
TEST(FitWorker, StopEndsTheFitAsCancelled)
{
    auto queue = std::make_shared<HeldQueue>();
    Delivered delivered;
    auto worker = StartFitWorker(nullptr, SiliconDonorFit(), delivered.Events(), queue);
    queue->WaitHeld();
    StopFitWorker(worker);
    queue->Release();
    ASSERT_TRUE(queue->RunUntil([&] { return delivered.Ended(); }, kTimeout));
    ASSERT_FALSE(delivered.failure);
    EXPECT_TRUE(delivered.result->cancelled);
    EXPECT_FALSE(delivered.result->converged);
    EXPECT_EQ(delivered.result->stopReason, "中止しました");
    EXPECT_LE(delivered.result->iterations, 2);
    ExpectEveryIterationInOrder(delivered);
    EXPECT_TRUE(ReleasedAfterDropping(worker, *queue));
}

// A fit started while one runs cuts the first off: nothing of it arrives,
// not even what it had sent before, and its thread ends.
TEST(FitWorker, ANewFitCutsOffTheOneBefore)
{
    auto queue = std::make_shared<HeldQueue>();
    Delivered first, second;
    auto worker = StartFitWorker(nullptr, SiliconDonorFit(), first.Events(), queue);
    std::weak_ptr<FitWorker> firstWorker = worker;
    queue->WaitHeld();
    worker = StartFitWorker(worker, SiliconDonorFit(), second.Events(), queue);
    queue->Release();
    ASSERT_TRUE(queue->RunUntil([&] { return second.Ended() && firstWorker.expired(); }, kTimeout));
    queue->RunPending();
    EXPECT_TRUE(first.iterations.empty());
    EXPECT_FALSE(first.Ended());
    ExpectEveryIterationInOrder(second);
    EXPECT_TRUE(second.result->converged);
}

} // namespace
} // namespace mireval
