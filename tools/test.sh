#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test twice: in an optimised
# build, and in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
# The tests whose code runs threads (labelled "threads") run a third time,
# under ThreadSanitizer. Every build fails on a warning in our code, and the
# code's layout and clang-tidy's checks (tools/lint.sh) are held first.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
export QT_QPA_PLATFORM=offscreen
# Huge allocations in tests must fail as bad_alloc rather than abort.
export ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

tools/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DVELMOR_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
tools/lint.sh build/release
ctest --test-dir build/release --output-on-failure

tools/build.sh build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVELMOR_SANITIZE=ON -DVELMOR_WERROR=ON
ctest --test-dir build/sanitize --output-on-failure

tools/build.sh build/tsan -DCMAKE_BUILD_TYPE=Debug -DVELMOR_TSAN=ON -DVELMOR_WERROR=ON
TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1" \
    ctest --test-dir build/tsan --output-on-failure -L threads
