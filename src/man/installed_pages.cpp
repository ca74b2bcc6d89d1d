// SPDX-License-Identifier: GPL-3.0-or-later
#include "man/installed_pages.h"

#include <dirent.h>

#include <cstdlib>

#include "man/man_ref.h"
#include "platform/subprocess.h"

namespace quillet {
namespace {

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

// "ls.1.gz" -> ls, 1.
bool PageOfFile(const char* file, std::string& name, std::string& section) {
    const std::string base(WithoutCompression(file));
    const size_t dot = base.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    section = base.substr(dot + 1);
    name = base.substr(0, dot);
    return IsManSection(section);
}

}  // namespace

std::vector<std::string> ManPathFolders() {
    ProcessLimits limits;
    limits.timeoutMs = 3000;
    limits.maxOutput = 64 * 1024;
    ProcessResult r = RunProcess({"manpath", "-q"}, {}, limits);
    std::string path = r.ok() ? r.output.substr(0, r.output.find('\n')) : std::string();
    if (path.empty()) {
        const char* env = std::getenv("MANPATH");
        path = env && *env ? env : "/usr/local/share/man:/usr/share/man";
    }
    return Split(path);
}

InstalledPages::InstalledPages(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        DIR* top = opendir(folder.c_str());
        if (!top) continue;
        while (dirent* sub = readdir(top)) {
            const std::string dir = sub->d_name;
            if (dir.size() < 4 || dir.compare(0, 3, "man") != 0) continue;
            DIR* pages = opendir((folder + "/" + dir).c_str());
            if (!pages) continue;
            while (dirent* page = readdir(pages)) {
                std::string name, section;
                if (PageOfFile(page->d_name, name, section)) pages_.insert(name + "\t" + section);
            }
            closedir(pages);
        }
        closedir(top);
    }
}

const InstalledPages& InstalledPages::OfManPath() {
    static const InstalledPages pages(ManPathFolders());
    return pages;
}

bool InstalledPages::Has(const std::string& name, const std::string& section) const {
    return pages_.count(name + "\t" + section) > 0;
}

}  // namespace quillet
