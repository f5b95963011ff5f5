#!/usr/bin/env bash
# Builds the Windows build's libraries from Debian 12's own sources into one
# prefix (default /opt/dpu-win64), the same as the prebuilt
# shared/windows/dpu-win64.tar.xz that scripts/install-deps.sh unpacks:
#
#   Qt base 6.4.2 (qt6-base), SDL2 2.26.5 (libsdl2), SDL2_mixer 2.6.2
#   (libsdl2-mixer, WAVE and MIDI: native winmm and Timidity), libjpeg-turbo
#   2.1.5 (static), GoogleTest 1.12.1 (/usr/src/googletest), the mingw-w64
#   run-time DLLs, and cmake/mingw-toolchain.cmake as <prefix>/mingw-toolchain.cmake.
#
# The sources are the orig tarballs of Debian's source packages, fetched with
# `apt-get source` through an apt configuration of its own (a deb-src line in
# a scratch folder), so the machine's apt sources are never changed.
# Takes about 75 minutes on 2 busy cores, 66 of them Qt; CI never runs it.
#
#   scripts/windows-prefix.sh [--prefix DIR] [--work DIR] [--tarball FILE]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

prefix=/opt/dpu-win64
work="$root/build-prefix"
tarball=""
while [ $# -gt 0 ]; do
    case "$1" in
        --prefix) prefix="$2"; shift 2 ;;
        --work) work="$2"; shift 2 ;;
        --tarball) tarball="$2"; shift 2 ;;
        *) echo "usage: $0 [--prefix DIR] [--work DIR] [--tarball FILE]" >&2; exit 2 ;;
    esac
done
jobs="$(nproc)"
mirror="${DEBIAN_MIRROR:-http://deb.debian.org/debian}"

# The host tools: the cross compiler, the host Qt's moc/rcc/uic (the cross Qt
# runs them at build time), CMake, Ninja, GoogleTest's sources.
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
needed=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev cmake ninja-build pkg-config
        qt6-base-dev qt6-base-dev-tools googletest dpkg-dev xz-utils perl python3)
missing=()
for p in "${needed[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/src"
$sudo mkdir -p "$prefix"
$sudo chown "$(id -u):$(id -g)" "$prefix"
cp "$root/cmake/mingw-toolchain.cmake" "$prefix/mingw-toolchain.cmake"
toolchain="$prefix/mingw-toolchain.cmake"

# A private apt: its own source list, lists and cache under $work/apt.
echo "deb-src $mirror bookworm main" > "$work/apt/sources.list"
cat > "$work/apt/apt.conf" <<EOF
Dir::Etc::SourceList "$work/apt/sources.list";
Dir::Etc::SourceParts "/nonexistent";
Dir::State::Lists "$work/apt/lists";
Dir::Cache::Archives "$work/apt/archives";
Dir::Cache::pkgcache "";
Dir::Cache::srcpkgcache "";
APT::Get::AllowUnauthenticated "false";
EOF
export APT_CONFIG="$work/apt/apt.conf"
apt-get update -q -o Debug::NoLocking=1

# fetch PACKAGE VERSION: the orig tarball of PACKAGE=VERSION unpacked in
# $work/src/PACKAGE (Debian's own patches are not applied).
fetch() {
    local package="$1" version="$2"
    if [ -d "$work/src/$package" ]; then return 0; fi
    (cd "$work/src" && apt-get source --download-only -q "$package=$version")
    local orig
    orig="$(ls "$work/src/${package}_"*.orig.tar.* | head -n 1)"
    mkdir -p "$work/src/$package"
    tar -C "$work/src/$package" --strip-components=1 -xf "$orig"
}

cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
       -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix")

fetch libjpeg-turbo 1:2.1.5-2
cmake -S "$work/src/libjpeg-turbo" -B "$work/b/jpeg" "${cross[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
cmake --build "$work/b/jpeg" --parallel "$jobs"
cmake --install "$work/b/jpeg"

fetch libsdl2 2.26.5+dfsg-1
cmake -S "$work/src/libsdl2" -B "$work/b/sdl2" "${cross[@]}" \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
cmake --build "$work/b/sdl2" --parallel "$jobs"
cmake --install "$work/b/sdl2"

# WAVE and MIDI only: the program plays WAV cues and one MIDI score.
fetch libsdl2-mixer 2.6.2+dfsg-2
cmake -S "$work/src/libsdl2-mixer" -B "$work/b/mixer" "${cross[@]}" \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF \
    -DSDL2MIXER_MIDI_NATIVE=ON -DSDL2MIXER_MIDI_TIMIDITY=ON -DSDL2MIXER_WAVE=ON
cmake --build "$work/b/mixer" --parallel "$jobs"
cmake --install "$work/b/mixer"

cmake -S /usr/src/googletest -B "$work/b/gtest" "${cross[@]}" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
cmake --build "$work/b/gtest" --parallel "$jobs"
cmake --install "$work/b/gtest"

# Qt base: only the modules the program uses; off what the dfsg tarball lacks
# (tabletevent needs src/3rdparty/wintab) and what is never used.
fetch qt6-base 6.4.2+dfsg-10
mkdir -p "$work/b/qtbase"
(cd "$work/b/qtbase" && "$work/src/qt6-base/configure" -prefix "$prefix" -xplatform win32-g++ \
    -qt-host-path /usr -release -shared -opensource -confirm-license \
    -nomake tests -nomake examples -no-opengl -no-dbus -no-icu -no-glib -no-feature-vulkan \
    -no-feature-sql -no-feature-network -no-feature-concurrent -no-feature-xml \
    -no-feature-tabletevent \
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
cmake --build "$work/b/qtbase" --parallel "$jobs"
cmake --install "$work/b/qtbase"

# The compiler's run-time DLLs every program imports.
cp /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll \
   /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libgcc_s_seh-1.dll \
   /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$prefix/bin/"

if [ -n "$tarball" ]; then
    tar -C "$(dirname "$prefix")" -cJf "$tarball" "$(basename "$prefix")"
    sha256sum "$tarball"
fi
echo "The Windows prefix is ready in $prefix"
