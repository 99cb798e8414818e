#include "intake/ingest.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

#include "common/error.h"
#include "common/text.h"
#include "intake/own_outputs.h"
#include "intake/zip_archive.h"
#include "parsers/mrsool_xlsx.h"

namespace corvane {

namespace {

QString date_key(const std::optional<QDate>& d) {
    return d ? d->toString(Qt::ISODate) : QString();
}

// True when two statements say the same: every field but where they were found (file and month folder),
// their children alike.
bool same_content(const Statement& a, const Statement& b) {
    const auto placeless = [](Statement st) {
        const auto clear = [](Statement& s, const auto& self) -> void {
            s.file.clear();
            s.month.clear();
            for (Statement& child : s.children) self(child, self);
        };
        clear(st, clear);
        return st;
    };
    return placeless(a) == placeless(b);
}

struct FirstCopy {
    QString path;
    QString app;
};

bool ends_with_any(const QString& lower, std::initializer_list<const char*> endings) {
    for (const char* e : endings)
        if (lower.endsWith(QLatin1String(e))) return true;
    return false;
}

// A PDF up to this size is read once, hashed and parsed from memory; a larger one is read twice, by blocks.
// Poppler reads a file it opens itself in blocks of a few hundred bytes, a system call each.
constexpr qint64 PDF_IN_MEMORY_MAX = qint64{32} << 20;

// Reads a PDF through the cache into `out`; returns the app it belongs to, if any is known.
QString read_loose_pdf(const ListedFile& file, const QByteArray* bytes, const QString& digest,
                       const PdfReader& reader, const std::stop_token& stop, IngestResult& out) {
    const QString& path = file.shown;
    PdfResult result = cached(digest, path, [&] { return reader({file.native, bytes, stop}, path); });
    QString app = !result.statements.empty() ? result.statements.front().app
                  : result.skipped           ? result.skipped->reason.app
                                             : QString();
    append_pdf_result(std::move(result), path, folder_month(path), out);
    return app;
}

void read_workbook(const ListedFile& file, IngestResult& out) {
    const QString& path = file.shown;
    std::vector<Statement> statements;
    try {
        statements = parse_mrsool_xlsx(file.native, path);
    } catch (const std::exception& e) {
        out.skipped.push_back({path, {SkipCode::unknown, QString::fromUtf8(e.what())}, {}});
        return;
    }
    const QString month = folder_month(path);
    for (Statement& st : statements) {
        st.month = month;
        out.statements.push_back(std::move(st));
    }
}

// What one listed file gave. Files are examined on any worker in any order; what they gave is then applied
// in the listing's order, so that the result is that of a read one file after the other.
struct Examined {
    bool known = false;                 // of a kind that is read (by its ending)
    std::optional<QString> unreadable;  // why the file could not be hashed
    QString digest;
    bool parsed = false;       // false for a later copy of a file, which is left to the first
    IngestResult part;         // what the file gave on its own
    QString app;               // the app of a PDF, for the records of its copies
    std::exception_ptr error;  // a failure that ends the read, raised when the file's turn comes
};

// The lowest index at which each digest was seen: a file with a copy earlier in the listing is a duplicate
// whatever that copy gives, and need not be parsed.
class FirstSeen {
  public:
    // True when an earlier index holds the same digest.
    bool later_copy(const QString& digest, int index) {
        std::lock_guard lock(m_);
        auto it = first_.find(digest);
        if (it == first_.end()) {
            first_.insert(digest, index);
            return false;
        }
        if (*it < index) return true;
        *it = index;
        return false;
    }

