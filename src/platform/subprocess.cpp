// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

// Starts a program with its output and errors on two pipes and gathers both until they close, time
// runs out, the output passes its limit or the caller cancels. MergedEnvironment and Pointers
// build the arrays the spawn call takes. One poll loop then drains both pipes, so a child filling
// one does not stall while the other is read. Afterwards the child is waited for, and its exit
// code is kept only when no limit or cancel ended the loop.
extern char** environ;

namespace quillet {
namespace {

constexpr size_t kErrorLimit = 64 * 1024;

// Each change first drops every entry of its name, so a later change wins over an earlier one. The
// '=' test spares longer names: PATH removes PATH=/bin but not PATH_X=1.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
    for (const std::string& change : changes) {
        const size_t eq = change.find('=');
        const std::string name = change.substr(0, eq);
        for (size_t i = 0; i < env.size();) {
            if (env[i].compare(0, name.size(), name) == 0 && env[i].size() > name.size() &&
                env[i][name.size()] == '=')
                env.erase(env.begin() + long(i));
            else
                ++i;
        }
        if (eq != std::string::npos) env.push_back(change);
    }
    return env;
}

// The pointers lead into the strings themselves, which must outlive the result unchanged; the null
// ends the array, as exec requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment, const ProcessLimits& limits,
                         const std::atomic<bool>* cancel) {
    ProcessResult result;
    if (argv.empty()) {
        result.reason = "no program named";
        return result;
    }
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        result.reason = std::strerror(errno);
        return result;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        result.reason = std::strerror(errno);
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Group 0 makes the child lead a group numbered by its own pid, which kill(-pid) relies on.
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec, so a caller ignoring SIGPIPE would otherwise pass
    // that on.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> args = argv;
    std::vector<std::string> env = MergedEnvironment(environment);
    std::vector<char*> argp = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    pid_t pid = -1;
    const int spawned =
        posix_spawnp(&pid, args[0].c_str(), &actions, &attr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // While the parent holds the write ends, its reads cannot reach end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    // The spawn call returns its error number instead of setting errno; status keeps its
    // NotStarted default.
    if (spawned != 0) {
        result.reason = std::strerror(spawned);
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limits.timeoutMs);
    ProcessResult::Status stop = ProcessResult::Status::Exited;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (cancel && cancel->load()) {
            stop = ProcessResult::Status::Cancelled;
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Fractions are cut off, so 0.6 ms left counts as 0. Stopping here also keeps a negative
        // timeout, which means no limit, from poll.
        if (left <= 0) {
            stop = ProcessResult::Status::TimedOut;
            break;
        }
        // Short waits, so that a cancel is seen soon.
        const int ready = poll(fds, 2, int(std::min<long long>(left, cancel ? 50 : left)));
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (pollfd& fd : fds) {
            if (fd.fd < 0 || !(fd.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fd.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(fd.fd);
                // poll passes over negative descriptors, so the other pipe goes on alone.
                fd.fd = -1;
                --open;
                continue;
            }
            if (fd.fd == outPipe[0]) {
                // With a limit of 100 and 90 bytes held, a read of 20 is dropped whole.
                if (result.output.size() + size_t(n) > limits.maxOutput) {
                    stop = ProcessResult::Status::TooMuchOutput;
                    break;
                }
                result.output.append(buffer, size_t(n));
            } else if (result.errors.size() < kErrorLimit) {
                // Bytes past the limit are still read, then dropped, so the tool does not block on
                // a full pipe.
                result.errors.append(buffer,
                                     std::min(size_t(n), kErrorLimit - result.errors.size()));
            }
        }
        if (stop != ProcessResult::Status::Exited) break;
    }
    // Comes before the wait, while the unreaped pid cannot have been reused.
    if (stop != ProcessResult::Status::Exited) kill(-pid, SIGKILL);
    for (pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = stop;
    if (stop == ProcessResult::Status::Exited) {
        if (WIFEXITED(status)) {
            result.exitCode = WEXITSTATUS(status);
        } else {
            result.status = ProcessResult::Status::Signalled;
        }
    }
    return result;
}

}  // namespace quillet
