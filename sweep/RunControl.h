#pragma once

namespace mireval {

// Which of the five run buttons can be clicked: 実行, クリア, 中止, 一時停止, 再開.
struct RunButtons {
    bool run = true, clear = true, stop = false, pause = false, resume = false;
    friend bool operator==(const RunButtons&, const RunButtons&) = default;
};
inline constexpr RunButtons kIdleButtons { true, true, false, false, false };
inline constexpr RunButtons kRunningButtons { false, false, true, true, false };

// What a click asks of the sweep worker.
enum class WorkerRequest {
    None,
    Start,   // end the current worker, if any, and start a new sweep
    Stop,    // end the current worker (its paused points are thrown away)
    Suspend, // hold it
    Resume,  // let it go on
};

// The rules of the run buttons, without the window: what each click does to
// the buttons, to the pause flag, and to the worker. The window and the
// stress test of the worker both follow them.
class RunControl {
public:
    const RunButtons& Buttons() const { return m_buttons; }
    // 1 between 一時停止 and the click that goes on; 一時停止 toggles on it.
    int& PauseFlag() { return m_pauseFlag; }
    int PauseFlag() const { return m_pauseFlag; }

    // 実行, once its checks have passed. A sweep still under way (running or
    // held) is ended first, and its pause with it.
    WorkerRequest Run(bool sweepUnderWay);
    // クリア: the results go, the worker is left alone.
    WorkerRequest Clear();
    // 中止.
    WorkerRequest Stop();
    // 一時停止: holds the sweep, or lets it go on when already held.
    WorkerRequest Pause();
    // 再開.
    WorkerRequest Resume();
    // The sweep has ended, or a sample choice put the buttons back.
    void Idle();

private:
    RunButtons m_buttons = kIdleButtons;
    int m_pauseFlag = 0;
};

} // namespace mireval
