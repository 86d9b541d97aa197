#!/usr/bin/env bash
# Checks the code's own rules: every C++ file laid out as .clang-format says,
# and no finding of the clang-tidy checks named in .clang-tidy in merge/,
# cli/, view/ and shell/. Needs the compile commands of a configured build:
# lint.sh BUILD_FOLDER (tools/test.sh passes build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}

mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
echo "Checking the layout of ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

mapfile -t checked < <(git ls-files -- 'merge/*.cpp' 'cli/*.cpp' 'view/*.cpp' 'shell/*.cpp')
echo "Running clang-tidy on ${#checked[@]} files"
run-clang-tidy -quiet -p "$build" -j "$(nproc)" "${checked[@]/#/$PWD/}" >"$build/clang-tidy.log" 2>&1 || {
    grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u
    echo "clang-tidy found the problems above (whole log: $build/clang-tidy.log)"
    exit 1
}
echo "layout and clang-tidy: no findings"
