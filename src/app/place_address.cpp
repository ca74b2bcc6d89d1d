// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/place_address.h"

#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace quillet {

namespace {

QString FromBytes(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string ToBytes(const QString& s) { return s.toUtf8().toStdString(); }

bool EndsWith(const std::string& s, const char* tail) {
    std::string t(tail);
    return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

std::string FormatPlaceAddress(const PlaceAddress& place) {
    QUrl url;
    url.setScheme(place.isFile ? "file" : "info");
    // The path part is given decoded; QUrl encodes what would end it ('?', '#', '%').
    url.setPath(FromBytes(place.manual), QUrl::DecodedMode);
    if (place.line > 0) url.setQuery(QString("line=%1").arg(place.line));
    if (!place.node.empty()) url.setFragment(FromBytes(place.node), QUrl::DecodedMode);
    // A blank or a non-ASCII letter is encoded too, so that the address is one word
    // that a shell or a mail keeps whole.
    QByteArray text = url.toEncoded(QUrl::FullyEncoded);
    return std::string(text.constData(), static_cast<size_t>(text.size()));
}

std::optional<PlaceAddress> ParsePlaceAddress(const std::string& address) {
    // Tolerant: an address typed by hand may hold blanks.
    QUrl url(FromBytes(address), QUrl::TolerantMode);
    if (!url.isValid()) return std::nullopt;
    PlaceAddress p;
    if (url.scheme() == "file") {
        if (!url.host().isEmpty() && url.host() != "localhost") return std::nullopt;
        p.isFile = true;
    } else if (url.scheme() != "info" || !url.host().isEmpty()) {
        return std::nullopt;  // info://MANUAL/NODE is the older form, read elsewhere
    }
    p.manual = ToBytes(url.path(QUrl::FullyDecoded));
    if (p.manual.empty() || (p.isFile && p.manual[0] != '/')) return std::nullopt;
    p.node = ToBytes(url.fragment(QUrl::FullyDecoded));
    QUrlQuery query(url);
    if (query.hasQueryItem("line")) {
        bool ok = false;
        int line = query.queryItemValue("line").toInt(&ok);
        p.line = ok && line > 0 ? line : 0;
    }
    return p;
}

std::string ManualName(const std::string& fileName) {
    std::string name = fileName.substr(fileName.rfind('/') + 1);
    for (const char* tail : {".gz"}) {
        if (EndsWith(name, tail)) {
            name.resize(name.size() - std::char_traits<char>::length(tail));
            break;
        }
    }
    if (EndsWith(name, ".info")) name.resize(name.size() - 5);
    return name;
}

int LineAt(const std::string& text, int32_t offset) {
    auto end = text.begin() + std::clamp<ptrdiff_t>(offset, 0, static_cast<ptrdiff_t>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

int32_t LineStart(const std::string& text, int line) {
    size_t at = 0;
    for (int n = 1; n < line; ++n) {
        size_t next = text.find('\n', at);
        // Past the last line (a trailing line feed ends it, it starts none).
        if (next == std::string::npos || next + 1 >= text.size()) break;
        at = next + 1;
    }
    return static_cast<int32_t>(at);
}

}  // namespace quillet
