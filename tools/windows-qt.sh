#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (static, mingw-w64 with POSIX threads) from
# Debian's source package of the qt6-base version the host has, and prints the
# installed prefix. The prefix is kept in a cache outside the work tree, named
# after everything that decides its contents (the source version, the options,
# the compiler and the tool-chain file), so a machine builds it once; a build
# cut short leaves no prefix behind.
#
# Usage: tools/windows-qt.sh [CACHE_DIR]
#   CACHE_DIR defaults to $SW48230_CACHE, else ~/.cache/sw48230.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
cache=$(realpath -m "${1:-${SW48230_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sw48230}}")
toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
# The host's own Qt of the same version provides moc, rcc and uic.
options=(
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  # What the screens and their tests link: Core, Gui, Widgets, Test and
  # PrintSupport (the plot widget prints), Network for the update check's
  # tests only (the program speaks HTTP on the system's sockets), with the
  # windows, offscreen and minimal platforms.
  -DFEATURE_printsupport=ON -DFEATURE_testlib=ON -DFEATURE_network=ON
  -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_vulkan=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_icu=OFF -DFEATURE_jpeg=OFF -DFEATURE_zstd=OFF -DFEATURE_openssl=OFF
  # No OpenGL; with it go the windows platform's DirectWrite 3 font engine and
  # tablet input, whose sources Debian's cleaned tarball lacks (wintab).
  -DINPUT_opengl=no -DFEATURE_directwrite3=OFF -DFEATURE_tabletevent=OFF
  # The offscreen platform draws its text through FreeType: Qt's own copy.
  -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF
)
key=$({
  echo "qt6-base $qt_version"
  printf '%s\n' "${options[@]}"
  x86_64-w64-mingw32-g++-posix --version | head -n 1
  cat "$toolchain"
} | sha256sum | cut -c1-16)
prefix=$cache/qt-windows-$qt_version-$key

mkdir -p "$cache"
# Two checks on one machine build it once: the second waits, then finds it.
exec 9>"$cache/.qt-windows.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work=$cache/qt-windows-work
rm -rf "$work" "$prefix" "$prefix.partial"
apt_dir=$work/apt
source "$source_dir/tools/debian-source.sh"
echo "windows-qt: building Qt $qt_version for Windows into $prefix" >&2
# The wall and CPU time of the build, for the log.
TIMEFORMAT="windows-qt: Qt built in %0R s, %0U s user and %0S s system CPU time"
time {
  mkdir -p "$work"
  debian_source "qt6-base=$qt_version" "$work/source" 2>"$work/source.log" || { cat "$work/source.log" >&2; exit 1; }
  qt_source=$(find "$work/source" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  # Only the libraries built here and the mingw sysroot: none of the host's.
  mkdir -p "$work/no-pkgconfig"
  PKG_CONFIG_LIBDIR=$work/no-pkgconfig PKG_CONFIG_PATH= \
    cmake -S "$qt_source" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix.partial" "${options[@]}" >"$work/configure.log" 2>&1 ||
    { tail -n 60 "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" 2>&1 ||
    { grep -B5 -A20 -m3 'error' "$work/build.log" >&2 || tail -n 60 "$work/build.log" >&2; exit 1; }
  cmake --install "$work/build" >/dev/null
  rm -rf "$prefix.partial/doc"
  touch "$prefix.partial/.complete"
  mv "$prefix.partial" "$prefix"
  rm -rf "$work"
}
echo "$prefix"
