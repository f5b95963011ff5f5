#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it from its run folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" -j"$(nproc)"
# The program reads every file by bare name from the folder it is started in.
cd "$root/build/run"
exec ./dpu
