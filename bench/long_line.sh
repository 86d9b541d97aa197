#!/usr/bin/env bash
# The long-line rows: the merged-text view, offscreen, over lines gigabytes
# long.
#     bench/long_line.sh [LENGTH [LINES]]     (default: 3000000000 100)
# made-up: a screen of LINES lines of LENGTH bytes, made up as they are
#   read (no disk, no memory).
# store: one source that is a single line of STORE_LINE bytes (default
#   3000000000; 0 skips the row), then 200 short lines, merged into the real
#   file-backed merged text as a run merges them, and shown from there.
# Each prints the median of 3 for a paint of the screen, End with the paint
# that shows the line's end, Home, and the horizontal bar dragged to either
# end, and the peak RSS (/usr/bin/time -v); the made-up row also the bytes
# each step read.
# Environment: BUILD_DIR (default build-bench beside bench/); WORK (default
# /var/tmp/velmor-long-line) holds the store row's sources, about STORE_LINE
# bytes, deleted at the end; the merged text takes as much again where the
# store keeps it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../build-bench}
work=${WORK:-/var/tmp/velmor-long-line}
store_line=${STORE_LINE:-3000000000}

"$here/../tools/setup.sh" time

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 2 --target long_line_bench >/dev/null

report=$(mktemp)
trap 'rm -f "$report"; rm -rf "$work"' EXIT

# The peak RSS of a run, from /usr/bin/time -v.
peak_rss() {
    awk -F': ' '/Maximum resident set size/ { printf "peak RSS (time -v): %.1f MiB\n", $2 / 1024 }' "$report"
}

echo "== made-up lines"
QT_QPA_PLATFORM=offscreen /usr/bin/time -v -o "$report" "$build/long_line_bench" "$@"
peak_rss

[ "$store_line" -gt 0 ] || exit 0
echo "== store: one line of $store_line bytes, then 200 short lines"
rm -rf "$work"
mkdir -p "$work"
# Real bytes, not holes: a line as a minified export has it. `yes` and
# `tr` end on a broken pipe once `head` has enough; the size is what counts.
yes '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 ' | tr -d '\n' | head -c "$store_line" >"$work/line.pgn" || true
[ "$(stat -c %s "$work/line.pgn")" -eq "$store_line" ]
for ((k = 0; k < 200; k++)); do printf '[Event "%d"]\r\n' "$k"; done >"$work/short.pgn"
QT_QPA_PLATFORM=offscreen /usr/bin/time -v -o "$report" "$build/long_line_bench" --store "$work/line.pgn" \
    "$work/short.pgn"
peak_rss
