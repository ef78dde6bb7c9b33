#pragma once

#include "cli/SweepCommand.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace mireval::testing {

// What one in-process run of mireval-sweep printed.
struct CommandResult {
    int status;
    std::string out, err;
};

// Everything written to a temporary file; closes it.
inline std::string Drain(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

inline CommandResult RunCommand(const std::vector<std::string>& arguments, bool interrupted = false)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const std::atomic<bool> flag { interrupted };
    const int status = RunSweepCommand(arguments, out, err, flag);
    return { status, Drain(out), Drain(err) };
}

} // namespace mireval::testing
