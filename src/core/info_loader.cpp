// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/info_loader.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "core/file_cache.h"
#include "core/header_fields.h"
#include "core/info_scan.h"
#include "lib/string_helpers.h"
#include "platform/dialogs.h"
#include "platform/file_access.h"
#include "platform/main_surface.h"

namespace quillet {

std::vector<std::string> LoaderNames(const std::string& fn) {
    std::vector<std::string> names{fn};
    std::string ext = GetExt(fn);
    if (ext.size() > 3) names.push_back(fn.substr(0, fn.size() - (ext.size() - 3)));
    names.push_back(fn + ".info");
    return names;
}

namespace {

// "Node: NAME<DEL>OFFSET" and "Ref: NAME<DEL>OFFSET" lines of a tag table.
bool TagEntry(std::string_view line, std::string_view prefix, std::string_view& name,
              int64_t& offset) {
    const size_t plen = prefix.size();
    if (line.compare(0, plen, prefix) != 0) return false;
    size_t del = line.rfind('\x7f');
    if (del == std::string_view::npos || del < plen) return false;
    const char* first = line.data() + del + 1;
    const char* last = line.data() + line.size();
    uint64_t value = 0;
    auto res = std::from_chars(first, last, value);
    // An offset no file here could have is no entry (and keeps the arithmetic in range).
    if (res.ec != std::errc() || value > (uint64_t(1) << 40)) return false;
    offset = static_cast<int64_t>(value);
    name = line.substr(plen, del - plen);
    return true;
}

// A sub-file of the document in hand, loaded as a document of its own: its nodes refill
// the names and positions (and NodeFiles, which names the file holding each node); the Up
// table stays as it is. Anchors follow their node to its new slot by name.
bool SubFileReload(Engine& e, int32_t sub, std::string_view text) {
    DocumentState& d = *e.doc;
    std::unordered_map<int32_t, std::string> anchored;  // old slot -> its name, each once
    for (const Anchor& a : d.Anchors) {
        if (a.node >= 0 && a.node <= d.LastNode) anchored.emplace(a.node, d.NodeNames(a.node));
    }
    d.LastNode = -1;
    bool ok = ScanSubFileNodes(e, text, sub, false);
    std::unordered_map<std::string_view, int32_t> slotOf;
    for (int i = d.LastNode; i >= 0; --i) slotOf[d.NodeNames(i)] = i;  // the first of each name
    for (Anchor& a : d.Anchors) {
        auto old = anchored.find(a.node);
        auto now = old == anchored.end() ? slotOf.end() : slotOf.find(old->second);
        a.node = now == slotOf.end() ? -1 : now->second;
    }
    return ok;
}

// A sub-file name that would be read from outside the document's folder: an absolute
// name, one with a ".." component, or one holding a NUL (which the system would cut).
bool LeavesFolder(const std::string& name) {
    if (!name.empty() && IsPathSeparator(name[0])) return true;
    if (name.find('\0') != std::string::npos) return true;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || IsPathSeparator(name[i])) {
            if (name.compare(start, i - start, "..") == 0) return true;
            start = i + 1;
        }
    }
    return false;
}

