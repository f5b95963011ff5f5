#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the logic,
# the windows (offscreen) and the real program under Xvfb. Then the same again
# built with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/,
# where the first memory error, leak or undefined behaviour fails the test.
# Then the fuzz targets built with clang in build-fuzz/ are fuzzed for a
# bounded time each (scripts/fuzz.sh). Last, the Windows build in build-win/
# and its tests under wine.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Each stage's time, and the whole, so a slow stage shows in CI's output.
started=$SECONDS
stage_started=$SECONDS
stage_name=""
stage() {
    if [ -n "$stage_name" ]; then
        echo "== stage \"$stage_name\" took $((SECONDS - stage_started)) s (total $((SECONDS - started)) s)"
    fi
    stage_name="$1"
    stage_started=$SECONDS
    [ -n "$stage_name" ] && echo "== stage \"$stage_name\""
    return 0
}
trap 'stage ""' EXIT

stage "install and build"
bash "$root/scripts/build.sh"
# A second build must make nothing: a rule whose output is never written (a
# name the build misread, say) would draw or synthesise its files at every
# build, behind the tests' backs. The results log is touched each time, never
# truncated.
remade=$(cmake --build "$root/build" -j"$(nproc)" 2>&1 |
    grep -Ev "Built target|Automatic MOC for target|Results file bonuses.bn" || true)
if [ -n "$remade" ]; then
    echo "A second build made these again:"
    echo "$remade"
    exit 1
fi
stage "tests"
cd "$root/build"
ctest --output-on-failure -j"$(nproc)" --timeout 600

# Leaks inside the system's libraries (D-Bus, SDL, GLib...) are theirs;
# tests/sanitizer/lsan.supp names only those. use_tls=0: the leak checker of
# g++ 12 crashes at exit on the thread-local storage of a library that was
# loaded and unloaded at run time, so thread-local memory is not scanned.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
export LSAN_OPTIONS="use_tls=0:suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
stage "sanitizer build"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDPU_SANITIZE=ON
cmake --build "$root/build-asan" -j"$(nproc)"
stage "sanitizer tests"
cd "$root/build-asan"
ctest --output-on-failure -j"$(nproc)" --timeout 900

# The fuzz targets built with clang, each fuzzed for a bounded time
# (FUZZ_SECONDS, default 50) from its seeds and every input that ever failed.
stage "fuzzing"
bash "$root/scripts/fuzz.sh"

# The Windows build, cross-compiled with mingw-w64 from the files the build
# above made, and its tests under wine: the core tests, dpu.exe beside the
# Linux program, the installer (scripts/build-windows.sh).
stage "windows"
bash "$root/scripts/build-windows.sh" --test
