#!/usr/bin/env bash
# The many-sources row: what the window costs per source on top of the
# merge itself. COUNT small sources (default 5000, about 2 KB each) are
# merged headless (merge_bench), through the main window offscreen
# (window_bench) and through the main window on an X server (window_bench
# under xvfb-run, where each repaint of the status bar goes to the server
# as it does on a desktop), REPEAT times each (default 3):
#     bench/many_sources.sh [COUNT]
# Prints the median merge-run time (btnStartClick alone) of each, in ms per
# source, and each window's extra per source over the headless run.
# Environment: WORK (default /var/tmp/velmor-many) holds the sources and the
# outputs, deleted at the end; BUILD_DIR (default build-bench beside
# bench/); REPEAT (default 3).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
count=${1:-5000}
work=${WORK:-/var/tmp/velmor-many}
build=${BUILD_DIR:-$here/../build-bench}
repeat=${REPEAT:-3}

"$here/../tools/setup.sh" python3

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 2 --target merge_bench window_bench >/dev/null

trap 'rm -rf "$work"' EXIT
rm -rf "$work"
mkdir -p "$work/corpus"
python3 "$here/make_corpus.py" "$work/corpus" --size $((count * 2048)) --files "$count" >/dev/null
mapfile -t files < <(find "$work/corpus" -name 'src-*.pgn' | sort)

# The run_s figure of a benchmark's RESULT line.
run_seconds() {
    "$@" | awk '/^RESULT/ { for (i = 2; i <= NF; i++) if ($i ~ /^run_s=/) print substr($i, 7) }'
}

median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# The rows take turns, so a slow moment of the shared machine hits them alike.
headless=() window=() x11=()
for ((run = 0; run < repeat; run++)); do
    rm -f "$work/out.pgn"
    headless+=("$(run_seconds "$build/merge_bench" "$work/out.pgn" "${files[@]}")")
    rm -f "$work/out.pgn"
    window+=("$(run_seconds env QT_QPA_PLATFORM=offscreen "$build/window_bench" "$work/out.pgn" "${files[@]}")")
    rm -f "$work/out.pgn"
    x11+=("$(run_seconds xvfb-run -a -s '-screen 0 1600x1000x24' env QT_QPA_PLATFORM=xcb \
        "$build/window_bench" "$work/out.pgn" "${files[@]}")")
done
h=$(median "${headless[@]}")
w=$(median "${window[@]}")
x=$(median "${x11[@]}")
echo "$count sources of about 2 KB; merge run only, median of $repeat"
echo "(headless: ${headless[*]} s; offscreen window: ${window[*]} s; X11 window: ${x11[*]} s)"
awk -v h="$h" -v w="$w" -v x="$x" -v n="$count" 'BEGIN {
    printf "%-16s %9s %14s %22s\n", "what", "run_s", "ms_per_source", "extra_ms_per_source"
    printf "%-16s %9.3f %14.3f %22s\n", "headless", h, h * 1000 / n, "-"
    printf "%-16s %9.3f %14.3f %22.3f\n", "window offscreen", w, w * 1000 / n, (w - h) * 1000 / n
    printf "%-16s %9.3f %14.3f %22.3f\n", "window X11", x, x * 1000 / n, (x - h) * 1000 / n
}'
