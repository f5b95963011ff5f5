#!/usr/bin/env bash
# Installs every Debian 12 package the build, the program and its tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
  libjpeg-dev
  libsdl2-dev libsdl2-mixer-dev fluidsynth timgm6mb-soundfont
  abcmidi
  fonts-liberation fonts-dejavu-core
  googletest libgtest-dev libbenchmark-dev
  libx11-dev xvfb xdotool x11-utils x11-xkb-utils imagemagick sox
  dpkg-dev desktop-file-utils file python3
  poppler-utils
  acl
  samba smbclient
  clang-14 libclang-rt-14-dev
  qt6-translations-l10n
  openbox lintian appstream python3-markdown
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64 nsis ninja-build
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # Samba is here only for a test that runs its own smbd on the loopback: the
  # package must not start the machine's smbd/nmbd now nor at the next boot.
  # policy-rc.d 101 keeps its maintainer scripts from starting them; they
  # still enable the units, so a Samba installed by this run is disabled after.
  new_samba=""
  for p in "${missing[@]}"; do [ "$p" = samba ] && new_samba=1; done
  policy=/usr/sbin/policy-rc.d
  own_policy=""
  if [ -n "$new_samba" ] && [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
    $sudo chmod 755 "$policy"
    own_policy=1
    trap '$sudo rm -f "$policy"' EXIT
  fi
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  if [ -n "$new_samba" ]; then
    for unit in smbd nmbd samba-ad-dc; do
      $sudo systemctl disable --quiet "$unit" 2>/dev/null || true
      $sudo update-rc.d "$unit" disable >/dev/null 2>&1 || true
    done
  fi
  if [ -n "$own_policy" ]; then $sudo rm -f "$policy"; trap - EXIT; fi
fi

# The Windows build's libraries (Qt, SDL2, SDL2_mixer, libjpeg, GoogleTest
# built for Windows), prebuilt by scripts/windows-prefix.sh and shared beside
# the project as shared/windows/dpu-win64.tar.xz; unpacked once, checked first.
prefix=/opt/dpu-win64
prefix_sha256=36fdf7fc8bb794969214772fdef910d4252b7c9561164d2387f48cba8b65d02a
if [ ! -f "$prefix/mingw-toolchain.cmake" ]; then
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  # Beside this clone, or beside the main clone when this is a worktree of it.
  common="$(cd "$root" && cd "$(git rev-parse --git-common-dir 2>/dev/null || echo .git)/.." 2>/dev/null && pwd || true)"
  tarball="${DPU_WIN64_TARBALL:-}"
  for dir in "$root/../shared/windows" "${common:-$root}/../shared/windows"; do
    if [ -z "$tarball" ] && [ -f "$dir/dpu-win64.tar.xz" ]; then tarball="$dir/dpu-win64.tar.xz"; fi
  done
  if [ -z "$tarball" ]; then
    echo "No $prefix and no shared/windows/dpu-win64.tar.xz beside the project:" >&2
    echo "build the prefix with scripts/windows-prefix.sh (about 75 minutes on 2 cores)." >&2
    exit 1
  fi
  if ! echo "$prefix_sha256  $tarball" | sha256sum --check --quiet -; then
    echo "$tarball is not the prefix this project was tested with (sha256 differs)." >&2
    exit 1
  fi
  $sudo mkdir -p "$(dirname "$prefix")"
  $sudo tar -C "$(dirname "$prefix")" -xJf "$tarball"
fi
