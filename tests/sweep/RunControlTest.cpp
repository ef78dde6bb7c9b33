/*
 * Plays sequences of clicks on a RunControl and checks, after each one, the request returned for
 * the worker, the state of the buttons and the pause flag. The expected results stand beside the
 * clicks in one table, and a click's outcome depends on those before it, so the order within a
 * sequence matters.
 */
#include "sweep/RunControl.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace mireval {
namespace {

TEST(RunControl, ClicksSetTheButtonsThePauseFlagAndTheWorker)
{
    // Run and RunOverASweep call the same method with false and true, to tell a fresh start from
    // one made while a sweep exists.
    enum class Click { Run, RunOverASweep, Clear, Stop, Pause, Resume, Idle };
    struct Step {
        Click click;
        WorkerRequest request;
        RunButtons buttons;
        // 1 while the sweep is held, 0 otherwise; it is kept apart from the buttons, as the last
        // sequence shows.
        int pauseFlag;
    };
    const RunButtons paused { false, false, true, true, true };
    // Pause works as a toggle: a second click resumes the worker. The buttons then differ from the
    // paused ones in the last flag.
    const RunButtons resumedByPause { false, false, true, true, false };
    const std::vector<std::vector<Step>> sequences {
        { { Click::Run, WorkerRequest::Start, kRunningButtons, 0 },
            { Click::Idle, WorkerRequest::None, kIdleButtons, 0 } },
        { { Click::Run, WorkerRequest::Start, kRunningButtons, 0 }, { Click::Pause, WorkerRequest::Suspend, paused, 1 },
            { Click::Pause, WorkerRequest::Resume, resumedByPause, 0 },
            { Click::Pause, WorkerRequest::Suspend, paused, 1 },
            { Click::Resume, WorkerRequest::Resume, kRunningButtons, 0 },
            { Click::Stop, WorkerRequest::Stop, kIdleButtons, 0 } },
        { { Click::Run, WorkerRequest::Start, kRunningButtons, 0 }, { Click::Pause, WorkerRequest::Suspend, paused, 1 },
            { Click::Stop, WorkerRequest::Stop, kIdleButtons, 0 } },
        // Run while paused (through Open): the new sweep starts unpaused.
        { { Click::Run, WorkerRequest::Start, kRunningButtons, 0 }, { Click::Pause, WorkerRequest::Suspend, paused, 1 },
            { Click::RunOverASweep, WorkerRequest::Start, kRunningButtons, 0 } },
        // Clear touches neither the buttons nor the worker.
        { { Click::Run, WorkerRequest::Start, kRunningButtons, 0 }, { Click::Pause, WorkerRequest::Suspend, paused, 1 },
            { Click::Clear, WorkerRequest::None, paused, 0 } },
        // A sample choice puts the buttons back, a held sweep keeps its flag.
        { { Click::Run, WorkerRequest::Start, kRunningButtons, 0 }, { Click::Pause, WorkerRequest::Suspend, paused, 1 },
            { Click::Idle, WorkerRequest::None, kIdleButtons, 1 } },
    };
    for (std::size_t s = 0; s < sequences.size(); ++s) {
        // A new control for each sequence, so no pause flag or button state carries over. It must
        // start with the idle buttons before any click.
        RunControl control;
        EXPECT_EQ(control.Buttons(), kIdleButtons);
        for (std::size_t i = 0; i < sequences[s].size(); ++i) {
            const Step& step = sequences[s][i];
            // Idle returns no request, so its steps are compared with this None.
            WorkerRequest request = WorkerRequest::None;
            switch (step.click) {
            case Click::Run:
                request = control.Run(false);
                break;
            case Click::RunOverASweep:
                request = control.Run(true);
                break;
            case Click::Clear:
                request = control.Clear();
                break;
            case Click::Stop:
                request = control.Stop();
                break;
            case Click::Pause:
                request = control.Pause();
                break;
            case Click::Resume:
                request = control.Resume();
                break;
            case Click::Idle:
                control.Idle();
                break;
            }
            // These do not stop the test, so one wrong state may be reported again for later
            // clicks. The numbers in the message count from 0.
            EXPECT_EQ(request, step.request) << "sequence " << s << " click " << i;
            EXPECT_EQ(control.Buttons(), step.buttons) << "sequence " << s << " click " << i;
            EXPECT_EQ(control.PauseFlag(), step.pauseFlag) << "sequence " << s << " click " << i;
        }
    }
}

} // namespace
} // namespace mireval
