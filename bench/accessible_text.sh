#!/usr/bin/env bash
# The memory that reading the merged text through the screen reader's text
# interface costs: accessible_text_bench run RUNS times (default 5) on a text
# of 5.44 GB and on a line of 3 GB, each row's single runs and their median.
#     bench/accessible_text.sh
# Environment: BUILD_DIR (default build-bench beside bench/), RUNS.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../build-bench}
runs=${RUNS:-5}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 2 --target accessible_text_bench >/dev/null

for row in lines line; do
    echo "== $row"
    results=()
    for ((run = 1; run <= runs; run++)); do
        result=$(QT_QPA_PLATFORM=offscreen "$build/accessible_text_bench" "$row" | tee /dev/stderr | grep '^RESULT')
        results+=("$result")
    done 2> >(grep -v '^RESULT' >&2)
    printf '%s\n' "${results[@]}" | sed 's/^RESULT //'
    for field in screen_kib line_kib; do
        printf '%s\n' "${results[@]}" | sed -n "s/.*$field=\([0-9.-]*\).*/\1/p" | sort -n |
            awk -v name="$field" '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                                   printf "median %s: %g KiB\n", name, m }'
    done
done
