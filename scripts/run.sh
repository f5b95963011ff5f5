#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it from its run folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
# The program reads every file by bare name from the folder it is started in.
cd "$root/build/run"
exec ./dpu
