#!/usr/bin/env bash
# The window on a desktop, against the same merge headless:
#     bench/window_ping.sh [SIZE] [FILES]          (default: 5G in 20 files)
# On one generated corpus, with a warm page cache, REPEAT interleaved rounds
# (default 3) of four rows:
#   workflow     merge_bench: merge run + save through the merge workflow
#   window       window_bench: the same through the main window, offscreen
#   window-x11   window_bench on an X server of its own (xvfb-run), where
#                every repaint goes to the server as on a desktop
#   pings        window_ping_bench: the merge through the window on an Xvfb,
#                pinged (_NET_WM_PING) every 100 ms from the first source to
#                the end of the run, as a window manager does on every
#                pointer motion; the median and largest answer time
# Prints every single run, the medians, and each window's run + save over the
# headless one. Environment as bench/run.sh (WORK, BUILD_DIR, REPEAT,
# KEEP_CORPUS), and SOURCES: a folder where make_corpus.py made a corpus, to
# use instead of a new one (left alone). The disk needs about three times
# SIZE.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
size=${1:-5G}
count=${2:-20}
work=${WORK:-/var/tmp/velmor-window-bench}
build=${BUILD_DIR:-$here/../build-bench}
repeat=${REPEAT:-3}
corpus=$work/corpus
out=$work/out

"$here/../tools/setup.sh" python3 xvfb xauth

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 2 --target merge_bench window_bench window_ping_bench window_probe >/dev/null

. "$here/common.sh"
make_corpus "$size" "$count"

# The fields of a RESULT line, as name=value words.
result_of() { awk '/^RESULT/ { $1 = ""; print }' "$out/stdout.txt"; }
field() { tr ' ' '\n' <<<"$1" | awk -F= -v n="$2" '$1 == n { print $2 }'; }

declare -A runs_of
run_row() {
    local name=$1 target=$out/$1.pgn result
    rm -f "$target"
    sync
    case $name in
    workflow) "$build/merge_bench" "$target" "${files[@]}" >"$out/stdout.txt" ;;
    window) QT_QPA_PLATFORM=offscreen "$build/window_bench" "$target" "${files[@]}" >"$out/stdout.txt" ;;
    window-x11) xvfb-run -a env QT_QPA_PLATFORM=xcb "$build/window_bench" "$target" "${files[@]}" >"$out/stdout.txt" ;;
    pings) "$build/window_ping_bench" "$build/support/window_probe" "${files[@]}" >"$out/stdout.txt" ;;
    esac
    result=$(result_of)
    if [ "$name" = pings ]; then
        echo "  pings:      $result"
        runs_of[pings_median]+="$(field "$result" median_ms) "
        runs_of[pings_max]+="$(field "$result" max_ms) "
        runs_of[pings_count]+="$(field "$result" pings) "
    else
        local total
        total=$(awk -v r="$(field "$result" run_s)" -v s="$(field "$result" save_s)" 'BEGIN { printf "%.3f", r + s }')
        echo "  $(printf '%-11s' "$name:") run+save ${total} s ($result)"
        runs_of[$name]+="$total "
        if ((round == 1)); then check_output "$name" "$target"; fi
        rm -f "$target"
    fi
}

names=(workflow window window-x11 pings)
for ((round = 1; round <= repeat; round++)); do
    echo "round $round of $repeat"
    for ((i = 0; i < ${#names[@]}; i++)); do
        run_row "${names[$(williams_row "$round" "$i" "${#names[@]}")]}"
    done
done

echo
echo "corpus: ${#files[@]} files, $(mib "$total") MiB; median of $repeat interleaved rounds"
for name in workflow window window-x11; do
    awk -v n="$name" -v m="$(median "${runs_of[$name]}")" -v h="$(median "${runs_of[workflow]}")" \
        'BEGIN { printf "%-11s run+save %8.3f s  x workflow %.3f\n", n, m, m / h }'
    echo "            single runs: ${runs_of[$name]}"
done
echo "pings      median answer $(median "${runs_of[pings_median]}") ms, largest $(printf '%s\n' ${runs_of[pings_max]} | sort -g | tail -1) ms"
echo "            per run: median ms ${runs_of[pings_median]}| max ms ${runs_of[pings_max]}| pings ${runs_of[pings_count]}"
echo "targets: every ping answered within 50 ms; the window's run + save within 5 % of the workflow's"
