#!/usr/bin/env bash
# Builds the program for Windows and its installer, from a fresh clone:
#   1. what is missing installed, the Windows prefix unpacked (install-deps.sh);
#   2. the Linux build in build/, when it has no run folder yet: its
#      generators make the pictures, sounds, music and questions once;
#   3. the cross build in build-win/ (Ninja, mingw-w64): dpu.exe,
#      dpu-teacher.exe, dpu-journal.exe, dpu-questions.exe and the Windows run
#      folder build-win/run/ with every DLL, the Qt plugins and qt.conf;
#   4. the installer build-win/dpu-setup-<version>.exe.
# With --test, then the tests under wine (ctest -L wine in build-win/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
run_tests=0
[ "${1:-}" = --test ] && run_tests=1

bash "$root/scripts/install-deps.sh"

host="$root/build"
if [ ! -f "$host/run/query.tst" ] || [ ! -x "$host/tests/xclose" ]; then
    cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$host" -j"$(nproc)"
fi

win="$root/build-win"
cmake -S "$root" -B "$win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=/opt/dpu-win64/mingw-toolchain.cmake -DDPU_HOST_BUILD="$host"
cmake --build "$win" -j"$(nproc)"
cmake --build "$win" -j"$(nproc)" --target installer
echo "The installer: $(ls "$win"/dpu-setup-*.exe)"

if [ "$run_tests" = 1 ]; then
    cd "$win"
    ctest --output-on-failure -L wine --timeout 900
fi