// Sub-files read, inflated and scanned for their nodes ahead of the loader, on a few
// threads. The loader still takes them in the indirect table's order and enters their
// nodes itself, so the node table and every message come out as from reading them one
// after another; only the disk work overlaps.
class SubFilePrefetch {
  public:
    SubFilePrefetch(FileSystem& fs, std::vector<std::string> paths)
        : fs_(fs), paths_(std::move(paths)), results_(paths_.size()), done_(paths_.size(), 0) {
        for (size_t k = 0; k < paths_.size(); ++k) index_.emplace(paths_[k], k);
        FileSystem::ReadPlan plan = fs_.PlanReads(paths_);
        arena_ = std::move(plan.arena);
        // The loader's own thread works too, so one core fewer is asked for.
        const size_t cores = std::max(2u, std::thread::hardware_concurrency());
        // Inflating is work for the processor, which more threads share. Reading plain
        // text is mostly the system copying it into fresh memory: threads copy a large
        // document faster (measured on 15 cores, 20 MB in 21 files: 1 thread 12.3 ms,
        // 4 threads 9.7 ms, 8 threads 7.5 ms), while for a small one starting them costs
        // more than they save.
        if (plan.compressed * 2 >= paths_.size()) {
            threads_wanted_ = kCompressedThreads;
        } else {
            threads_wanted_ = plan.bytes >= kManyPlainBytes ? kLargePlainThreads : kPlainThreads;
        }
        const size_t helpers = std::min({cores - 1, paths_.size() - 1, threads_wanted_ - 1});
        try {
            for (size_t w = 0; w < helpers; ++w) threads_.emplace_back([this] { Help(); });
        } catch (const std::exception&) {
            // No thread or no memory for one: fewer helpers only means less overlap, and
            // the loader's thread takes the rest.
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            started_ = true;
        }
        room_.notify_all();
    }
    ~SubFilePrefetch() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        room_.notify_all();
        for (std::thread& t : threads_) t.join();
        if (arena_) arena_->Trim();
    }
    SubFilePrefetch(const SubFilePrefetch&) = delete;
    SubFilePrefetch& operator=(const SubFilePrefetch&) = delete;

    struct Result {
        bool ok = false;
        SharedText text;
        std::string actualPath;
        SubFileNodes nodes;
        std::exception_ptr error;  // what reading it threw, thrown again where it is used
    };
    // The finished result for a path, null when it is none of the paths. Jobs are taken in
    // order, so one not yet started is taken here rather than waited for.
    Result* Take(const std::string& path) {
        auto it = index_.find(path);
        if (it == index_.end()) return nullptr;
        const size_t k = it->second;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            wanted_ = std::max(wanted_, k);
        }
        room_.notify_all();
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (next_ > k) {
                    ready_.wait(lock, [&] { return done_[k] != 0; });
                    return &results_[k];
                }
            }
            Work(true);
        }
    }

  private:
    // Threads at most, the loader's thread included.
    static constexpr size_t kPlainThreads = 1;
    static constexpr size_t kLargePlainThreads = 8;
    static constexpr size_t kManyPlainBytes = size_t(8) << 20;
    static constexpr size_t kCompressedThreads = 6;
    size_t threads_wanted_ = kPlainThreads;

    // Helpers keep this many jobs ahead of the one the loader waits for at most, so that
    // a load that stops early has not read much more than it used.
    size_t Ahead() const { return 2 * threads_wanted_; }

    // The next job to run; none (npos) when all are taken or the read-ahead stops.
    size_t NextJob(bool helper) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (helper)
            room_.wait(lock, [&] {
                return stop_ || next_ >= paths_.size() || next_ <= wanted_ + Ahead();
            });
        if (stop_ || next_ >= paths_.size()) return std::string::npos;
        return next_++;
    }

    // A helper's life. Making a thread maps its stack, and a thread's first allocation maps
    // its heap; both wait while another thread is filling fresh pages, which for a large
    // document held up the making of the later helpers by milliseconds. So each helper
    // makes its heap, then all wait until the last is made, and only then start reading.
    void Help() {
        void* volatile heap = std::malloc(64);
        std::free(heap);
        {
            std::unique_lock<std::mutex> lock(mutex_);
            room_.wait(lock, [&] { return started_; });
        }
        Work(false);
    }

    // Takes jobs until none is left, or just one for the loader's thread.
    void Work(bool once) {
        for (;;) {
            const size_t k = NextJob(!once);
            if (k == std::string::npos) return;
            Result& r = results_[k];
            try {
                std::shared_ptr<const TextBuffer> data;
                ReadOutcome got = arena_ ? fs_.ReadBufferIn(paths_[k], data, *arena_)
                                         : fs_.ReadBuffer(paths_[k], data);
                // Positions are 32-bit; a larger file cannot be a document here.
                if (got.status == ReadStatus::Ok && data->view().size() < 0x7FFFFFF0u) {
                    r.ok = true;
                    r.text = SharedText(std::move(data));
                    r.actualPath = got.actualPath;
                    CollectNodes(r.text.view(), r.nodes);
                }
            } catch (...) {
                r.error = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                done_[k] = 1;
            }
            ready_.notify_all();
            if (once) return;
        }
    }

    FileSystem& fs_;
    const std::vector<std::string> paths_;
    std::shared_ptr<TextArena> arena_;  // the texts' memory, together on huge pages
    std::unordered_map<std::string, size_t> index_;
    std::vector<Result> results_;
    std::mutex mutex_;  // guards the five below
    std::vector<char> done_;
    size_t next_ = 0;    // the first job not yet taken
    size_t wanted_ = 0;  // the job the loader waits for last
    bool stop_ = false;
    bool started_ = false;           // every helper is made
    std::condition_variable ready_;  // a job is done
    std::condition_variable room_;   // the loader moved on, or the read-ahead stops
    std::vector<std::thread> threads_;
};

