// SPDX-License-Identifier: GPL-3.0-or-later
#include "man/man_formatter.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "man/installed_pages.h"
#include "man/page_files.h"
#include "man/page_language.h"
#include "platform/subprocess.h"

namespace quillet {
namespace {

// man-db's exit status for "No manual entry".
constexpr int kNoEntry = 16;

// The "--" ends the options, so a name or path that starts with a dash is still taken as a page. A
// path wins over name and section; printf in section 3 gives "-- 3 printf".
std::vector<std::string> PageArguments(const ManRef& ref) {
    if (!ref.path.empty()) return {"-l", "--", ref.path};
    if (ref.section.empty()) return {"--", ref.name};
    return {"--", ref.section, ref.name};
}

// man's arguments before the page's and its environment, for the reader's language: man
// is told the locale, so that a page is had in it also where that locale is not installed
// (man would then fall back to English), and then writes UTF-8 all the same.
void AddLanguage(std::vector<std::string>& argv, std::vector<std::string>& env) {
    const PageLanguages languages = ReaderPageLanguages();
    if (languages.locale.empty()) return;
    argv.push_back("--locale=" + languages.locale);
    if (!ReaderLocaleInstalled()) env.push_back("LC_ALL=C.UTF-8");
}

Message NotFound(const ManRef& ref) { return {MessageId::ManPageNotFound, {ManTitle(ref)}}; }

// Runs that ended without a usable exit get their message in the switch. Signalled and Exited go
// on below it, where the exit status and the first line of the error output decide. A cancelled
// run gives an empty message, as there is nothing to tell.
Message Failure(const ManRef& ref, const ProcessResult& r, ManTool tool) {
    switch (r.status) {
        case ProcessResult::Status::NotStarted:
            return {
                tool == ManTool::Mandoc ? MessageId::MandocNotRunnable : MessageId::ManNotRunnable,
                {r.reason}};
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
    // The exit code is looked at only for a run that exited by itself, not for one ended by a
    // signal.
    if (r.status == ProcessResult::Status::Exited && r.exitCode == kNoEntry) return NotFound(ref);
    std::string why = r.errors.substr(0, r.errors.find('\n'));
    if (why.empty()) return {MessageId::ManNotFormatted, {ManTitle(ref)}};
    return {MessageId::ManNotFormattedWhy, {ManTitle(ref), why}};
}

// Whether `program` is an executable file in a folder of PATH.
bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // An empty entry in PATH means the current folder, so ":/bin" looks in "." first and then
        // in /bin.
        const std::string dir = end > start ? folders.substr(start, end - start) : ".";
        if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// One setting for the whole process, atomic so that it may be set while another thread formats a
// page. Auto means no preference.
std::atomic<ManTool> preferred{ManTool::Auto};

// The request's own tool comes first, then the preferred one, then what is installed. The answer
// is still Auto when neither program is on PATH; FormatManPage then takes the way of man, and the
// failed run supplies the message.
ManTool Chosen(ManTool tool) {
    if (tool == ManTool::Auto) tool = preferred.load();
    return tool == ManTool::Auto ? InstalledManTool() : tool;
}

// mandoc's exit status above which it wrote no usable page (3: parts it does not support).
constexpr int kMandocUsable = 3;

// The page's file along the man path, without man-db: the name as written, the section
// given or the first in man's order.
std::string FindInFolders(const ManRef& ref) {
    // The first match in the order of PageFiles wins, so without a section that order decides
    // between printf(1) and printf(3).
    for (const PageFile& p : PageFiles(ManPathFolders(), ReaderPageLanguages().folders)) {
        if (p.name == ref.name && (ref.section.empty() || p.section == ref.section)) return p.path;
    }
    return "";
}

// A path may hold anything but a zero byte, which would end it early as a program argument. Name
// and section are checked only when there is no path, since they are not used beside one.
bool Usable(const ManRef& ref) {
    return !ref.path.empty()
               ? ref.path.find('\0') == std::string::npos
               : IsManName(ref.name) && (ref.section.empty() || IsManSection(ref.section));
}

}  // namespace

bool MandocInstalled() {
    // PATH is searched once per process: a mandoc installed later is noticed only after a restart.
    static const bool there = OnPath("mandoc");
    return there;
}

ManTool InstalledManTool() {
    // man is taken when both are there, and Auto stands for neither. Kept for the life of the
    // process.
    static const ManTool tool = OnPath("man")      ? ManTool::Man
                                : OnPath("mandoc") ? ManTool::Mandoc
                                                   : ManTool::Auto;
    return tool;
}

// Counts for later requests that leave the tool at Auto. LocateManPage does not look at it.
void SetPreferredManTool(ManTool tool) { preferred = tool; }

// The names are matched exactly, so "Man" or an empty string gives Auto.
ManTool ManToolNamed(const std::string& name) {
    if (name == "man") return ManTool::Man;
    if (name == "mandoc") return ManTool::Mandoc;
    return ManTool::Auto;
}

namespace {

// mandoc is handed a file here, never a name, so a reference without a path is first turned into
// one by LocateManPage, which may run man for it. The width comes already clamped from
// FormatManPage.
ManFormatResult FormatWithMandoc(const ManFormatRequest& request, int width,
                                 const std::atomic<bool>* cancel) {
    ManFormatResult out;
    std::string path = request.ref.path;
    if (path.empty()) {
        Message message;
        path = LocateManPage(request.ref, message);
        if (path.empty()) {
            out.message = message;
            return out;
        }
    }
    ProcessLimits limits;
    limits.timeoutMs = request.timeoutMs;
    limits.maxOutput = request.maxOutput;
    ProcessResult r =
        RunProcess({"mandoc", "-T", "utf8", "-O", "width=" + std::to_string(width), "--", path},
                   {"MANOPT"}, limits, cancel);
    // A status from 0 to 3 is accepted as long as there is output: 2 with text is shown as a page,
    // while 4 with text, or 0 without any, is not.
    const bool wrote = r.status == ProcessResult::Status::Exited && r.exitCode <= kMandocUsable &&
                       !r.output.empty();
    if (!wrote) {
        // Failure has no case for a run that went well but wrote nothing, so that one is told as a
        // page not found.
        if (r.status == ProcessResult::Status::Exited && r.output.empty() && r.exitCode == 0)
            out.message = NotFound(request.ref);
        else
            out.message = Failure(request.ref, r, ManTool::Mandoc);
        return out;
    }
    out.page = DecodeOverstrike(r.output);
    out.ok = true;
    return out;
}

}  // namespace

ManFormatResult FormatManPage(const ManFormatRequest& request, const std::atomic<bool>* cancel) {
    ManFormatResult out;
    // Checked before any tool is chosen, so an unusable reference starts no process.
    if (!Usable(request.ref)) {
        out.message = NotFound(request.ref);
        return out;
    }
    // Kept between 20 and 1000 columns: 0 or a negative width becomes 20, and 5000 becomes 1000.
    const int width = request.width < 20 ? 20 : request.width > 1000 ? 1000 : request.width;
    if (Chosen(request.tool) == ManTool::Mandoc) return FormatWithMandoc(request, width, cancel);
    std::vector<std::string> argv = {"man"};
    // Emphasis kept though the output is a pipe; no pager; the user's own man options
    // could ask for another output altogether.
    std::vector<std::string> env = {"MANWIDTH=" + std::to_string(width), "MAN_KEEP_FORMATTING=1",
                                    "MANPAGER=cat", "PAGER=cat", "MANOPT"};
    // Must come before the page's arguments: after their "--" the locale option would be read as
    // the name of a page.
    AddLanguage(argv, env);
    for (std::string& a : PageArguments(request.ref)) argv.push_back(std::move(a));
    ProcessLimits limits;
    limits.timeoutMs = request.timeoutMs;
    limits.maxOutput = request.maxOutput;
    ProcessResult r = RunProcess(argv, env, limits, cancel);
    // Success with empty output is no page either. It has to be told apart here, because Failure
    // expects a run that went wrong.
    if (!r.ok() || r.output.empty()) {
        out.message = r.ok() ? NotFound(request.ref) : Failure(request.ref, r, ManTool::Man);
        return out;
    }
    out.page = DecodeOverstrike(r.output);
    out.ok = true;
    return out;
}

// Gives the page's file, or "" with `message` set. A path in the reference is handed back as it
// is, without a look at whether the file exists; `message` is untouched on success.
std::string LocateManPage(const ManRef& ref, Message& message) {
    if (!ref.path.empty()) return ref.path;
    if (!Usable(ref)) {
        message = NotFound(ref);
        return "";
    }
    // What is installed decides here, not the tool preferred or requested: with man on PATH it is
    // asked even for a page that mandoc will format. Otherwise the folders are searched directly.
    if (InstalledManTool() != ManTool::Man) {
        std::string path = FindInFolders(ref);
        if (path.empty()) message = NotFound(ref);
        return path;
    }
    // The name as written: man would also take "Gamma" for gamma(3).
    std::vector<std::string> argv = {"man", "-w", "-I"};
    std::vector<std::string> env = {"MANOPT"};
    AddLanguage(argv, env);
    for (std::string& a : PageArguments(ref)) argv.push_back(std::move(a));
    ProcessLimits limits;
    // There is no request to take limits from, and the answer is only a path, so small fixed ones
    // do.
    limits.timeoutMs = 5000;
    limits.maxOutput = 64 * 1024;
    ProcessResult r = RunProcess(argv, env, limits);
    if (!r.ok()) {
        message = Failure(ref, r, ManTool::Man);
        return "";
    }
    // Only the first line is used, should man name several files.
    std::string path = r.output.substr(0, r.output.find('\n'));
    if (path.empty()) message = NotFound(ref);
    return path;
}

}  // namespace quillet
