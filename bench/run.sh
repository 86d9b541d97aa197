#!/usr/bin/env bash
# One benchmark run on one generated corpus:
#     bench/run.sh [SIZE] [FILES]          (default: 300M in 50 files)
# Measures, on the same files and with a warm page cache:
#   cat          cat of the sources into one file: the floor
#   cat+fsync    the same, flushed to disk as a save is
#   workflow     merge run + save through the merge workflow, no window
#   window       the same through the main window, offscreen (when built)
# and prints wall time, CPU time (user + system), MB/s of source bytes, peak
# RSS, the ratio to cat and how much of the target the page cache holds
# right after the run (fincore): cat leaves it all there.
# The workflow's and window's outputs are checked against the corpus's
# expected size and SHA-256 after the timing.
#
# Environment: WORK (default /var/tmp/velmor-bench) holds the corpus and the
# outputs; BUILD_DIR (default build-bench beside bench/); REPEAT (default 3)
# rounds, each running every row once, the median wall time counts;
# KEEP_CORPUS=1 keeps the corpus afterwards. The merged text's backing file
# goes where the program puts it: the first folder on a disk of $TMPDIR,
# ~/.cache/velmor-merger, /var/tmp and /tmp.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
size=${1:-300M}
count=${2:-50}
work=${WORK:-/var/tmp/velmor-bench}
build=${BUILD_DIR:-$here/../build-bench}
repeat=${REPEAT:-3}
corpus=$work/corpus
out=$work/out

"$here/../tools/setup.sh" time python3 util-linux-extra

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 2 >/dev/null

. "$here/common.sh"
make_corpus "$size" "$count"

# Runs "$@" under /usr/bin/time; prints "wall_seconds peak_rss_kib cpu_seconds".
timed() {
    # The wall time is taken here, to the nanosecond: time rounds it to
    # 10 ms, which is too coarse next to cat.
    local report=$out/time.txt start end
    start=$(date +%s%N)
    /usr/bin/time -f '%M %U %S' -o "$report" "$@" >"$out/stdout.txt"
    end=$(date +%s%N)
    tail -1 "$report" | awk -v s="$start" -v e="$end" '{ printf "%.4f %d %.2f\n", (e - s) / 1e9, $1, $2 + $3 }'
}

# Measures one command once, into a fresh target after the previous writes
# reached the disk; keeps every wall time, CPU time and page-cache share of
# the target, and the largest RSS.
declare -A walls_of cpus_of cached_of rss_of
measure_once() {
    local name=$1 target=$2 result w r c
    shift 2
    rm -f "$target"
    sync
    result=$(timed "$@")
    read -r w r c <<<"$result"
    walls_of[$name]+="$w "
    cpus_of[$name]+="$c "
    cached_of[$name]+="$(fincore -b -n -o RES "$target" | awk '{ printf "%.1f", $1 / 1048576 }') "
    ((r > ${rss_of[$name]:-0})) && rss_of[$name]=$r
    [ -s "$out/stdout.txt" ] && sed "s/^/    $name: /" "$out/stdout.txt" | grep -v ': RESULT' || true
}

names=(cat cat+fsync workflow)
if [ -x "$build/window_bench" ]; then names+=(window); else echo "window: not built (needs Qt 6 and shell/)"; fi
run_row() {
    case $1 in
    cat) measure_once cat "$out/cat.pgn" sh -c 'cat "$@" > "$0"' "$out/cat.pgn" "${files[@]}" ;;
    cat+fsync) measure_once cat+fsync "$out/cat.pgn" sh -c 'cat "$@" > "$0" && sync "$0"' "$out/cat.pgn" "${files[@]}" ;;
    workflow) measure_once workflow "$out/workflow.pgn" "$build/merge_bench" "$out/workflow.pgn" "${files[@]}" ;;
    window) measure_once window "$out/window.pgn" env QT_QPA_PLATFORM=offscreen \
        "$build/window_bench" "$out/window.pgn" "${files[@]}" ;;
    esac
}
# Rounds interleave the rows, so that a slow moment of the shared machine
# hits them alike.
for ((round = 1; round <= repeat; round++)); do
    echo "round $round of $repeat"
    for ((i = 0; i < ${#names[@]}; i++)); do
        name=${names[$(williams_row "$round" "$i" "${#names[@]}")]}
        run_row "$name"
        if ((round == 1)) && [[ $name != cat* ]]; then
            check_output "$name" "$out/$name.pgn"
            echo "$name: output checked ($expected_size bytes, SHA-256 as expected)"
        fi
        rm -f "$out/$name.pgn" "$out/cat.pgn"
    done
done
declare -A wall_of cpu_of cached_mib_of
for name in "${names[@]}"; do
    wall_of[$name]=$(median "${walls_of[$name]}")
    cpu_of[$name]=$(median "${cpus_of[$name]}")
    cached_mib_of[$name]=$(median "${cached_of[$name]}")
done

echo
echo "corpus: $count files, $(mib "$total") MiB, largest $(mib "$largest") MiB; merged $(mib "$expected_size") MiB"
echo "median of $repeat interleaved rounds; RSS is the largest of them; cached: MiB of the"
echo "target in the page cache right after the run"
printf '%-10s %9s %7s %9s %14s %10s %9s %11s\n' what wall_s cpu_s MB/s peak_RSS_MiB cached_MiB x_cat x_cat+fsync
for name in "${names[@]}"; do
    awk -v n="$name" -v w="${wall_of[$name]}" -v u="${cpu_of[$name]}" -v r="${rss_of[$name]}" -v t="$total" \
        -v m="${cached_mib_of[$name]}" -v c="${wall_of[cat]}" -v f="${wall_of[cat+fsync]}" \
        'BEGIN { printf "%-10s %9.2f %7.2f %9.0f %14.1f %10.1f %9.2f %11.2f\n", n, w, u, (w > 0 ? t / w / 1e6 : 0),
                 r / 1024, m, (c > 0 ? w / c : 0), (f > 0 ? w / f : 0) }'
done
echo
echo "every run, in run order (wall_s, then cpu_s, then cached_MiB):"
for name in "${names[@]}"; do
    printf '%-10s %s\n%-10s %s\n%-10s %s\n' "$name" "${walls_of[$name]}" "" "${cpus_of[$name]}" "" "${cached_of[$name]}"
done
echo "targets: merge and save at most 1.0 x cat+fsync headless and through the window, the window"
echo "within 5 % of headless; at most 64 MiB of a 5 GB target cached after the save; peak RSS at"
echo "most 48 MiB headless and 160 MiB for the window, whatever the sizes"