// The full load reads the text line by line in one of three modes.
enum class Mode { Normal, TagTable, Indirect };
enum class Step { Go, Done, Failed };

struct FullScan {
    FullScan(Engine& engine, const std::string& file, std::string_view t)
        : e(engine), fn(file), text(t) {}
    Engine& e;
    const std::string& fn;
    std::string_view text;
    Mode mode = Mode::Normal;
    size_t pos = 0;
    bool pendingMarker = false;  // the indirect table just ended at a separator line
    bool prevSeparator = false;  // tag table: the previous (stripped) line was 0x1F
    bool lastAdded = false;      // the latest "node" field found a slot
    // Tag table: the names of its "Node:" entries, each once, and for each anchor the
    // entry it belongs to; resolved to node slots when the scan ends.
    // The names view the text, or `copies` for lines that needed their CRs removed.
    std::vector<std::string_view> tagNodes;
    std::deque<std::string> copies;
    std::vector<size_t> anchorTagNode;
    int64_t tagNodeOffset = 0;
    std::string scratch;
    std::unique_ptr<SubFilePrefetch> prefetch;  // the indirect table's sub-files, read ahead

    // The next whole line from pos, its carriage returns removed; false at the end. The
    // line views the text, or `scratch` until the next call.
    bool NextLine(std::string_view& line) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) return false;
        line = WithoutCr(text.substr(pos, end - pos), scratch);
        pos = end + 1;
        return true;
    }
    bool InScratch(std::string_view v) const {
        return !scratch.empty() && v.data() >= scratch.data() &&
               v.data() <= scratch.data() + scratch.size();
    }
};

// The sub-files the indirect table starting at s.pos will ask for, in its order, as
// IndirectStep reads it: up to the separator line, lines with a colon, no more than the
// table holds, none after a name that leaves the folder. Only the real disk is read from
// several threads at once; other file systems are read in order.
void StartPrefetch(FullScan& s) {
    if (&s.e.files != &Disk()) return;
    DocumentState& d = *s.e.doc;
    std::vector<std::string> paths;
    std::unordered_map<std::string, bool> seen;
    std::string scratch;
    int32_t last = d.LastSubFile;
    for (size_t pos = s.pos;;) {
        size_t end = s.text.find('\n', pos);
        if (end == std::string_view::npos) break;
        std::string_view line = WithoutCr(s.text.substr(pos, end - pos), scratch);
        pos = end + 1;
        if (IsSeparatorLine(line)) break;
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        if (last + 1 >= kSubFileSlots) break;
        ++last;
        std::string name(line.substr(0, colon));
        if (LeavesFolder(name)) break;
        std::string path = d.DocDir + name;
        if (!HeldInMemory(s.e, path) && seen.emplace(path, true).second)
            paths.push_back(std::move(path));
    }
    if (paths.size() > 1)
        s.prefetch = std::make_unique<SubFilePrefetch>(s.e.files, std::move(paths));
}

