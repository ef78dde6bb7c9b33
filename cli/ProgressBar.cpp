#include "cli/ProgressBar.h"

#include <algorithm>
#include <string>

namespace mireval {

ProgressBar::ProgressBar(std::FILE* terminal, long long total)
    : m_terminal(terminal)
    , m_total(std::max(total, 1LL))
{
}

void ProgressBar::Update(long long done)
{
    const auto now = std::chrono::steady_clock::now();
    if (m_drawn && now - m_lastDraw < std::chrono::milliseconds(100))
        return;
    m_lastDraw = now;
    draw(done);
}

void ProgressBar::draw(long long done)
{
    constexpr int kWidth = 40;
    const double fraction = std::clamp(static_cast<double>(done) / static_cast<double>(m_total), 0.0, 1.0);
    const int filled = static_cast<int>(fraction * kWidth);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#')
        + std::string(static_cast<std::size_t>(kWidth - filled), '.');
    std::fprintf(
        m_terminal, "\r掃引中 [%s] %3d%% (%lld/%lld)", bar.c_str(), static_cast<int>(fraction * 100), done, m_total);
    std::fflush(m_terminal);
    m_drawn = true;
}

void ProgressBar::Finish()
{
    if (m_drawn) {
        std::fputs("\r\033[K", m_terminal);
        std::fflush(m_terminal);
    }
    m_drawn = false;
}

} // namespace mireval
