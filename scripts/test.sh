#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the logic,
# the windows (offscreen) and the real program under Xvfb.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
cd "$root/build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
