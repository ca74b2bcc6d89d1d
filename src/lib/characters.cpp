// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/characters.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace quillet {

namespace {

// Converts text between bytes in a named coding, UTF-16 and UTF-8. Decoding first settles the
// coding from its name, or from the bytes when there is no name, then goes through a 256-entry
// table, straight Latin-1 widening or the UTF-8 sequence reader. A name that yields no table falls
// back to a UTF-8 validity test, and the query for UTF-8 follows the same rule so that its answer
// matches the decoding. The tables are the only state shared between calls and are guarded by a
// mutex.
enum class Coding { Utf8, Latin1, Other };

bool IsLatin1Name(const std::string& coding) {
    return coding == "iso-8859-1" || coding == "latin-1" || coding == "latin1" ||
           coding == "us-ascii" || coding == "ascii";
}

// A name outranks the bytes: text declared utf-8 stays Utf8 even when malformed, and its bad bytes
// are replaced in decoding. Names are compared exactly, in lower case. Empty input without a name
// counts as Utf8.
Coding Pick(std::string_view bytes, const std::string& coding) {
    if (coding.empty()) return IsValidUtf8(bytes) ? Coding::Utf8 : Coding::Latin1;
    if (coding == "utf-8" || coding == "utf8") return Coding::Utf8;
    if (IsLatin1Name(coding)) return Coding::Latin1;
    return Coding::Other;
}

// Length of the UTF-8 sequence starting at i, with its code point; 0 when invalid.
int Utf8Sequence(std::string_view s, size_t i, char32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length. A continuation byte (0x80 to 0xBF) or one
    // from 0xF8 up gives 0; 0xF5 to 0xF7 pass as length 4 and fail the range check below.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) return 0;
    cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((cc >> 6) != 2) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest code point for each length, which rejects overlong forms: C0 80 decodes to 0, below
    // the 0x80 needed for two bytes. Surrogate values are refused as well.
    static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// The table of a single-byte coding named in a trailer (each byte one character), made
// once per name with iconv; nullptr when the coding is unknown or not single-byte.
using ByteTable = std::array<char16_t, 256>;

// The pointer stays good after the lock is released, since entries are never erased and each table
// has its own heap allocation.
const ByteTable* SingleByteTable(const std::string& coding) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::unique_ptr<ByteTable>> tables;
    std::lock_guard<std::mutex> hold(lock);
    auto it = tables.find(coding);
    if (it != tables.end()) return it->second.get();
    std::unique_ptr<ByteTable> table;
    if (coding == "iso-8859-15" || coding == "latin-9" || coding == "latin9") {
        // Latin-9, the coding of many manuals, is Latin-1 but for eight bytes. Built
        // here, it spares a statically linked quillet-print loading iconv's modules
        // (and with them the shared C library) for every such manual it opens.
        table = std::make_unique<ByteTable>();
        for (size_t b = 0; b < 256; ++b) (*table)[b] = static_cast<char16_t>(b);
        static const std::pair<unsigned char, char16_t> kLatin9[] = {
            {0xA4, u'\u20AC'}, {0xA6, u'\u0160'}, {0xA8, u'\u0161'}, {0xB4, u'\u017D'},
            {0xB8, u'\u017E'}, {0xBC, u'\u0152'}, {0xBD, u'\u0153'}, {0xBE, u'\u0178'}};
        for (const auto& [byte, ch] : kLatin9) (*table)[byte] = ch;
        const ByteTable* result = table.get();
        tables.emplace(coding, std::move(table));
        return result;
    }
    iconv_t cd = iconv_open("UTF-16LE", coding.c_str());
    // iconv_open's failure value is (iconv_t)-1.
    if (cd != reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
        table = std::make_unique<ByteTable>();
        for (int b = 0; b < 256 && table; ++b) {
            char in = static_cast<char>(b);
            char out[8];
            char* ip = &in;
            char* op = out;
            size_t il = 1, ol = sizeof out;
            // Returns the converter to its initial state, so that no byte is affected by the one
            // before it.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Exactly two output bytes means one UTF-16 unit. A lead byte of a multi-byte coding
            // fails here as incomplete input.
            if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || op - out != 2) {
                table.reset();  // a byte without a character of its own: not single-byte
                break;
            }
            (*table)[static_cast<size_t>(b)] = static_cast<char16_t>(
                static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
        }
        iconv_close(cd);
    }
    const ByteTable* result = table.get();
    // A null table is stored too, so a name that failed is not tried with iconv again.
    tables.emplace(coding, std::move(table));
    return result;
}

// Expects a valid code point and checks nothing itself. For example, U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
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

bool DecodesAsUtf8(std::string_view bytes, const std::string& coding) {
    Coding c = Pick(bytes, coding);
    if (c == Coding::Other && !SingleByteTable(coding)) return IsValidUtf8(bytes);
    return c == Coding::Utf8;
}

// With `fillers`, the result has exactly one unit per input byte, so an offset in it is also a
// byte offset: E2 82 AC gives U+20AC and two fillers. Without them, carriage returns vanish and
// the text is shorter.
std::u16string DecodeCharacters(std::string_view bytes, const std::string& coding, bool fillers) {
    Coding c = Pick(bytes, coding);
    // No byte yields more than one UTF-16 unit (a four-byte sequence gives two), so the
    // output is written into room for one unit per byte and cut to length at the end.
    std::u16string out(bytes.size(), u'\0');
    char16_t* o = out.data();
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (c == Coding::Other) {
        if (const ByteTable* table = SingleByteTable(coding)) {
            for (size_t i = 0; i < n; ++i) {
                if (b[i] == '\r') {
                    if (fillers) *o++ = kFiller;
                    continue;
                }
                *o++ = (*table)[b[i]];
            }
            out.resize(static_cast<size_t>(o - out.data()));
            return out;
        }
        c = IsValidUtf8(bytes) ? Coding::Utf8 : Coding::Latin1;  // an unknown coding
    }
    for (size_t i = 0; i < n;) {
        const unsigned char ch = b[i];
        if (ch == '\r') {
            if (fillers) *o++ = kFiller;
            ++i;
            continue;
        }
        if (ch < 0x80 || c == Coding::Latin1) {
            *o++ = ch;
            ++i;
            continue;
        }
        char32_t cp = 0;
        int len = Utf8Sequence(bytes, i, cp);
        // Only one byte is skipped, so decoding picks up again at the next valid sequence, and
        // each bad byte gives one replacement character.
        if (len == 0) {
            *o++ = u'\uFFFD';
            ++i;
            continue;
        }
        int units = 1;
        // Beyond 16 bits a surrogate pair is written: U+1F600 less 0x10000 is 0xF600, giving D83D
        // and DE00. Two of its four bytes are then left for fillers.
        if (cp >= 0x10000) {
            *o++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            units = 2;
        } else {
            *o++ = fillers && cp == kFiller ? u'\uFFFD' : static_cast<char16_t>(cp);
        }
        if (fillers) {
            for (int k = units; k < len; ++k) *o++ = kFiller;
        }
        i += static_cast<size_t>(len);
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

std::string EncodeCharacters(const std::string& utf8, const std::string& coding) {
    if (coding != "iso-8859-1" && coding != "latin-1" && coding != "latin1") return utf8;
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        int len = Utf8Sequence(utf8, i, cp);
        // Malformed bytes are dropped here, not replaced.
        if (len == 0) {
            ++i;
            continue;
        }
        // Code points below 0x100 equal their Latin-1 byte, so C3 A9 becomes E9, while U+20AC has
        // none and becomes a question mark.
        out += cp < 0x100 ? static_cast<char>(cp) : '?';
        i += static_cast<size_t>(len);
    }
    return out;
}

std::string Utf8FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // The length test comes before the look at the next unit, so a high surrogate ending the
        // text is treated as unpaired. Any unpaired surrogate becomes U+FFFD, which keeps the
        // output valid UTF-8.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

}  // namespace quillet
