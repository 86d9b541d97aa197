#!/usr/bin/env bash
# Times the ways of reading the sources (see read_paths.cpp) on one generated
# corpus, with the sources in the page cache (warm) and not (cold):
#     bench/read_paths.sh [SIZE] [FILES]        (default: 1G in 8 files)
# Rows: buffered, sequential, dropbehind and direct in 1 MiB pieces, as the
# merge reads, and direct in 4 MiB pieces. Prints, for each cache state,
# the median wall time, MB/s, the median CPU time (user + system) and how
# many MiB of the sources the page cache holds after the run, then every
# run. Before each warm run the sources are read into the cache; before
# each cold run the cache is dropped, which needs root (cold is skipped
# otherwise).
#
# Environment: WORK (default /var/tmp/velmor-read-bench), BUILD_DIR (default
# build-bench beside bench/), REPEAT (default 4), KEEP_CORPUS=1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
size=${1:-1G}
count=${2:-8}
work=${WORK:-/var/tmp/velmor-read-bench}
build=${BUILD_DIR:-$here/../build-bench}
repeat=${REPEAT:-4}
corpus=$work/corpus
out=$work/out

"$here/../tools/setup.sh" time python3 util-linux-extra
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target read_paths >/dev/null

. "$here/common.sh"
make_corpus "$size" "$count"

rows=(buffered:1024 sequential:1024 dropbehind:1024 direct:1024 direct:4096)
states=(warm)
if [ "$(id -u)" -eq 0 ]; then states+=(cold); else echo "cold: skipped (dropping the page cache needs root)"; fi

declare -A walls_of cpus_of cached_of
run_row() {
    local state=$1 row=$2 start end cpu
    if [ "$state" = cold ]; then
        sync
        echo 3 >/proc/sys/vm/drop_caches
    else
        cat "${files[@]}" >/dev/null
    fi
    start=$(date +%s%N)
    /usr/bin/time -f '%U %S' -o "$out/time.txt" "$build/read_paths" "${row%:*}" "${row#*:}" "${files[@]}" >"$out/result.txt"
    end=$(date +%s%N)
    cpu=$(tail -1 "$out/time.txt" | awk '{ printf "%.2f", $1 + $2 }')
    walls_of[$state $row]+="$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 1e9 }') "
    cpus_of[$state $row]+="$cpu "
    cached_of[$state $row]+="$(fincore -b -n -o RES "${files[@]}" | awk '{ s += $1 } END { printf "%.0f", s / 1048576 }') "
}

for state in "${states[@]}"; do
    for ((round = 1; round <= repeat; round++)); do
        echo "$state: round $round of $repeat"
        for ((i = 0; i < ${#rows[@]}; i++)); do run_row "$state" "${rows[$(williams_row "$round" "$i" "${#rows[@]}")]}"; done
    done
done

echo
echo "corpus: $count files, $(mib "$total") MiB; median of $repeat interleaved rounds"
printf '%-5s %-16s %8s %8s %7s %11s\n' cache way:piece_KiB wall_s MB/s cpu_s cached_MiB
for state in "${states[@]}"; do
    for row in "${rows[@]}"; do
        key="$state $row"
        awk -v s="$state" -v n="$row" -v w="$(median "${walls_of[$key]}")" -v c="$(median "${cpus_of[$key]}")" \
            -v m="$(median "${cached_of[$key]}")" -v t="$total" \
            'BEGIN { printf "%-5s %-16s %8.2f %8.0f %7.2f %11.0f\n", s, n, w, t / w / 1e6, c, m }'
    done
done
echo
echo "every run, in run order: wall_s / cpu_s / cached_MiB"
for state in "${states[@]}"; do
    for row in "${rows[@]}"; do
        key="$state $row"
        printf '%-5s %-16s %s/ %s/ %s\n' "$state" "$row" "${walls_of[$key]}" "${cpus_of[$key]}" "${cached_of[$key]}"
    done
done
