#!/usr/bin/env bash
# Times velmor-merge on compressed sources and into a compressed target
# against the formats' own tools:
#     bench/compressed.sh [SIZE] [FILES]          (default: 300M in 50 files)
# The corpus's files are also joined into one all.pgn and compressed with
# `zstd -19 -T0` (LEVEL) and `gzip -6`. Rows, run REPEAT times in
# interleaved rounds, warm page cache, every output flushed to disk:
#   zstd-dc        zstd -dc all.pgn.zst > file, then sync
#   merge-zst      velmor-merge -o file all.pgn.zst
#   gzip-dc        gzip -dc all.pgn.gz > file, then sync
#   merge-gz       velmor-merge -o file all.pgn.gz
#   zstd-T0-3      zstd -T0 -3 of the sources into file.zst, then sync
#   merge-o-zst    velmor-merge -o file.pgn.zst SOURCES
# It prints the median wall time, MB/s of plain bytes, peak RSS and the
# ratios merge-zst / zstd-dc, merge-gz / gzip-dc and merge-o-zst /
# zstd-T0-3, then every run. Then single runs of velmor-merge -o on a slice
# (RSS_SIZE, default 100M) in every format give the peak RSS per format.
# Every output of velmor-merge is checked by SHA-256.
#
# Environment: WORK (default /var/tmp/velmor-compressed-bench), BUILD_DIR
# (default build-cli-bench beside bench/), REPEAT (default 4), LEVEL
# (default 19), RSS_SIZE, KEEP_CORPUS=1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
size=${1:-300M}
count=${2:-50}
work=${WORK:-/var/tmp/velmor-compressed-bench}
build=${BUILD_DIR:-$here/../build-cli-bench}
repeat=${REPEAT:-4}
level=${LEVEL:-19}
rss_size=${RSS_SIZE:-100M}
corpus=$work/corpus
out=$work/out

. "$here/common.sh"
build_merge
make_corpus "$size" "$count"

echo "compressing: zstd -$level -T0, gzip -6 ..."
cat "${files[@]}" >"$corpus/all.pgn"
zstd -q -"$level" -T0 -f "$corpus/all.pgn" -o "$corpus/all.pgn.zst"
gzip -6 -c "$corpus/all.pgn" >"$corpus/all.pgn.gz"
one_sha=$("$merge" -q "$corpus/all.pgn" | sha256sum | cut -d' ' -f1)
plain=$(stat -c %s "$corpus/all.pgn")
cat "$corpus"/all.* >/dev/null

declare -A command_of=(
    [zstd-dc]='zstd -qdc "$CORPUS/all.pgn.zst" > "$0" && sync "$0"'
    [merge-zst]='"$MERGE" -q -o "$0" "$CORPUS/all.pgn.zst"'
    [gzip-dc]='gzip -dc "$CORPUS/all.pgn.gz" > "$0" && sync "$0"'
    [merge-gz]='"$MERGE" -q -o "$0" "$CORPUS/all.pgn.gz"'
    [zstd-T0-3]='zstd -q -T0 -3 -c "$@" > "$0" && sync "$0"'
    [merge-o-zst]='"$MERGE" -q -o "$0" "$@"'
)
rows=(zstd-dc merge-zst gzip-dc merge-gz zstd-T0-3 merge-o-zst)
declare -A walls_of rss_of
for row in "${rows[@]}"; do rss_of[$row]=0; done

# The text a row must have written.
check_row() {
    local row=$1 target=$2 sha
    case $row in
    merge-zst | merge-gz) sha=$(sha256sum "$target" | cut -d' ' -f1); [ "$sha" = "$one_sha" ] ;;
    merge-o-zst) sha=$(zstd -qdc "$target" | sha256sum | cut -d' ' -f1); [ "$sha" = "$expected_sha" ] ;;
    *) return 0 ;;
    esac || { echo "$row: WRONG OUTPUT" >&2; exit 1; }
}

