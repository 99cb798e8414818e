#!/usr/bin/env bash
# A year of invoices read by the command line: the fixture PDFs of the tests copied into twelve month
# folders, each copy made distinct by a comment after its end, then timed (wall clock):
#   reference  pdfminer.six's layout analysis (char 2.0, word 0.1, line 0.3) of every file, when installed
#   cold       corvane --analyze with an empty parse cache
#   warm       the same again, everything cached
#   sha256sum  hashing the same files
# and the peak resident memory of the cold and warm runs. Our times and sha256sum's are the median of
# BENCH_RUNS runs (default 5); the reference runs once.
#
#   bench/run_read_bench.sh [--files N] [--no-reference]
#
# --files N makes N copies instead of twelve of each fixture (for memory over many files; the reference is
# then left out unless asked for). BUILD_DIR (default build-bench) holds the release build and its parse
# cache; BENCH_CORPUS (default a folder under /tmp) the copies, remade on every run.
set -euo pipefail
export LC_NUMERIC=C  # bash prints its clock with the locale's decimal mark
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
corpus="${BENCH_CORPUS:-${TMPDIR:-/tmp}/corvane-read-bench}"
files=0
reference=1
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files="$2"; reference=0; shift 2 ;;
    --no-reference) reference=0; shift ;;
    --reference) reference=1; shift ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCORVANE_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target corvane >/dev/null

mapfile -t fixtures < <(find "$root/tests/fixtures" -name '*.pdf' | LC_ALL=C sort)
[ "$files" -gt 0 ] || files=$((12 * ${#fixtures[@]}))
rm -rf "$corpus"
for ((i = 0; i < files; i++)); do
  month=$(printf '2025-%02d' $((i % 12 + 1)))
  src="${fixtures[$((i / 12 % ${#fixtures[@]}))]}"
  mkdir -p "$corpus/$month"
  dst="$corpus/$month/$(printf '%05d' "$i")-$(basename "$src")"
  # Bytes after the end of a PDF are ignored by readers; they make every copy a file of its own.
  { cat "$src"; printf '\n%% copy %d\n' "$i"; } >"$dst"
done
echo "corpus: $files PDFs in 12 month folders ($(du -sh "$corpus" | cut -f1)), $(nproc) cores"

# Times are read from bash's clock, which starts no process of its own.
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

if [ "$reference" -eq 1 ] && /usr/bin/python3 -c "import pdfminer" 2>/dev/null; then
  t0=$EPOCHREALTIME
  /usr/bin/python3 - "$corpus" <<'PY'
import glob, os, sys
from pdfminer.high_level import extract_pages
from pdfminer.layout import LAParams
params = LAParams(char_margin=2.0, word_margin=0.1, line_margin=0.3)
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*", "*.pdf"))):
    try:
        for _ in extract_pages(path, laparams=params):
            pass
    except Exception:
        pass
PY
  t_ref=$(seconds "$t0" "$EPOCHREALTIME")
else
  t_ref=""
fi

run() {  # prints the seconds, then the peak memory in KiB
  local t0 t1
  t0=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$out/rss" "$build/corvane" --analyze "$corpus" "$out/year.xlsx" >"$out/line" || true
  t1=$EPOCHREALTIME
  echo "$(seconds "$t0" "$t1") $(cat "$out/rss")"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Each time is the median of $runs runs, so that one run disturbed by the machine does not decide it.
runs="${BENCH_RUNS:-5}"
: >"$out/cold"
: >"$out/warm"
: >"$out/sha"
for ((r = 0; r < runs; r++)); do
  rm -rf "$build/data/cache"
  run >>"$out/cold"
done
echo "summary line: $(cat "$out/line")"
for ((r = 0; r < runs; r++)); do run >>"$out/warm"; done
# sha256sum is started the way corvane is, under the same memory watch.
find "$corpus" -type f -name '*.pdf' -print0 >"$out/list"
for ((r = 0; r < runs; r++)); do
  t0=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$out/rss" xargs -0 -a "$out/list" sha256sum >/dev/null
  seconds "$t0" "$EPOCHREALTIME" >>"$out/sha"
  echo >>"$out/sha"
done
t_cold=$(median <"$out/cold")
t_warm=$(median <"$out/warm")
t_sha=$(median <"$out/sha")
rss_cold=$(awk '$2 > m { m = $2 } END { print m }' "$out/cold")
rss_warm=$(awk '$2 > m { m = $2 } END { print m }' "$out/warm")

printf '%-10s %8.3f s\n' cold "$t_cold" warm "$t_warm" sha256sum "$t_sha"
[ -n "$t_ref" ] && printf '%-10s %8.3f s\n' reference "$t_ref"
printf 'peak memory (largest of the runs): cold %d MiB, warm %d MiB\n' $((rss_cold / 1024)) $((rss_warm / 1024))
[ -n "$t_ref" ] && echo "cold is $(ratio "$t_ref" "$t_cold") x faster than the reference"
echo "warm takes $(ratio "$t_warm" "$t_sha") x the time of sha256sum"
