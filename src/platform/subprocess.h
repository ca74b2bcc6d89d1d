// SPDX-License-Identifier: GPL-3.0-or-later
// Running one of the system's own tools (never through a shell): its output taken whole,
// within a time and a size, so a tool that hangs or floods cannot hold up or fill the
// caller.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace quillet {

struct ProcessLimits {
    int timeoutMs = 10000;
    size_t maxOutput = size_t(32) << 20;  // standard output; standard error keeps 64 KB
};

struct ProcessResult {
    enum class Status { Exited, Signalled, TimedOut, TooMuchOutput, Cancelled, NotStarted };
    Status status = Status::NotStarted;
    int exitCode = -1;   // for Exited
    std::string output;  // standard output, up to the limit
    std::string errors;  // standard error, the first 64 KB
    std::string reason;  // for NotStarted: the system's words
    bool ok() const { return status == Status::Exited && exitCode == 0; }
};

// Runs argv[0], looked for along PATH, with argv and the caller's environment changed by
// `environment` ("NAME=value" sets, "NAME" alone removes). Standard input is /dev/null.
// The tool and everything it starts run in a process group of their own, which is killed
// when the time or the output runs out or `cancel` becomes true.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment = {},
                         const ProcessLimits& limits = ProcessLimits(),
                         const std::atomic<bool>* cancel = nullptr);

}  // namespace quillet