run_row() {
    local row=$1 target=$out/merged.pgn start end rss
    [[ $row == *-o-zst || $row == zstd-T0-3 ]] && target=$out/merged.pgn.zst
    rm -f "$out"/merged.*
    sync
    start=$(date +%s%N)
    CORPUS=$corpus MERGE=$merge /usr/bin/time -f '%M' -o "$out/rss.txt" sh -c "${command_of[$row]}" "$target" "${files[@]}"
    end=$(date +%s%N)
    rss=$(tail -1 "$out/rss.txt")
    walls_of[$row]+="$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", (e - s) / 1e9 }') "
    ((rss > rss_of[$row])) && rss_of[$row]=$rss
    check_row "$row" "$target"
}

for ((round = 1; round <= repeat; round++)); do
    echo "round $round of $repeat"
    for ((i = 0; i < ${#rows[@]}; i++)); do run_row "${rows[$(williams_row "$round" "$i" "${#rows[@]}")]}"; done
done

echo
echo "corpus: $count files, $(mib "$plain") MiB plain; all.pgn.zst $(mib "$(stat -c %s "$corpus/all.pgn.zst")") MiB" \
    "(zstd -$level), all.pgn.gz $(mib "$(stat -c %s "$corpus/all.pgn.gz")") MiB (gzip -6); outputs checked"
echo "median of $repeat runs; peak RSS is the largest of them"
printf '%-12s %8s %8s %13s %8s\n' what wall_s MB/s peak_RSS_MiB ratio
declare -A wall_of base_of=([merge-zst]=zstd-dc [merge-gz]=gzip-dc [merge-o-zst]=zstd-T0-3)
for row in "${rows[@]}"; do wall_of[$row]=$(median "${walls_of[$row]}"); done
for row in "${rows[@]}"; do
    base=${base_of[$row]:-}
    awk -v n="$row" -v w="${wall_of[$row]}" -v r="${rss_of[$row]}" -v t="$plain" -v b="${base:+${wall_of[$base]}}" \
        'BEGIN { printf "%-12s %8.2f %8.0f %13.1f %8s\n", n, w, t / w / 1e6, r / 1024, (b == "" ? "" : sprintf("%.2f", w / b)) }'
done
echo "ratio: merge-zst / zstd-dc, merge-gz / gzip-dc, merge-o-zst / zstd-T0-3"
echo
printf '%-12s  %s\n' what 'every wall_s, in run order'
for row in "${rows[@]}"; do printf '%-12s  %s\n' "$row" "${walls_of[$row]}"; done

# Peak RSS per format: one run each on a slice of the corpus.
echo
echo "peak RSS per format, velmor-merge -o on a $rss_size slice (single runs):"
slice=$corpus/slice
mkdir -p "$slice"
head -c "$rss_size" "$corpus/all.pgn" >"$slice/games.pgn"
(
    cd "$slice"
    gzip -c games.pgn >games.pgn.gz
    bzip2 -c games.pgn >games.pgn.bz2
    xz -T0 -c games.pgn >games.pgn.xz
    zstd -q -"$level" -T0 -c games.pgn >games.pgn.zst
    zstd -q -"$level" -T0 --long=27 -c games.pgn >games-long.pgn.zst
    zip -q games.zip games.pgn
    bsdtar --format 7zip -cf games.7z games.pgn
    bsdtar -cf games.tar games.pgn
)
slice_sha=$("$merge" -q "$slice/games.pgn" | sha256sum | cut -d' ' -f1)
printf '%-22s %13s\n' source peak_RSS_MiB
for source in games.pgn games.pgn.gz games.pgn.bz2 games.pgn.xz games.pgn.zst games-long.pgn.zst games.zip games.7z games.tar; do
    /usr/bin/time -f '%M' -o "$out/rss.txt" "$merge" -q -o "$out/slice.pgn" "$slice/$source"
    [ "$(sha256sum <"$out/slice.pgn" | cut -d' ' -f1)" = "$slice_sha" ] || { echo "$source: WRONG OUTPUT" >&2; exit 1; }
    awk -v n="$source" -v r="$(tail -1 "$out/rss.txt")" 'BEGIN { printf "%-22s %13.1f\n", n, r / 1024 }'
done
/usr/bin/time -f '%M' -o "$out/rss.txt" "$merge" -q -o "$out/slice.pgn.zst" "$slice/games.pgn"
awk -v r="$(tail -1 "$out/rss.txt")" 'BEGIN { printf "%-22s %13.1f\n", "-o x.pgn.zst (plain)", r / 1024 }'