// CacheFile for a sub-file that may have been read ahead: the same outcome, messages and
// state, without waiting for the disk when it was.
int32_t CacheSubFile(FullScan& s, const std::string& fn, int32_t sub) {
    SubFilePrefetch::Result* r =
        s.prefetch && !HeldInMemory(s.e, fn) ? s.prefetch->Take(fn) : nullptr;
    if (!r) return CacheFile(s.e, fn, true, sub);
    if (r->error) std::rethrow_exception(r->error);
    if (!r->ok) {
        s.e.dialogs.Tell({MessageId::ErrorOpening, {}});
        s.e.surface.LoadingEnded();
        return 0;
    }
    DocumentState& d = *s.e.doc;
    d.ReadPaths[fn] = r->actualPath;
    d.SubFileTexts[static_cast<size_t>(sub)] = r->text;
    if (!AddNodes(s.e, r->nodes, sub, true)) return 0;
    AddCache(s.e, fn, r->text);
    return static_cast<int32_t>(r->text.size());
}

// Normal mode: the marker line after the next separator line starts a table, ends the
// scan at the trailer, or is a node header.
Step NormalStep(FullScan& s) {
    DocumentState& d = *s.e.doc;
    size_t m = s.pendingMarker ? s.pos : NextSeparatorLine(s.text, s.pos);
    s.pendingMarker = false;
    if (m == std::string_view::npos) return Step::Done;
    for (size_t more = 0; m < s.text.size() && SeparatorLineAt(s.text, m, more);) m = more;
    s.pos = m;
    std::string_view line;
    if (!s.NextLine(line)) return Step::Done;
    if (KeyIs(line, "tag table:")) {
        s.mode = Mode::TagTable;
        s.prevSeparator = false;
    } else if (KeyIs(line, "indirect:")) {
        s.mode = Mode::Indirect;
        d.Indirect = true;
        d.MainFile = StripPath(s.fn);
        d.MainPath = s.fn;
        d.DocDir = GetPath(s.fn);
        d.MainText = d.FileText;
        StartPrefetch(s);
    } else if (KeyIs(line, "local variables:")) {
        // The file's trailer: the scan ends here; keep its coding for display.
        if (d.Coding.empty()) d.Coding = TrailerCoding(s.text, s.pos);
        return Step::Done;
    } else {
        HeaderResult r =
            ForEachHeaderField(line, [&](std::string_view key, std::string_view value) {
                if (KeyIs(key, "node")) {
                    s.lastAdded = AddNode(s.e, value, NodePosition(s.text, m), -1);
                } else if (KeyIs(key, "up") && s.lastAdded) {
                    d.NodeUps(d.LastNode) = std::string(value);
                }
                return true;
            });
        if (r == HeaderResult::Invalid) {
            s.e.dialogs.Tell({MessageId::InvalidFormat, {}});
            return Step::Failed;
        }
    }
    return Step::Go;
}

// Tag table: up to "End Tag Table" after a separator line; keeps the anchors.
Step TagTableStep(FullScan& s) {
    DocumentState& d = *s.e.doc;
    std::string_view line;
    if (!s.NextLine(line)) return Step::Done;
    if (s.prevSeparator && KeyIs(line, "end tag table")) {
        s.mode = Mode::Normal;
    } else {
        std::string_view name;
        int64_t offset = 0;
        if (TagEntry(line, "Node: ", name, offset)) {
            if (s.InScratch(name)) name = s.copies.emplace_back(name);
            s.tagNodes.push_back(name);
            s.tagNodeOffset = offset;
        } else if (!s.tagNodes.empty() && TagEntry(line, "Ref: ", name, offset)) {
            d.Anchors.push_back(Anchor{std::string(name), -1, offset - s.tagNodeOffset});
            s.anchorTagNode.push_back(s.tagNodes.size() - 1);
        }
    }
    s.prevSeparator = IsSeparatorLine(line);
    return Step::Go;
}

