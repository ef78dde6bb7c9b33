#include "cli/SweepCommand.h"

#include <atomic>
#include <csignal>
#include <string>
#include <vector>

namespace {

std::atomic<bool> interrupted { false };
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onInterrupt(int)
{
    interrupted.store(true);
}

} // namespace

int main(int argc, char** argv)
{
    struct sigaction action { };
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // output interrupted by Ctrl-C is not lost
    sigaction(SIGINT, &action, nullptr);
    // Past a file size limit a write fails with EFBIG and the program says so,
    // instead of dying in the middle of a save or a table.
    std::signal(SIGXFSZ, SIG_IGN);

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return mireval::RunSweepCommand(arguments, stdout, stderr, interrupted);
}
