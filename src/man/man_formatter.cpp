// SPDX-License-Identifier: GPL-3.0-or-later
#include "man/man_formatter.h"

#include <string>
#include <vector>

#include "platform/subprocess.h"

namespace quillet {
namespace {

// man-db's exit status for "No manual entry".
constexpr int kNoEntry = 16;

std::vector<std::string> PageArguments(const ManRef& ref) {
    if (!ref.path.empty()) return {"-l", "--", ref.path};
    if (ref.section.empty()) return {"--", ref.name};
    return {"--", ref.section, ref.name};
}

Message NotFound(const ManRef& ref) { return {MessageId::ManPageNotFound, {ManTitle(ref)}}; }

Message Failure(const ManRef& ref, const ProcessResult& r) {
    switch (r.status) {
        case ProcessResult::Status::NotStarted:
            return {MessageId::ManNotRunnable, {r.reason}};
        case ProcessResult::Status::TimedOut:
            return {MessageId::ManTooSlow, {ManTitle(ref)}};
        case ProcessResult::Status::TooMuchOutput:
            return {MessageId::ManTooLarge, {ManTitle(ref)}};
        case ProcessResult::Status::Cancelled:
            return {};
        case ProcessResult::Status::Signalled:
        case ProcessResult::Status::Exited:
            break;
    }
    if (r.status == ProcessResult::Status::Exited && r.exitCode == kNoEntry) return NotFound(ref);
    std::string why = r.errors.substr(0, r.errors.find('\n'));
    if (why.empty()) return {MessageId::ManNotFormatted, {ManTitle(ref)}};
    return {MessageId::ManNotFormattedWhy, {ManTitle(ref), why}};
}

bool Usable(const ManRef& ref) {
    return !ref.path.empty()
               ? ref.path.find('\0') == std::string::npos
               : IsManName(ref.name) && (ref.section.empty() || IsManSection(ref.section));
}

}  // namespace

ManFormatResult FormatManPage(const ManFormatRequest& request, const std::atomic<bool>* cancel) {
    ManFormatResult out;
    if (!Usable(request.ref)) {
        out.message = NotFound(request.ref);
        return out;
    }
    const int width = request.width < 20 ? 20 : request.width > 1000 ? 1000 : request.width;
    std::vector<std::string> argv = {"man"};
    for (std::string& a : PageArguments(request.ref)) argv.push_back(std::move(a));
    // Emphasis kept though the output is a pipe; no pager; the user's own man options
    // could ask for another output altogether.
    const std::vector<std::string> env = {"MANWIDTH=" + std::to_string(width),
                                          "MAN_KEEP_FORMATTING=1", "MANPAGER=cat", "PAGER=cat",
                                          "MANOPT"};
    ProcessLimits limits;
    limits.timeoutMs = request.timeoutMs;
    limits.maxOutput = request.maxOutput;
    ProcessResult r = RunProcess(argv, env, limits, cancel);
    if (!r.ok() || r.output.empty()) {
        out.message = r.ok() ? NotFound(request.ref) : Failure(request.ref, r);
        return out;
    }
    out.page = DecodeOverstrike(r.output);
    out.ok = true;
    return out;
}

std::string LocateManPage(const ManRef& ref, Message& message) {
    if (!ref.path.empty()) return ref.path;
    if (!Usable(ref)) {
        message = NotFound(ref);
        return "";
    }
    // The name as written: man would also take "Gamma" for gamma(3).
    std::vector<std::string> argv = {"man", "-w", "-I"};
    for (std::string& a : PageArguments(ref)) argv.push_back(std::move(a));
    ProcessLimits limits;
    limits.timeoutMs = 5000;
    limits.maxOutput = 64 * 1024;
    ProcessResult r = RunProcess(argv, {"MANOPT"}, limits);
    if (!r.ok()) {
        message = Failure(ref, r);
        return "";
    }
    std::string path = r.output.substr(0, r.output.find('\n'));
    if (path.empty()) message = NotFound(ref);
    return path;
}

}  // namespace quillet
