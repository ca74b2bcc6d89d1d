// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gunzip.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>

namespace quillet {

namespace {

// Deflate never inflates one byte to more than about 1032.
constexpr size_t kMaxRatio = 1032;
// zlib takes its counts as 32-bit numbers: it is given at most this much at a time.
constexpr size_t kZlibChunk = size_t(1) << 30;
// Texts up to this size are decoded straight into their buffer; a larger one is
// counted first, so that a bomb never takes memory for its output.
constexpr size_t kDecodeDirectly = size_t(32) << 20;
// What output that is only counted is written into (small enough to stay in cache).
constexpr size_t kCountWindow = 128 * 1024;

bool StartsMember(std::string_view rest) { return IsGzip(rest); }

// The trailer's size (the last member's length modulo 4 GiB) when the data could give
// that much and it is within the limit; 0 otherwise.
size_t PlausibleSize(std::string_view in, size_t limit) {
    if (in.size() < 20) return 0;
    const unsigned char* t = reinterpret_cast<const unsigned char*>(in.data()) + in.size() - 4;
    size_t isize = t[0] | (t[1] << 8) | (t[2] << 16) | (static_cast<size_t>(t[3]) << 24);
    if (isize > limit || isize / kMaxRatio > in.size()) return 0;
    return isize;
}

// libdeflate decodes whole members in one call each, for as long as they fit in the
// buffer; `inPos` and `outPos` are left at the first member it did not decode.
void FastMembers(std::string_view in, TextBuffer& buf, size_t& inPos, size_t& outPos) {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    if (!d) return;
    while (inPos < in.size() && StartsMember(in.substr(inPos))) {
        size_t inUsed = 0, outUsed = 0;
        libdeflate_result r = libdeflate_gzip_decompress_ex(
            d, in.data() + inPos, in.size() - inPos, buf.data() + outPos, buf.capacity() - outPos,
            &inUsed, &outUsed);
        if (r != LIBDEFLATE_SUCCESS) break;  // zlib goes on from this member, or judges it
        inPos += inUsed;
        outPos += outUsed;
    }
    libdeflate_free_decompressor(d);
}

enum class Inflated { Ok, PastLimit, Failed };

// zlib from `inPos` on, over every further member. With a buffer the output goes into
// it, the buffer doubling whenever it is full (up to the limit and one byte, to see
// the limit passed); without one the output is only counted, written over and over
// into a small window. `outPos` is the output's length so far.
Inflated SlowMembers(std::string_view in, size_t inPos, TextBuffer* buf, size_t& outPos,
                     size_t limit, std::string& reason) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) {
        reason = "out of memory";
        return Inflated::Failed;
    }
    std::unique_ptr<TextBuffer> window;
    if (!buf && !(window = TextBuffer::Allocate(kCountWindow))) {
        inflateEnd(&zs);
        reason = "out of memory";
        return Inflated::Failed;
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data() + inPos));
    size_t inLeft = in.size() - inPos;
    Inflated result = Inflated::Failed;
    for (;;) {
        if (buf && outPos == buf->capacity()) {
            size_t want = std::min(std::max(buf->capacity() * 2, size_t(4096)), limit + 1);
            if (want <= buf->capacity()) {
                result = Inflated::PastLimit;
                break;
            }
            if (!buf->Grow(want)) {
                reason = "out of memory";
                break;
            }
        }
        if (zs.avail_in == 0 && inLeft > 0) {
            size_t chunk = std::min(inLeft, kZlibChunk);
            zs.avail_in = static_cast<uInt>(chunk);
            inLeft -= chunk;
        }
        size_t room = buf ? std::min(buf->capacity() - outPos, kZlibChunk) : window->capacity();
        zs.next_out = reinterpret_cast<Bytef*>(buf ? buf->data() + outPos : window->data());
        zs.avail_out = static_cast<uInt>(room);
        int rc = inflate(&zs, Z_NO_FLUSH);
        outPos += room - zs.avail_out;
        if (outPos > limit) {
            result = Inflated::PastLimit;
            break;
        }
        if (rc == Z_STREAM_END) {
            size_t rest = zs.avail_in + inLeft;
            std::string_view next(reinterpret_cast<const char*>(zs.next_in), rest);
            if (StartsMember(next)) {
                if (inflateReset(&zs) != Z_OK) break;
                continue;
            }
            result = Inflated::Ok;  // the end, or bytes that are not gzip data: the text ends here
            break;
        }
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && inLeft == 0) {
            reason = "truncated gzip data";
            break;
        }
        if (rc == Z_MEM_ERROR) {
            reason = "out of memory";
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            reason = "damaged gzip data";
            break;
        }
    }
    inflateEnd(&zs);
    return result;
}

// Decodes into `buf`, libdeflate first when `fast`, zlib for what it leaves.
Inflated DecodeInto(std::string_view in, TextBuffer& buf, size_t limit, bool fast, size_t& outPos,
                    std::string& reason) {
    size_t inPos = 0;
    outPos = 0;
    if (fast) FastMembers(in, buf, inPos, outPos);
    // The buffer's page rounding may have given libdeflate a little more room.
    if (outPos > limit) return Inflated::PastLimit;
    if (inPos > 0 && (inPos == in.size() || !StartsMember(in.substr(inPos)))) return Inflated::Ok;
    return SlowMembers(in, inPos, &buf, outPos, limit, reason);
}

}  // namespace

bool IsGzip(std::string_view data) {
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1F &&
           static_cast<unsigned char>(data[1]) == 0x8B;
}

bool Gunzip(std::string_view in, std::unique_ptr<TextBuffer>& out, std::string& reason,
            size_t limit, TextArena* arena) {
    const char* const pastLimit = "the data inflates to more than the limit";
    if (!IsGzip(in)) {
        reason = "not gzip data";
        return false;
    }
    size_t direct = std::min(limit, kDecodeDirectly);
    size_t hint = PlausibleSize(in, limit);
    size_t outPos = 0;
    if (hint <= direct) {
        // With a believable size the common single member is decoded by libdeflate in
        // one call into a buffer of exactly that size.
        std::unique_ptr<TextBuffer> buf;
        if (hint && arena) buf = arena->Take(hint);
        if (!buf)
            buf = TextBuffer::Allocate(hint ? hint
                                            : std::clamp(in.size() * 4, size_t(4096), direct + 1));
        if (!buf) {
            reason = "out of memory";
            return false;
        }
        Inflated r = DecodeInto(in, *buf, direct, hint != 0, outPos, reason);
        if (r == Inflated::Ok) {
            buf->Finish(outPos);
            out = std::move(buf);
            return true;
        }
        if (r == Inflated::Failed || direct == limit) {
            if (r == Inflated::PastLimit) reason = pastLimit;
            return false;
        }
    }
    // A large text: its size is counted first, so that memory is taken only for data
    // within the limit, and then only as much as it needs.
    size_t total = 0;
    Inflated r = SlowMembers(in, 0, nullptr, total, limit, reason);
    if (r != Inflated::Ok) {
        if (r == Inflated::PastLimit) reason = pastLimit;
        return false;
    }
    std::unique_ptr<TextBuffer> buf = TextBuffer::Allocate(total);
    if (!buf) {
        reason = "out of memory";
        return false;
    }
    if (DecodeInto(in, *buf, total, true, outPos, reason) != Inflated::Ok) {
        if (reason.empty()) reason = "damaged gzip data";
        return false;
    }
    buf->Finish(outPos);
    out = std::move(buf);
    return true;
}

}  // namespace quillet
