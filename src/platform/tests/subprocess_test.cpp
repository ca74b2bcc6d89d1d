// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/subprocess.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

namespace quillet {
namespace {

TEST(Subprocess, RunsWithoutAShellWithinItsLimits) {
    // Arguments reach the program as they are: no shell reads them.
    ProcessResult echo = RunProcess({"printf", "%s|", "a b", "$(id); rm -rf x"});
    ASSERT_TRUE(echo.ok()) << echo.reason;
    EXPECT_EQ(echo.output, "a b|$(id); rm -rf x|");

    // A bare name in the second list unsets that variable: ${HOME+set} gives "set" even for an
    // empty HOME, so nothing after the comma shows it is gone.
    ProcessResult env = RunProcess({"sh", "-c", "printf '%s,%s' \"$QUILLET_A\" \"${HOME+set}\""},
                                   {"QUILLET_A=1", "HOME"});
    EXPECT_EQ(env.output, "1,");

    ProcessResult failed = RunProcess({"sh", "-c", "echo oops >&2; exit 3"});
    EXPECT_EQ(failed.status, ProcessResult::Status::Exited);
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(failed.errors, "oops\n");

    EXPECT_EQ(RunProcess({"/no/such/program"}).status, ProcessResult::Status::NotStarted);

    ProcessLimits small;
    small.maxOutput = 1000;
    // yes never stops writing by itself, so the run has to be cut off by a limit.
    EXPECT_EQ(RunProcess({"yes"}, {}, small).status, ProcessResult::Status::TooMuchOutput);

    // A time out kills the whole group: the grandchild holding the pipe open too.
    ProcessLimits quick;
    quick.timeoutMs = 200;
    const auto start = std::chrono::steady_clock::now();
    ProcessResult slow = RunProcess({"sh", "-c", "sleep 30 & sleep 30"}, {}, quick);
    EXPECT_EQ(slow.status, ProcessResult::Status::TimedOut);
    // Ten seconds lies well between the 200 ms limit and the 30 s sleeps, so a run that waited for
    // either sleep fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    // The flag is already set before the start, so no second thread is needed to cancel.
    std::atomic<bool> cancel{true};
    EXPECT_EQ(RunProcess({"sleep", "30"}, {}, ProcessLimits(), &cancel).status,
              ProcessResult::Status::Cancelled);
}

}  // namespace
}  // namespace quillet
