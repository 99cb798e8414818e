// Pages per second of read_rows on the fixture PDFs, or on the PDFs of the folder named by the
// environment variable CORVANE_BENCH_PDFS. Files that cannot be read are left out.
#include <benchmark/benchmark.h>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <vector>

#include "pdf/rows.h"

using namespace corvane;

namespace {

// The page count is taken once, before any timing, and serves as the numerator of the rates.
struct Document {
    QString path;
    int pages;
};

// An unset or empty variable falls back to the fixtures. Each file is read once with read_lines,
// which both counts its pages and drops it on a PdfError, so the timed loop meets only files that
// got through here.
std::vector<Document> documents() {
    const char* env = std::getenv("CORVANE_BENCH_PDFS");
    const QDir dir(env && *env ? QString::fromLocal8Bit(env) : QStringLiteral(CORVANE_FIXTURES "/pdf"));
    std::vector<Document> out;
    for (const QFileInfo& f : dir.entryInfoList({"*.pdf", "*.PDF"}, QDir::Files, QDir::Name)) {
        try {
            out.push_back({f.filePath(), static_cast<int>(read_lines(f.filePath()).size())});
        } catch (const PdfError&) {
        }
    }
    return out;
}

void read_all(benchmark::State& state, std::vector<Document> docs) {
    int pages = 0;
    for (const auto& d : docs) pages += d.pages;
    for (auto _ : state) {
        for (const auto& d : docs) benchmark::DoNotOptimize(read_rows(d.path));
    }
    // The library multiplies the pages of one iteration by the iterations and divides by the time:
    // 3 pages, 10 iterations and 2 s give 15 pages/s, and the inverted counter about 0.067 s/page.
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["s/page"] = benchmark::Counter(
        pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Document> docs = documents();
    for (const auto& d : docs)
        benchmark::RegisterBenchmark(QFileInfo(d.path).fileName().toUtf8().constData(), read_all,
                                     std::vector<Document>{d})
            ->Unit(benchmark::kMillisecond);
    // Registration has to come before the run.
    benchmark::RegisterBenchmark("all", read_all, docs)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
