#!/usr/bin/env bash
# Times velmor-merge against cat on one generated corpus:
#     bench/cli.sh [SIZE] [FILES]          (default: 300M in 50 files)
# Rows, each run REPEAT times in turn (rounds interleave the rows, so a
# slow moment of the machine hits all of them alike), warm page cache:
#   cat            cat of the sources into a file, no flush: the floor
#   velmor-merge   velmor-merge SOURCES > file, no flush
#   cat+fsync      the same cat, then the file flushed to disk
#   velmor-merge-o velmor-merge -o file SOURCES: the atomic, flushed save
# and prints the median wall time, MB/s of source bytes, peak RSS, how much
# of the target the page cache holds right after the run (fincore) and the
# ratios velmor-merge / cat and velmor-merge -o / cat+fsync, then every
# run's wall time and the median CPU time (user + system), which other work
# on a shared machine disturbs far less than the wall time. Every output of
# velmor-merge is checked against the corpus's size and SHA-256.
#
# Environment: WORK (default /var/tmp/velmor-cli-bench) holds the corpus and
# the outputs; BUILD_DIR (default build-cli-bench beside bench/); REPEAT
# (default 3); KEEP_CORPUS=1 keeps the corpus afterwards.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
size=${1:-300M}
count=${2:-50}
work=${WORK:-/var/tmp/velmor-cli-bench}
build=${BUILD_DIR:-$here/../build-cli-bench}
repeat=${REPEAT:-3}
corpus=$work/corpus
out=$work/out

. "$here/common.sh"
build_merge util-linux-extra
make_corpus "$size" "$count"

target=$out/merged.pgn
declare -A command_of=(
    [cat]='cat "$@" > "$0"'
    [velmor-merge]='"$MERGE" -q "$@" > "$0"'
    [cat+fsync]='cat "$@" > "$0" && sync "$0"'
    [velmor-merge-o]='"$MERGE" -q -o "$0" "$@"'
)
rows=(cat velmor-merge cat+fsync velmor-merge-o)
declare -A walls_of cpus_of cached_of rss_of
for row in "${rows[@]}"; do rss_of[$row]=0; done

# One run of a row into a fresh target, after the previous writes reached
# the disk; adds its wall time (taken here, to the nanosecond), CPU time
# and RSS.
run_row() {
    local row=$1 start end rss cpu
    rm -f "$target"
    sync
    start=$(date +%s%N)
    MERGE=$merge /usr/bin/time -f '%M %U %S' -o "$out/rss.txt" sh -c "${command_of[$row]}" "$target" "${files[@]}"
    end=$(date +%s%N)
    read -r rss cpu < <(tail -1 "$out/rss.txt" | awk '{ print $1, $2 + $3 }')
    cpus_of[$row]+="$cpu "
    walls_of[$row]+="$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 1e9 }') "
    cached_of[$row]+="$(fincore -b -n -o RES "$target" | awk '{ printf "%.1f", $1 / 1048576 }') "
    ((rss > rss_of[$row])) && rss_of[$row]=$rss
    if [[ $row == velmor-merge* ]]; then check_output "$row" "$target"; fi
    return 0
}

for ((round = 1; round <= repeat; round++)); do
    echo "round $round of $repeat"
    for ((i = 0; i < ${#rows[@]}; i++)); do run_row "${rows[$(williams_row "$round" "$i" "${#rows[@]}")]}"; done
done

declare -A wall_of cpu_of cached_mib_of
for row in "${rows[@]}"; do
    wall_of[$row]=$(median "${walls_of[$row]}")
    cpu_of[$row]=$(median "${cpus_of[$row]}")
    cached_mib_of[$row]=$(median "${cached_of[$row]}")
done

echo
echo "corpus: $count files, $(mib "$total") MiB; outputs checked (size and SHA-256)"
echo "median of $repeat runs; peak RSS is the largest of them"
printf '%-15s %8s %8s %13s %11s %8s\n' what wall_s MB/s peak_RSS_MiB cached_MiB ratio
for row in "${rows[@]}"; do
    case $row in
    velmor-merge) base=${wall_of[cat]} ;;
    velmor-merge-o) base=${wall_of[cat+fsync]} ;;
    *) base= ;;
    esac
    awk -v n="$row" -v w="${wall_of[$row]}" -v r="${rss_of[$row]}" -v t="$total" -v b="$base" \
        -v m="${cached_mib_of[$row]}" \
        'BEGIN { printf "%-15s %8.2f %8.0f %13.1f %11.1f %8s\n", n, w, t / w / 1e6, r / 1024, m,
                 (b == "" ? "" : sprintf("%.2f", w / b)) }'
done
echo "ratio: velmor-merge / cat, velmor-merge -o / cat+fsync; cached: MiB of the target in the"
echo "page cache right after the run"
echo
printf '%-15s %8s  %s\n' what cpu_s 'every run, in run order: wall_s, then cpu_s, then cached_MiB'
for row in "${rows[@]}"; do
    printf '%-15s %8.2f  %s\n%-24s  %s\n%-24s  %s\n' "$row" "${cpu_of[$row]}" "${walls_of[$row]}" "" \
        "${cpus_of[$row]}" "" "${cached_of[$row]}"
done
