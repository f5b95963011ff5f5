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
  clang-14 libclang-rt-14-dev
  qt6-translations-l10n
  openbox lintian appstream python3-markdown
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