  private:
    std::mutex m_;
    QHash<QString, int> first_;
};

Examined examine(const ListedFile& file, int index, const PdfReader& read_pdf, FirstSeen& seen,
                 const std::stop_token& stop) {
    if (stop.stop_requested()) throw ReadStopped();  // a worker may have picked the file just before
    Examined e;
    const QString& path = file.shown;
    const QString lower = path.toLower();
    if (!ends_with_any(lower, {".pdf", ".zip", ".xlsx", ".xls", ".csv"})) return e;
    if (is_own_output(file, lower)) return e;  // an export of ours: no document, and no note
    e.known = true;
    const bool pdf = lower.endsWith(QLatin1String(".pdf"));
    QByteArray bytes;
    try {
        e.digest = file_hash(file.native, pdf ? &bytes : nullptr, PDF_IN_MEMORY_MAX);
    } catch (const Error& err) {
        e.unreadable = err.message();
        return e;
    }
    if (seen.later_copy(e.digest, index)) return e;
    e.parsed = true;
    try {
        if (pdf) {
            // An empty file is read from its path, which tells why it cannot be a document.
            e.app =
                read_loose_pdf(file, bytes.isEmpty() ? nullptr : &bytes, e.digest, read_pdf, stop, e.part);
        } else if (lower.endsWith(QLatin1String(".zip"))) {
            read_zip(file, read_pdf, e.part, {}, stop);
        } else if (lower.endsWith(QLatin1String(".xlsx")) &&
                   base_name(lower).contains(QLatin1String("mrsool"))) {
            read_workbook(file, e.part);
        } else {
            e.part.skipped.push_back({path, {SkipCode::orders}, {}});
        }
    } catch (...) {
        e.error = std::current_exception();
    }
    return e;
}

// Applies what file `index` gave to the read, in the listing's order: the first copy of a file counts, and
// a failure that ends the read ends it here.
void apply(const ListedFile& file, Examined e, QHash<QString, FirstCopy>& copies, IngestResult& out) {
    if (!e.known) return;
    const QString& path = file.shown;
    if (e.unreadable) {
        out.skipped.push_back({path, {SkipCode::unreadable, *e.unreadable}, {}});
        return;
    }
    if (e.digest.isEmpty() && e.error) std::rethrow_exception(e.error);  // the worker failed before hashing
    if (auto it = copies.constFind(e.digest); it != copies.constEnd()) {
        out.skipped.push_back(
            {path,
             {SkipCode::duplicate, QStringLiteral("identical copy of ") + base_name(it->path)},
             it->app});
        return;
    }
    FirstCopy& first = copies[e.digest];
    first.path = path;
    if (e.error) std::rethrow_exception(e.error);
    first.app = e.app;
    for (Statement& st : e.part.statements) out.statements.push_back(std::move(st));
    for (Skipped& sk : e.part.skipped) out.skipped.push_back(std::move(sk));
}

// Examines the files on worker threads, never more than a few ahead of the one the read applies next, so
// that memory holds a few files' results whatever the number of files. A worker picks the files in the
// listing's order and calls `started` with each as it picks it, so that the reports come in that order.
// A stop asked for, or destroying it, stops the workers: they pick no further file, and the file each is
// examining ends at its next page.
class Workers {
  public:
    // Starts up to `threads` workers; fewer when the system gives no more (see started_threads).
    Workers(int total, int threads, std::function<Examined(int)> work, std::function<void(int)> started,
            std::stop_token stop, const StartThread& start)
        : slots_(static_cast<size_t>(total)),
          total_(total),
          ahead_(4 * threads),
          work_(std::move(work)),
          started_(std::move(started)),
          on_stop_(std::move(stop), [this] { halt(); }) {
        threads_.reserve(static_cast<size_t>(threads));
        try {
            for (int t = 0; t < threads; ++t) threads_.push_back(start([this] { run(); }));
        } catch (const std::system_error&) {
            // The workers started so far do the work; none leaves it to the caller.
        } catch (...) {
            halt();
            join();
            throw;
        }
    }
    ~Workers() {
        halt();
        join();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    int started_threads() const { return static_cast<int>(threads_.size()); }

    // What file `index` gave, once it is there; indices are taken in order. Nothing once the workers were
    // stopped before it was there.
    std::optional<Examined> take(int index) {
        std::unique_lock lock(m_);
        auto& slot = slots_[static_cast<size_t>(index)];
        ready_.wait(lock, [&] { return slot.has_value() || stop_; });
        if (!slot) return std::nullopt;
        Examined e = std::move(*slot);
        slot.reset();
        taken_ = index + 1;
        lock.unlock();
        room_.notify_all();
        return e;
    }

  private:
    void run() {
        for (;;) {
            int index = 0;
            Examined e;
            bool failed = false;
            {
                std::unique_lock lock(m_);
                room_.wait(lock, [&] { return stop_ || next_ >= total_ || next_ < taken_ + ahead_; });
                if (stop_ || next_ >= total_) return;
                index = next_++;
                // Reported under the lock, so that no later file is reported before this one.
                try {
                    started_(index);
                } catch (...) {
                    e.known = true;
                    e.error = std::current_exception();
                    failed = true;
                }
            }
            if (!failed) {
                try {
                    e = work_(index);
                } catch (...) {
                    e = Examined{};
                    e.known = true;
                    e.error = std::current_exception();
                }
            }
            {
                std::lock_guard lock(m_);
                slots_[static_cast<size_t>(index)] = std::move(e);
            }
            ready_.notify_all();
        }
    }

    void halt() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        room_.notify_all();
        ready_.notify_all();
    }

    void join() {
        for (std::thread& t : threads_) t.join();
    }

