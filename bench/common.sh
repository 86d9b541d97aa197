# What the bench scripts that time rows on a generated corpus share: the
# corpus and the check of an output against it, the order of the rows in a
# round, and the median. Sourced after setting `here` (the bench folder),
# `corpus` and `out` (folders that are made anew and removed at the end),
# and for build_merge `build`.

# Builds velmor-merge (Release, without Qt) in $build, after installing
# what the bench scripts need and the packages named; sets `merge` to it.
build_merge() {
    "$here/../tools/setup.sh" time python3 "$@"
    cmake -S "$here/.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMOR_SHELL=OFF >/dev/null
    cmake --build "$build" --target velmor-merge >/dev/null
    merge=$build/cli/velmor-merge
}

# Makes SIZE in COUNT files in $corpus and an empty $out, removed again on
# exit (the corpus kept with KEEP_CORPUS=1); sets `files`, `total` (the
# sources' bytes), `largest`, `expected_size` and `expected_sha` (of the
# merged text), and leaves the sources in the page cache. With SOURCES set,
# takes the corpus that make_corpus.py made there instead, and leaves it.
make_corpus() {
    local size=$1 count=$2
    if [ -n "${SOURCES:-}" ]; then
        corpus=$SOURCES
        trap 'rm -rf "$out"' EXIT
        rm -rf "$out"
        mkdir -p "$out"
    else
        trap 'rm -rf "$out"; [ "${KEEP_CORPUS:-0}" = 1 ] || rm -rf "$corpus"' EXIT
        rm -rf "$corpus" "$out"
        mkdir -p "$corpus" "$out"
        echo "generating $size in $count files in $corpus ..."
        python3 "$here/make_corpus.py" "$corpus" --size "$size" --files "$count"
    fi
    mapfile -t files < <(find "$corpus" -name 'src-*.pgn' | sort)
    total=$(cat "${files[@]}" | wc -c)
    largest=$(stat -c %s "${files[@]}" | sort -n | tail -1)
    read -r _ expected_size < <(grep '^size' "$corpus/expected.txt")
    read -r _ expected_sha < <(grep '^sha256' "$corpus/expected.txt")
    cat "${files[@]}" >/dev/null # warm the page cache
}

# Ends the script when `target`, written by row `name`, is not the merged
# text the corpus expects.
check_output() {
    local name=$1 target=$2 got_size got_sha
    got_size=$(stat -c %s "$target")
    got_sha=$(sha256sum "$target" | cut -d' ' -f1)
    if [ "$got_size" != "$expected_size" ] || [ "$got_sha" != "$expected_sha" ]; then
        echo "$name: WRONG OUTPUT (size $got_size, expected $expected_size)" >&2
        exit 1
    fi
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

# The middle value of the numbers in $1; for an even count the mean of the
# two in the middle.
median() { printf '%s\n' $1 | sort -g | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }

# Bytes in MiB, rounded.
mib() { awk -v b="$1" 'BEGIN { printf "%.0f", b / 1048576 }'; }
