#!/usr/bin/env bash
# What the clipboard costs the program that owns it, under Xvfb: for each
# size and way of offering the text (see clipboard_bench.cpp), the owner's
# resident memory once it owns the clipboard and its peak after xclip has
# read the whole text, and the time xclip took. Every run is printed, then
# the median of the peaks.
#     bench/clipboard.sh [MIB...]     (default: 64 300)
# Environment: BUILD_DIR (default build-bench beside bench/), RUNS (3).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../build-bench}
runs=${RUNS:-3}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(64 300)

"$here/../tools/setup.sh" xclip
source "$here/common.sh"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 2 --target clipboard_bench >/dev/null

work=$(mktemp -d)
xvfb=
owner=
cleanup() {
    [ -z "$owner" ] || kill "$owner" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb :97 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:97
sleep 1

mib() { awk -v key="$2:" '$1 == key { printf "%d", $2 / 1024 }' "/proc/$1/status"; }

for size in "${sizes[@]}"; do
    for mode in eager lazy; do
        peaks=()
        for run in $(seq "$runs"); do
            "$build/clipboard_bench" "$size" "$mode" >"$work/out" 2>/dev/null &
            owner=$!
            until grep -q ready "$work/out"; do sleep 0.1; done
            held=$(mib "$owner" VmRSS)
            start=$(date +%s.%N)
            read_bytes=$(timeout 300 xclip -o -selection clipboard | wc -c)
            end=$(date +%s.%N)
            peak=$(mib "$owner" VmHWM)
            kill "$owner"
            wait "$owner" 2>/dev/null || true
            owner=
            printf '%4s MiB %-5s run %d: owner holds %5d MiB, peaks at %5d MiB while xclip reads %d bytes in %.2f s\n' \
                "$size" "$mode" "$run" "$held" "$peak" "$read_bytes" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
            peaks+=("$peak")
        done
        printf '%4s MiB %-5s median peak: %s MiB\n' "$size" "$mode" "$(median "${peaks[*]}")"
    done
done