    std::mutex m_;
    std::condition_variable ready_, room_;
    std::vector<std::optional<Examined>> slots_;
    const int total_, ahead_;
    int next_ = 0, taken_ = 0;
    bool stop_ = false;
    std::function<Examined(int)> work_;
    std::function<void(int)> started_;
    std::vector<std::thread> threads_;
    std::stop_callback<std::function<void()>> on_stop_;  // last: it may call halt() as it is made
};

int worker_count(int asked, int files) {
    int n = asked > 0 ? asked : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(n, 1, std::max(1, files));
}

}  // namespace

void append_pdf_result(PdfResult result, const QString& file, const QString& month, IngestResult& out) {
    for (Statement& st : result.statements) {
        st.month = month;
        st.file = file;
        out.statements.push_back(std::move(st));
    }
    if (result.skipped) {
        result.skipped->file = file;
        out.skipped.push_back(std::move(*result.skipped));
    }
}

std::pair<std::vector<Statement>, std::vector<Skipped>> dedupe_statements(std::vector<Statement> statements) {
    std::vector<Statement> kept;
    std::vector<Skipped> dropped;
    QHash<QString, QString> seen;  // key -> file of the statement that holds it
    // Statements without a number, kept so far, by app, kind and period: candidates for a copy.
    QHash<QString, std::vector<size_t>> unnumbered;
    for (Statement& st : statements) {
        if (st.invoice_no.isEmpty()) {
            // A payout report saved twice differs in its bytes, not in what it says.
            const QString key = st.app + QChar(0) + st.kind + QChar(0) + date_key(st.period_from) + QChar(0) +
                                date_key(st.period_to);
            std::vector<size_t>& candidates = unnumbered[key];
            const auto same = std::find_if(candidates.begin(), candidates.end(),
                                           [&](size_t i) { return same_content(kept[i], st); });
            if (same != candidates.end()) {
                dropped.push_back(
                    {st.file,
                     {SkipCode::duplicate, QStringLiteral("same document as ") + base_name(kept[*same].file)},
                     {}});
                continue;
            }
            candidates.push_back(kept.size());
            kept.push_back(std::move(st));
            continue;
        }
        const QString key = st.app + QChar(0) + st.kind + QChar(0) + st.invoice_no;
        auto it = seen.constFind(key);
        if (it != seen.constEnd()) {
            dropped.push_back(
                {st.file,
                 {SkipCode::duplicate, QStringLiteral("same invoice number as ") + base_name(*it)},
                 {}});
            continue;
        }
        seen.insert(key, st.file);
        kept.push_back(std::move(st));
    }
    return {std::move(kept), std::move(dropped)};
}

IngestResult ingest(const QStringList& paths, const Progress& progress, std::stop_token stop) {
    return ingest(listed_paths(paths), progress, std::move(stop));
}

IngestResult ingest(const std::vector<ListedFile>& paths, const Progress& progress, std::stop_token stop) {
    return ingest_with(paths, progress, parse_pdf_input, 0, std::move(stop));
}

IngestResult ingest_with(const QStringList& paths, const Progress& progress, const PdfReader& read_pdf,
                         int threads, std::stop_token stop, const StartThread& start) {
    return ingest_with(listed_paths(paths), progress, read_pdf, threads, std::move(stop), start);
}

IngestResult ingest_with(const std::vector<ListedFile>& paths, const Progress& progress,
                         const PdfReader& read_pdf, int threads, std::stop_token stop,
                         const StartThread& start) {
    Listing listing = iter_files(paths);
    const std::vector<ListedFile>& files = listing.files;
    const int total = static_cast<int>(files.size());
    IngestResult out;
    out.skipped = std::move(listing.unlisted);  // the walk comes before every file
    QHash<QString, FirstCopy> copies;           // digest -> the first file listed with it
    FirstSeen seen;
    const auto work = [&](int i) { return examine(files[static_cast<size_t>(i)], i, read_pdf, seen, stop); };
    const auto started = [&](int i) {
        if (progress) progress(i + 1, total, base_name(files[static_cast<size_t>(i)].shown));
    };

    // The PDF library's global state is made by the first read that needs it, once; a read that finds
    // everything in the cache never makes it.
    std::optional<Workers> pool;
    if (const int workers = worker_count(threads, total); workers > 1) {
        pool.emplace(total, workers, work, started, stop, start);
        if (pool->started_threads() == 0) pool.reset();
    }
    for (int i = 0; i < total; ++i) {
        std::optional<Examined> e;
        if (pool) {
            e = pool->take(i);
        } else if (!stop.stop_requested()) {
            started(i);
            e = work(i);
        }
        if (!e || stop.stop_requested()) throw ReadStopped();
        apply(files[static_cast<size_t>(i)], std::move(*e), copies, out);
    }
    pool.reset();

    auto [kept, dropped] = dedupe_statements(std::move(out.statements));
    out.statements = std::move(kept);
    out.skipped.insert(out.skipped.end(), dropped.begin(), dropped.end());
    return out;
}

}  // namespace corvane
