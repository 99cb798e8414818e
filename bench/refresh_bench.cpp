// Times the window's refresh after a read: every table, both filters and the chart recomputed from a year of
// statements (12 months x 7 apps x 24 branches, 2,016 documents, a third of them split by branch).
//   bench/run_refresh_bench.sh
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "intake/ingest.h"
#include "model/statement.h"
#include "parsers/apps.h"
#include "ui/main_window.h"

namespace {

using namespace corvane;

// Every value derives from the loop counters, so each run measures the same data. n counts the
// documents across all months, apps and branches; for n = 7 and c = 2 the amount is 100 + 75 % 400
// + 0.5 = 175.5.
std::vector<Statement> year_of_statements() {
    std::vector<Statement> out;
    const QStringList cats = {"commission", "delivery_offer", "payment_fees", "ads", "other"};
    int n = 0;
    for (int month = 1; month <= 12; ++month) {
        for (const App& registered : apps()) {
            const QString& app = registered.key;
            for (int branch = 0; branch < 24; ++branch, ++n) {
                Statement st;
                st.app = app;
                st.kind = "invoice";
                st.month = QString("2025-%1").arg(month, 2, 10, QChar('0'));
                st.file = QString("/year/%1/%2-%3.pdf").arg(st.month, app).arg(branch);
                st.invoice_no = QString::number(n);
                st.branch = QString("Branch %1").arg(branch);
                for (int c = 0; c < 5; ++c)
                    st.add(cats[c], cats[c], 100.0 + (n * 7 + c * 13) % 400 + 0.25 * c);
                st.vat = st.total_ex() * 0.15;
                // Some fields stay unset, so the refresh also meets gaps: n divisible by 5 has no
                // sales, n divisible by 3 no orders. n = 15 lacks both and gets two children
                // below.
                if (n % 5) st.sales_inc = 5000.0 + (n * 37) % 9000;
                if (n % 3) st.orders = 40 + n % 90;
                if (n % 3 == 0) {
                    for (int k = 0; k < 2; ++k) {
                        Statement child;
                        child.branch = QString("Branch %1-%2").arg(branch).arg(k);
                        child.add("commission", "commission", 50.0 + k);
                        st.children.push_back(child);
                    }
                }
                out.push_back(std::move(st));
            }
        }
    }
    return out;
}

// The library may call this function several times while it settles the iteration count. The
// application is static because Qt allows one per process, and argc is static because QApplication
// keeps a reference to it. The folder, settings and window are made anew on each call, and
// declared so that the window goes first.
void BM_refresh_all(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "refresh_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    QTemporaryDir dir;
    Settings settings(dir.filePath("settings.json"));
    settings.set("language", QString("en"));
    MainWindow window(&app, settings);
    set_cache_dir({});
    // The statements are put straight into the window, so no PDF reading enters the timing.
    window.statements = year_of_statements();
    window.skipped = {{"/year/x.pdf", {SkipCode::duplicate, "identical copy of y.pdf"}, "jahez"}};
    for (auto _ : state) window.refresh_all();
    state.counters["statements"] = double(window.statements.size());
    state.counters["branch_rows"] = double(window.t_branch->rowCount());
}
BENCHMARK(BM_refresh_all)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
