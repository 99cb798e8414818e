#!/bin/sh
# Times read_rows on the fixture PDFs (or on the PDFs of the folder given as the first argument) and, when
# python3-pdfminer is installed, the reference layout analysis on the same files. Both count processor time,
# not wall time, so that other work on the machine does not colour the comparison.
#   bench/run_pdf_bench.sh [folder]        BUILD_DIR overrides the build folder (default build-bench)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
dir=$(cd "${1:-$root/tests/fixtures/pdf}" && pwd)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCORVANE_BENCH=ON -DCORVANE_TESTS=OFF > /dev/null
cmake --build "$build" -j2 --target read_rows_bench > /dev/null
echo "== read_rows (s/page: m = milliseconds)"
CORVANE_BENCH_PDFS="$dir" "$build/bench/read_rows_bench" --benchmark_counters_tabular=true

if /usr/bin/python3 -c "import pdfminer" 2> /dev/null; then
    echo "== reference: pdfminer.six, char margin 2.0, word margin 0.1, line margin 0.3"
    /usr/bin/python3 - "$dir" << 'PY'
import glob, os, sys, time
from pdfminer.high_level import extract_pages
from pdfminer.layout import LAParams

params = LAParams(char_margin=2.0, word_margin=0.1, line_margin=0.3)
total_pages = total_time = 0.0
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.pdf"))):
    try:
        pages = len(list(extract_pages(path, laparams=params)))
    except Exception:
        continue
    runs, start = 0, time.process_time()
    while True:
        list(extract_pages(path, laparams=params))
        runs += 1
        elapsed = time.process_time() - start
        if elapsed >= 1.0:
            break
    per_page = elapsed / runs / max(pages, 1)
    total_pages += pages
    total_time += elapsed / runs
    print("%-28s %8.2f ms/page  %8.1f pages/s" % (os.path.basename(path), per_page * 1000, 1 / per_page))
if total_pages:
    print("%-28s %8.2f ms/page  %8.1f pages/s" % ("all", total_time / total_pages * 1000, total_pages / total_time))
PY
fi
