// SPDX-License-Identifier: GPL-3.0-or-later
#include "man/installed_pages.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "man/man_ref.h"
#include "platform/subprocess.h"

namespace quillet {
namespace {

// Empty pieces are dropped, so "/a::/b:" gives "/a" and "/b", and an empty string gives no folders
// at all.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find(':', start);
        if (end == std::string::npos) end = s.size();
        if (end > start) out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The folders every man path of this system holds: man-db's mandatory ones, unless
// MANPATH sets the path itself.
std::vector<std::string> SureManFolders() {
    const char* env = std::getenv("MANPATH");
    // With MANPATH set no folder counts as sure, so Has goes on to the asked path for each page it
    // has no answer for yet.
    if (env && *env) return {};
    std::ifstream in("/etc/manpath.config");
    std::string text(64 * 1024, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Cut to what was really read: a file that can't be opened leaves an empty text and so no sure
    // folders, and one longer than 64 KiB is read only that far.
    text.resize(static_cast<size_t>(in.gcount()));
    return MandatoryManFolders(text);
}

}  // namespace

std::vector<std::string> MandatoryManFolders(const std::string& config) {
    std::vector<std::string> out;
    std::istringstream lines(config);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key, folder;
        // Both words must be read before folder[0] is looked at, so a line with the key alone is
        // passed over. A relative folder is left out too.
        if (words >> key >> folder && key == "MANDATORY_MANPATH" && folder[0] == '/')
            out.push_back(folder);
    }
    return out;
}

std::vector<std::string> ManPathFolders() {
    ProcessLimits limits;
    limits.timeoutMs = 3000;
    limits.maxOutput = 64 * 1024;
    ProcessResult r = RunProcess({"manpath", "-q"}, {}, limits);
    std::string path = r.ok() ? r.output.substr(0, r.output.find('\n')) : std::string();
    // Reached when `manpath` failed and also when its first line is empty. An empty MANPATH counts
    // as unset.
    if (path.empty()) {
        const char* env = std::getenv("MANPATH");
        path = env && *env ? env : "/usr/local/share/man:/usr/share/man";
    }
    return Split(path);
}

InstalledPages::InstalledPages(std::vector<std::string> folders) : folders_(std::move(folders)) {}

InstalledPages::InstalledPages(std::vector<std::string> sure,
                               std::function<std::vector<std::string>()> path)
    : sure_(std::move(sure)), path_(std::move(path)) {}

const InstalledPages& InstalledPages::OfManPath() {
    // Built on the first call. The configuration is read then, but `manpath` waits until a page is
    // missing from the sure folders.
    static const InstalledPages pages(SureManFolders(), ManPathFolders);
    return pages;
}

namespace {

// For "printf", "3p" and the folder /usr/share/man it tries /usr/share/man/man3/printf.3p, then
// the same name with each packed ending. The section must not be empty, as its first character
// picks the subfolder. stat follows links, so a link to a regular file counts as a page.
bool InFolders(const std::vector<std::string>& folders, const std::string& name,
               const std::string& section) {
    for (const std::string& folder : folders) {
        const std::string base = folder + "/man" + section[0] + "/" + name + "." + section;
        for (const char* z : {"", ".gz", ".xz", ".bz2", ".zst", ".Z"}) {
            struct stat st {};
            if (stat((base + z).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
        }
    }
    return false;
}

}  // namespace

bool InstalledPages::Has(const std::string& name, const std::string& section) const {
    if (!IsManName(name) || !IsManSection(section)) return false;
    const std::string key = name + "\t" + section;
    // Held during the file lookups and the run of `manpath` as well: a second thread waits for the
    // answer rather than asking for the path again.
    std::lock_guard<std::mutex> lock(mutex_);
    // Misses are kept like hits, so a page installed after it was asked for stays unknown until
    // the answers are cleared.
    if (auto at = known_.find(key); at != known_.end()) return at->second;
    bool found = InFolders(sure_, name, section);
    if (!found) {
        // Empty from the start when the object was made from a plain list of folders; folders_ is
        // then already filled and is searched as it is.
        if (path_) {
            folders_ = path_();
            path_ = nullptr;
        }
        found = InFolders(folders_, name, section);
    }
    // Names come from the text of nodes: the answers kept stay few, whatever is read.
    if (known_.size() >= 4096) known_.clear();
    known_.emplace(key, found);
    return found;
}

}  // namespace quillet
