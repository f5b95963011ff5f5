#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and fuzzes each in turn
# for FUZZ_SECONDS (default 50) from its seeds and its kept inputs. An input
# that makes a target fail is written to tests/fuzz/corpus/TARGET/: keep it
# there (commit it) once fixed, and every test run replays it.
# "fuzz.sh build": only build them and run each once over its inputs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${FUZZ_SECONDS:-50}"
mode="${1:-fuzz}"
build="$root/build-fuzz"

CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDPU_FUZZ=ON
cmake --build "$build" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="use_tls=0:suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

declare -A max_len=([questions]=12000 [journal]=4096 [picture]=65536)
failed=()
for target in questions journal picture; do
    work="$(mktemp -d)"
    kept="$root/tests/fuzz/corpus/$target"
    if [ "$mode" = build ]; then
        limit=(-runs=0)
        echo "== fuzz_$target: its inputs once"
    else
        limit=(-max_total_time="$seconds")
        echo "== fuzz_$target: ${seconds} s"
    fi
    log="$work.log"
    status=0
    "$build/tests/fuzz/fuzz_$target" "$work" "$kept" "$build/tests/fuzz/seeds/$target" \
        "${limit[@]}" -rss_limit_mb=2048 -timeout=10 \
        -max_len="${max_len[$target]}" -artifact_prefix="$kept/" -print_final_stats=1 \
        >"$log" 2>&1 || status=$?
    # The progress lines are many; the failure report and the statistics are not.
    grep -v '^#[0-9]' "$log" | tail -n 60
    rm -f "$log"
    rm -rf "$work"
    if [ "$status" -ne 0 ]; then
        failed+=("$target")
    fi
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzzing found failures in: ${failed[*]} (inputs kept in tests/fuzz/corpus/)" >&2
    exit 1
fi
echo "fuzzing: no failure"
