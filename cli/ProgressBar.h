#pragma once

#include <chrono>
#include <cstdio>

namespace mireval {

// A one-line progress bar on a terminal, redrawn at most ten times a second.
class ProgressBar {
public:
    ProgressBar(std::FILE* terminal, long long total);
    void Update(long long done);
    void Finish(); // erases the bar

private:
    void draw(long long done);

    std::FILE* m_terminal;
    long long m_total;
    std::chrono::steady_clock::time_point m_lastDraw {};
    bool m_drawn = false;
};

} // namespace mireval
