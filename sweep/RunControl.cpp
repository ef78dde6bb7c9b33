#include "sweep/RunControl.h"

namespace mireval {

WorkerRequest RunControl::Run(bool sweepUnderWay)
{
    if (sweepUnderWay)
        m_pauseFlag = 0;
    m_buttons = kRunningButtons;
    return WorkerRequest::Start;
}

WorkerRequest RunControl::Clear()
{
    m_pauseFlag = 0;
    return WorkerRequest::None;
}

WorkerRequest RunControl::Stop()
{
    m_buttons = kIdleButtons;
    m_pauseFlag = 0;
    return WorkerRequest::Stop;
}

WorkerRequest RunControl::Pause()
{
    if (m_pauseFlag == 0) {
        m_buttons.clear = false;
        m_buttons.resume = true;
        m_pauseFlag = 1;
        return WorkerRequest::Suspend;
    }
    m_buttons.run = false;
    m_buttons.clear = false;
    m_buttons.resume = false;
    m_pauseFlag = 0;
    return WorkerRequest::Resume;
}

WorkerRequest RunControl::Resume()
{
    m_buttons.run = false;
    m_buttons.pause = true;
    m_buttons.resume = false;
    m_pauseFlag = 0;
    return WorkerRequest::Resume;
}

void RunControl::Idle()
{
    m_buttons = kIdleButtons;
}

} // namespace mireval