// Indirect table: each line names a sub-file, which is read and scanned at once.
Step IndirectStep(FullScan& s) {
    DocumentState& d = *s.e.doc;
    std::string_view line;
    if (!s.NextLine(line)) return Step::Done;
    if (IsSeparatorLine(line)) {
        s.mode = Mode::Normal;
        s.pendingMarker = true;
        return Step::Go;
    }
    size_t colon = line.find(':');
    // A line without a colon names no sub-file; it is passed over.
    if (colon == std::string::npos) return Step::Go;
    if (d.LastSubFile + 1 >= kSubFileSlots) {
        d.SubFilesFull = true;
        return Step::Go;
    }
    ++d.LastSubFile;
    const size_t slot = static_cast<size_t>(d.LastSubFile);
    std::string& sub = d.SubFiles[slot];
    sub.assign(line.data(), colon);
    // Sub-files come from the document's folder or below it; the name as written decides
    // (links placed there stay usable). Any other is reported as an unreadable sub-file.
    d.SubFilePaths[slot] = d.DocDir + sub;
    if (LeavesFolder(sub)) {
        d.SubFilePaths[slot].clear();
        s.e.dialogs.Tell({MessageId::ErrorOpening, {}});
        s.e.surface.LoadingEnded();
        return Step::Failed;
    }
    return CacheSubFile(s, d.SubFilePaths[slot], d.LastSubFile) == 0 ? Step::Failed : Step::Go;
}

// Anchors name the node table slot of their node, found once the whole table is known;
// the index by name views the names the anchors hold.
void ResolveAnchors(DocumentState& d, const FullScan& s) {
    std::unordered_map<std::string_view, int32_t> slotOf;
    for (int i = d.LastNode; i >= 0; --i) slotOf[d.NodeNames(i)] = i;  // the first of each name
    for (size_t k = 0; k < d.Anchors.size(); ++k) {
        auto it = slotOf.find(s.tagNodes[s.anchorTagNode[k]]);
        d.Anchors[k].node = it == slotOf.end() ? -1 : it->second;
        d.AnchorIndex.emplace(d.Anchors[k].name, k);
    }
}

// Full load: the three-state scan. False when the load ended early (the message shown).
bool FullLoad(Engine& e, const std::string& fn, std::string_view text) {
    DocumentState& d = *e.doc;
    d.Indirect = false;
    d.LastSubFile = -1;
    d.LastNode = -1;
    d.TreeBuilt = false;
    d.IndexBuilt = false;
    d.AnchorIndex.clear();
    d.Anchors.clear();
    d.Coding.clear();
    d.MainPath.clear();
    d.MainText = SharedText();
    d.SubFileTexts.clear();
    e.surface.DocumentCleared();

    FullScan s(e, fn, text);
    for (;;) {
        Step st = s.mode == Mode::Normal     ? NormalStep(s)
                  : s.mode == Mode::TagTable ? TagTableStep(s)
                                             : IndirectStep(s);
        if (st != Step::Go) {
            ResolveAnchors(d, s);
            return st == Step::Done;
        }
    }
}

void ReportLimits(Engine& e) {
    DocumentState& d = *e.doc;
    if (d.NodesFull) e.dialogs.Tell({MessageId::TooManyNodes, {}});
    if (d.SubFilesFull) e.dialogs.Tell({MessageId::TooManySubFiles, {}});
    d.NodesFull = false;
    d.SubFilesFull = false;
}

}  // namespace

bool OpenFile(Engine& e, const std::string& fnAsked) {
    DocumentState& d = *e.doc;
    Obtained o;
    std::string fn;
    for (const std::string& name : LoaderNames(fnAsked)) {
        o = ObtainText(e, name);
        if (o.ok) {
            fn = name;
            break;
        }
    }
    if (!o.ok) {
        e.dialogs.Tell({MessageId::ErrorOpening, {}});
        e.surface.LoadingEnded();
        return false;
    }
    d.FileText = o.text;
    d.NodesFull = false;
    d.SubFilesFull = false;
    // A sub-file of the document in hand is known by the full name it was read under.
    const int32_t sub = SubFileOfPath(d, fn);
    bool scanned = sub >= 0 ? SubFileReload(e, sub, o.text.view()) : FullLoad(e, fn, o.text.view());
    ReportLimits(e);
    // A load that ended early keeps the partial state the scan built.
    bool current = false;
    if (scanned) current = sub >= 0 ? MakeDocumentFileCurrent(e, sub, o) : MakeCurrent(e, fn, o);
    if (current) e.surface.FileLoaded();
    return true;
}

}  // namespace quillet
