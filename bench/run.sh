#!/usr/bin/env bash
# One benchmark run on one generated corpus:
#     bench/run.sh [SIZE] [FILES]          (default: 300M in 50 files)
# Measures, on the same files and with a warm page cache:
#   cat          cat of the sources into one file: the floor
#   cat+fsync    the same, flushed to disk as a save is
#   workflow     merge run + save through the merge workflow, no window
#   window       the same through the main window, offscreen (when built)
# and prints wall time, MB/s of source bytes, peak RSS and the ratio to cat.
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

"$here/../tools/setup.sh" time python3

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 2 >/dev/null

cleanup() {
    rm -rf "$out"
    [ "${KEEP_CORPUS:-0}" = 1 ] || rm -rf "$corpus"
}
trap cleanup EXIT

rm -rf "$corpus" "$out"
mkdir -p "$corpus" "$out"
echo "generating $size in $count files in $corpus ..."
python3 "$here/make_corpus.py" "$corpus" --size "$size" --files "$count"
mapfile -t files < <(find "$corpus" -name 'src-*.pgn' | sort)
total=$(cat "${files[@]}" | wc -c)
largest=$(stat -c %s "${files[@]}" | sort -n | tail -1)
read -r _ expected_size < <(grep '^size' "$corpus/expected.txt")
read -r _ expected_sha < <(grep '^sha256' "$corpus/expected.txt")
cat "${files[@]}" >/dev/null  # warm the page cache

# Runs "$@" under /usr/bin/time -v; prints "wall_seconds peak_rss_kib".
timed() {
    # The wall time is taken here, to the nanosecond: time -v rounds it to
    # 10 ms, which is too coarse next to cat.
    local report=$out/time.txt start end rss
    start=$(date +%s%N)
    /usr/bin/time -v -o "$report" "$@" >"$out/stdout.txt"
    end=$(date +%s%N)
    rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$report")
    awk -v s="$start" -v e="$end" -v r="$rss" 'BEGIN { printf "%.4f %d\n", (e - s) / 1e9, r }'
}

# Measures one command once, into a fresh target after the previous writes
# reached the disk; keeps every wall time and the largest RSS.
declare -A walls_of rss_of
measure_once() {
    local name=$1 target=$2 result w r
    shift 2
    rm -f "$target"
    sync
    result=$(timed "$@")
    read -r w r <<<"$result"
    walls_of[$name]+="$w "
    ((r > ${rss_of[$name]:-0})) && rss_of[$name]=$r
    [ -s "$out/stdout.txt" ] && sed "s/^/    $name: /" "$out/stdout.txt" | grep -v ': RESULT' || true
}

# The middle value; for an even count the mean of the two in the middle.
median() { printf '%s\n' $1 | sort -g | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }

check_output() {
    local name=$1 target=$2
    local got_size got_sha
    got_size=$(stat -c %s "$target")
    got_sha=$(sha256sum "$target" | cut -d' ' -f1)
    if [ "$got_size" != "$expected_size" ] || [ "$got_sha" != "$expected_sha" ]; then
        echo "$name: WRONG OUTPUT (size $got_size, expected $expected_size)" >&2
        exit 1
    fi
    echo "$name: output checked ($got_size bytes, SHA-256 as expected)"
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
# The i-th row of round `round` (from 1) of n rows: rounds follow a Williams
# square, in which each row starts a round once and, over n rounds, follows
# every other row once. The row run right after a large file was deleted
# was measured up to a third slower, so no row may always follow the same.
williams_row() {
    local round=$1 i=$2 n=$3 step
    if ((i == 0)); then step=0; elif ((i % 2)); then step=$(((i + 1) / 2)); else step=$((n - i / 2)); fi
    echo $(((round - 1 + step) % n))
}
# Rounds interleave the rows, so that a slow moment of the shared machine
# hits them alike.
for ((round = 1; round <= repeat; round++)); do
    echo "round $round of $repeat"
    for ((i = 0; i < ${#names[@]}; i++)); do
        name=${names[$(williams_row "$round" "$i" "${#names[@]}")]}
        run_row "$name"
        if ((round == 1)) && [[ $name != cat* ]]; then check_output "$name" "$out/$name.pgn"; fi
        rm -f "$out/$name.pgn" "$out/cat.pgn"
    done
done
declare -A wall_of
for name in "${names[@]}"; do wall_of[$name]=$(median "${walls_of[$name]}"); done

mib() { awk -v b="$1" 'BEGIN { printf "%.0f", b / 1048576 }'; }
echo
echo "corpus: $count files, $(mib "$total") MiB, largest $(mib "$largest") MiB; merged $(mib "$expected_size") MiB"
echo "median of $repeat interleaved rounds; RSS is the largest of them"
printf '%-10s %9s %9s %14s %9s %11s\n' what wall_s MB/s peak_RSS_MiB x_cat x_cat+fsync
for name in "${names[@]}"; do
    awk -v n="$name" -v w="${wall_of[$name]}" -v r="${rss_of[$name]}" -v t="$total" \
        -v c="${wall_of[cat]}" -v f="${wall_of[cat+fsync]}" \
        'BEGIN { printf "%-10s %9.2f %9.0f %14.1f %9.2f %11.2f\n", n, w, (w > 0 ? t / w / 1e6 : 0), r / 1024,
                 (c > 0 ? w / c : 0), (f > 0 ? w / f : 0) }'
done
echo
echo "every wall_s, in run order:"
for name in "${names[@]}"; do printf '%-10s %s\n' "$name" "${walls_of[$name]}"; done
echo "targets: merge and save at most 1.3 x cat+fsync headless, 1.4 x through the window;"
echo "peak RSS at most 48 MiB headless and 160 MiB for the window, whatever the sizes"
