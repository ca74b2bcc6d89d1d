#include "platform/qt/text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace quillet {

namespace {

enum class Coding { Utf8, Latin1, Other };

Coding Pick(const std::string& bytes, const std::string& coding, bool& valid) {
    valid = IsValidUtf8(bytes);
    if (coding.empty()) return valid ? Coding::Utf8 : Coding::Latin1;
    if (coding == "utf-8" || coding == "utf8") return Coding::Utf8;
    if (coding == "iso-8859-1" || coding == "latin-1" || coding == "latin1" || coding == "us-ascii" ||
        coding == "ascii") {
        return Coding::Latin1;
    }
    return Coding::Other;
}

// Length of the UTF-8 sequence starting at i, with its code point; 0 when invalid.
int Utf8Sequence(const std::string& s, size_t i, char32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) return 0;
    cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((cc >> 6) != 2) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// A single-byte coding named in the trailer, byte by byte; empty when it is not one.
QString SingleByte(const std::string& bytes, const std::string& coding, bool fillers) {
    QStringDecoder dec(coding.c_str());
    if (!dec.isValid()) return QString();
    QString table[256];
    for (int b = 0; b < 256; ++b) {
        char ch = static_cast<char>(b);
        QStringDecoder one(coding.c_str());
        QString s = one.decode(QByteArrayView(&ch, 1));
        if (s.size() != 1) return QString();
        table[b] = s;
    }
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char ch : bytes) {
        if (ch == '\r') {
            if (fillers) out += QChar(kFiller);
            continue;
        }
        out += table[static_cast<unsigned char>(ch)];
    }
    return out;
}

// Lines longer than this are broken for display: QTextEdit lays out a long line in time
// that grows much faster than its length, and a line of some megabytes would never show.
constexpr int kLongestShownLine = 4096;

// Ends display lines that have grown too long, in place: at the line's last blank when
// it has one near the end, else at its last character if that is a plain one. The
// character becomes a paragraph separator, which still takes exactly one position.
void BreakLongLines(QString& out) {
    int lineLength = 0;
    qsizetype lastBlank = -1;
    for (qsizetype i = 0; i < out.size(); ++i) {
        QChar c = out[i];
        if (c == QChar('\n')) {
            lineLength = 0;
            continue;
        }
        if (c == QChar(' ')) lastBlank = i;
        if (++lineLength < kLongestShownLine) continue;
        if (lastBlank > i - lineLength && lastBlank > i - 511) {
            out[lastBlank] = QChar(QChar::ParagraphSeparator);
            lineLength = static_cast<int>(i - lastBlank);
            lastBlank = -1;
        } else if (c.unicode() < 0x80 && c.unicode() >= 0x20) {
            out[i] = QChar(QChar::ParagraphSeparator);
            lineLength = 0;
        }
    }
}

QString BuildCharacters(const std::string& bytes, const std::string& coding, bool fillers) {
    bool valid = false;
    Coding c = Pick(bytes, coding, valid);
    if (c == Coding::Other) {
        QString s = SingleByte(bytes, coding, fillers);
        if (!s.isNull() || bytes.empty()) return s;
        c = valid ? Coding::Utf8 : Coding::Latin1;
    }
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (size_t i = 0; i < bytes.size();) {
        char ch = bytes[i];
        if (ch == '\r') {
            if (fillers) out += QChar(kFiller);
            ++i;
            continue;
        }
        if (c == Coding::Latin1 || static_cast<unsigned char>(ch) < 0x80) {
            out += QChar(static_cast<unsigned char>(ch));
            ++i;
            continue;
        }
        char32_t cp = 0;
        int len = Utf8Sequence(bytes, i, cp);
        if (len == 0) {
            out += QChar(0xFFFD);
            ++i;
            continue;
        }
        int units = 1;
        if (cp >= 0x10000) {
            out += QChar(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out += QChar(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
            units = 2;
        } else {
            out += QChar(static_cast<char16_t>(cp));
        }
        if (fillers) {
            for (int k = units; k < len; ++k) out += QChar(kFiller);
        }
        i += static_cast<size_t>(len);
    }
    return out;
}

}  // namespace

bool IsValidUtf8(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        int len = Utf8Sequence(bytes, i, cp);
        if (len == 0) return false;
        i += static_cast<size_t>(len);
    }
    return true;
}

QString DisplayText(const std::string& bytes, const std::string& coding) {
    QString out = BuildCharacters(bytes, coding, true);
    BreakLongLines(out);
    return out;
}

QString DecodeText(const std::string& bytes, const std::string& coding) {
    return BuildCharacters(bytes, coding, false);
}

std::string EncodeText(const QString& text, const std::string& coding) {
    if (coding == "iso-8859-1" || coding == "latin-1" || coding == "latin1") {
        QByteArray b = text.toLatin1();
        return std::string(b.constData(), static_cast<size_t>(b.size()));
    }
    QByteArray b = text.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

}  // namespace quillet
