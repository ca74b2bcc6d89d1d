// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/string_helpers.h"
#include "platform/qt/text_codec.h"

namespace quillet {

namespace {

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// True when something (a file, a link, even a broken one) has that name.
bool Present(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

enum class Bounded { Read, Missing, TooLarge, Failed };

// Reads at most `cap` bytes of a regular file (through links); a FIFO or a device is
// not waited on, and a file with more than `cap` bytes is not read at all.
Bounded ReadBounded(const std::string& path, uintmax_t cap, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Bounded::Missing : Bounded::Failed;
    struct stat st {};
    Bounded result = Bounded::Failed;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (static_cast<uintmax_t>(st.st_size) > cap) {
            result = Bounded::TooLarge;
        } else {
            out.assign(static_cast<size_t>(st.st_size), '\0');
            size_t got = 0;
            for (;;) {
                if (got == out.size()) out.resize(got + 4096);  // grown since the fstat
                ssize_t n = ::read(fd, out.data() + got, out.size() - got);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    result = n == 0 ? Bounded::Read : Bounded::Failed;
                    break;
                }
                got += static_cast<size_t>(n);
                if (got > cap) {
                    result = Bounded::TooLarge;
                    break;
                }
            }
            out.resize(std::min(got, out.size()));
        }
    }
    ::close(fd);
    return result;
}

std::string UserHome() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    struct passwd pw {};
    struct passwd* found = nullptr;
    std::string buffer(16384, '\0');
    if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return std::string();
}

// A free name beside `path` for a file set aside.
std::string AsideName(const std::string& path) {
    std::string name = path + ".too-large";
    for (int n = 2; Present(name) && n < 1000; ++n) name = path + ".too-large-" + std::to_string(n);
    return name;
}

}  // namespace

SettingsPlace FindSettingsPlace(const std::string& appDir,
                                const std::optional<std::string>& configHome,
                                const std::string& home) {
    SettingsPlace p;
    const std::string beside = WithSlash(appDir) + "quillet.ini";
    if (Present(WithSlash(appDir) + "quillet.portable")) {
        p.file = beside;
        return p;
    }
    std::string config;
    if (configHome && !configHome->empty() && (*configHome)[0] == '/') {
        config = WithSlash(*configHome);
    } else if (!home.empty()) {
        config = WithSlash(home) + ".config/";
    } else {
        return p;  // nowhere to keep them: defaults, and nothing written
    }
    p.file = config + "Quillet/quillet.ini";
    p.earlier = {beside, config + "Quillet/Quillet/quillet.ini"};
    return p;
}

SettingsPlace FindSettingsPlace() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    return FindSettingsPlace(AppDir, xdg ? std::optional<std::string>(xdg) : std::nullopt,
                             UserHome());
}

SettingsRead ReadSettingsFile(const SettingsPlace& place, IniFile& out) {
    out.Clear();
    SettingsRead r;
    if (place.file.empty()) {
        r.mayWrite = false;
        return r;
    }
    std::string text;
    auto parse = [&](const std::string& path) {
        try {
            out = ParseIni(text);
        } catch (const std::bad_alloc&) {
            out.Clear();  // too many keys to hold: the defaults, as for an unreadable file
        }
        r.from = path;
    };
    Bounded b = ReadBounded(place.file, kSettingsFileCap, text);
    if (b != Bounded::Missing || Present(place.file)) {
        if (b == Bounded::TooLarge) {
            const std::string aside = AsideName(place.file);
            if (::rename(place.file.c_str(), aside.c_str()) == 0) {
                r.message = EncodeText(
                    QCoreApplication::translate(
                        "quillet::SettingsFile",
                        "The settings file %1 is larger than 1 MB, which no settings need: it "
                        "was set aside as %2, and the settings start from their defaults.")
                        .arg(DecodeText(place.file), DecodeText(aside)));
            } else {
                const QString why = QString::fromLocal8Bit(std::strerror(errno));
                r.message = EncodeText(
                    QCoreApplication::translate(
                        "quillet::SettingsFile",
                        "The settings file %1 is larger than 1 MB, which no settings need, and "
                        "it cannot be set aside (%2): the settings start from their defaults "
                        "and are not saved.")
                        .arg(DecodeText(place.file), why));
                r.mayWrite = false;
            }
            return r;
        }
        if (b == Bounded::Read) parse(place.file);
        return r;  // unreadable: the defaults, and the file is replaced at the end as before
    }
    // Taken over once: written back only to the new place, which then exists.
    for (const std::string& old : place.earlier) {
        text.clear();
        if (ReadBounded(old, kSettingsFileCap, text) != Bounded::Read) continue;
        parse(old);
        return r;
    }
    return r;
}

WriteOutcome WriteSettingsFile(FileSystem& fs, const IniFile& ini, const std::string& path) {
    // The folders the file needs, made as the user's own (XDG asks for mode 0700).
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) break;
    }
    try {
        return WriteIni(fs, ini, path);
    } catch (const std::bad_alloc&) {
        return CannotWrite(path, "out of memory");
    }
}

}  // namespace quillet
