#!/usr/bin/env bash
# Cross-builds the whole program for 64-bit Windows with mingw-w64 (the
# configurator, sw48230-cli and every test), runs the tests under Wine (the
# screen tests on Qt's offscreen platform), makes the installer and the
# portable zip, and installs, starts and uninstalls the installer silently
# under Wine on a virtual display.
#
# Usage: tools/windows-check.sh [--compare LINUX_CLI] [BUILD_DIR]
#   BUILD_DIR defaults to build-windows. With --compare, the Windows tool's
#   results are then compared byte for byte with those of the Linux tool
#   LINUX_CLI (tools/compare-cli-windows.py).
#
# Everything but Qt goes into BUILD_DIR: pugixml and libmodbus built from
# Debian's source packages of the versions libpugixml-dev and libmodbus-dev
# have, QCustomPlot's source of the version libqcustomplot-dev has (compiled
# with the program), nlohmann/json's headers from nlohmann-json3-dev,
# GoogleTest from /usr/src/googletest, and private Wine prefixes; the system's apt
# configuration is left untouched. Qt for Windows is built once per machine
# into a cache outside the work tree (tools/windows-qt.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
linux_cli=
if [ "${1:-}" = --compare ]; then
  linux_cli=$(realpath "$2")
  shift 2
fi
build=$(realpath -m "${1:-build-windows}")
toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake

# The time of each part goes to the log, to keep the CI run's time in view.
part_start=$SECONDS
part_done() {
  echo "windows-check: $1 took $((SECONDS - part_start)) s" >&2
  part_start=$SECONDS
}

tools/install-deps.sh g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev python3 autoconf automake libtool pkgconf \
  libmodbus-dev nlohmann-json3-dev libqcustomplot-dev fonts-dejavu-core nsis xvfb xauth
mkdir -p "$build"
part_done "installing packages"

deps=$build/deps
prefix=$deps/prefix
jobs=$(nproc)

apt_dir=$deps/apt
source tools/debian-source.sh

# --- pugixml, the Windows build of Debian's own source ----------------------
pugixml_version=$(dpkg-query -W -f='${Version}' libpugixml-dev)
if [ ! -f "$prefix/.pugixml-$pugixml_version" ]; then
  rm -rf "$deps/pugixml-build"
  debian_source "pugixml=$pugixml_version" "$deps/pugixml-source"
  pugixml_source=$(find "$deps/pugixml-source" -mindepth 1 -maxdepth 1 -type d -name 'pugixml-*' | head -n 1)
  cmake -S "$pugixml_source" -B "$deps/pugixml-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF \
    -DCMAKE_CXX_COMPILER_LAUNCHER= >/dev/null
  cmake --build "$deps/pugixml-build" -j "$jobs" >/dev/null
  cmake --install "$deps/pugixml-build" >/dev/null
  touch "$prefix/.pugixml-$pugixml_version"
fi

part_done "pugixml"

# --- libmodbus, the static Windows build of Debian's own source -------------
# Only the library and its pkg-config file: no documentation, no tests.
libmodbus_version=$(dpkg-query -W -f='${Version}' libmodbus-dev)
if [ ! -f "$prefix/.libmodbus-$libmodbus_version" ]; then
  debian_source "libmodbus=$libmodbus_version" "$deps/libmodbus-source"
  libmodbus_source=$(find "$deps/libmodbus-source" -mindepth 1 -maxdepth 1 -type d -name 'libmodbus-*' | head -n 1)
  (
    cd "$libmodbus_source"
    [ -x configure ] || autoreconf -fi >/dev/null 2>&1
    ./configure --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix --prefix="$prefix" \
      --enable-static --disable-shared --disable-tests --without-documentation >/dev/null
    make -C src -j "$jobs" >/dev/null
    make -C src install >/dev/null
    make install-pkgconfigDATA >/dev/null
  )
  touch "$prefix/.libmodbus-$libmodbus_version"
fi

part_done "libmodbus"

# --- nlohmann/json, header-only: Debian's headers and CMake package ---------
json_version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)
if [ ! -f "$prefix/.nlohmann-json-$json_version" ]; then
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  rm -rf "$prefix/include/nlohmann" "$prefix/share/cmake/nlohmann_json"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  touch "$prefix/.nlohmann-json-$json_version"
fi

# --- GoogleTest, from the sources Debian installs ---------------------------
if [ ! -f "$prefix/.googletest" ]; then
  cmake -S /usr/src/googletest -B "$deps/googletest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
    >/dev/null
  cmake --build "$deps/googletest-build" -j "$jobs" >/dev/null
  cmake --install "$deps/googletest-build" >/dev/null
  touch "$prefix/.googletest"
fi

part_done "GoogleTest"

# --- QCustomPlot, Debian's source, compiled with the program ----------------
qcustomplot_version=$(dpkg-query -W -f='${Version}' libqcustomplot-dev)
qcustomplot_source=$deps/qcustomplot-source
if [ ! -f "$deps/.qcustomplot-$qcustomplot_version" ]; then
  rm -f "$deps"/.qcustomplot-*
  debian_source "qcustomplot=$qcustomplot_version" "$qcustomplot_source"
  touch "$deps/.qcustomplot-$qcustomplot_version"
fi
qcustomplot_source=$(find "$qcustomplot_source" -mindepth 1 -maxdepth 1 -type d -name 'qcustomplot-*' | head -n 1)
part_done "QCustomPlot"

# --- Qt, static, from Debian's source of the host's version -----------------
qt_prefix=$(tools/windows-qt.sh | tail -n 1)
part_done "Qt for Windows"

# --- Wine: a private prefix, no dialogs, no downloads of Mono or Gecko ------
# ctest starts every Windows program through this wrapper.
wine=$(command -v wine64 || command -v wine)
wine_run=$build/wine-run
cat >"$wine_run" <<WRAPPER
#!/bin/sh
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
exec "$wine" "\$@"
WRAPPER
chmod +x "$wine_run"
# One Wine server for all the test programs instead of one per program, kept
# until this check ends: a server that quits when idle (the installer steps
# below use their own prefix) races the next program that connects, which
# then fails with "wine client error". It may be running from an earlier check.
mkdir -p "$build/wine-prefix"
WINEPREFIX="$build/wine-prefix" wineserver --persistent 2>/dev/null || true
trap 'WINEPREFIX="$build/wine-prefix" wineserver --kill 2>/dev/null || true' EXIT
if [ ! -f "$build/wine-prefix/system.reg" ]; then
  "$wine_run" wineboot --init >/dev/null 2>&1
fi
# Wine hands no QT_* variable of ours to a Windows program: the screen tests'
# platform, the fonts its FreeType draws with, and the test log on standard
# output (with no console Qt would send it to the debugger) are the prefix's.
for setting in QT_QPA_PLATFORM=offscreen 'QT_QPA_FONTDIR=Z:\usr\share\fonts\truetype\dejavu' \
  QT_FORCE_STDERR_LOGGING=1; do
  "$wine_run" reg add 'HKCU\Environment' /v "${setting%%=*}" /t REG_SZ /d "${setting#*=}" /f >/dev/null
done

part_done "Wine prefix"

# --- the whole program and its tests ----------------------------------------
# pkg-config finds only the libraries built for Windows above; Qt's host
# tools (moc, uic, rcc) are the host Qt's of the same version.
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH= \
  cmake -S . -B "$build/sw48230" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_FIND_ROOT_PATH=$prefix;$qt_prefix" -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DSW48230_GUI=ON -DSW48230_BENCHMARKS=OFF \
  "-DSW48230_QCUSTOMPLOT_SOURCE=$qcustomplot_source" "-DCMAKE_CROSSCOMPILING_EMULATOR=$wine_run" >/dev/null
cmake --build "$build/sw48230" -j "$jobs"
part_done "cross build"
# The programs under Wine wait more than they compute: twice as many at once.
ctest --test-dir "$build/sw48230" --output-on-failure --timeout 300 -j "$((jobs * 2))"
part_done "tests under Wine"

# --- the installer and the portable zip, installed and run under Wine --------
packages=$(tools/windows-package.sh "$build/sw48230" "$build/package")
installer=$(echo "$packages" | sed -n 1p)
portable=$(echo "$packages" | sed -n 2p)
echo "windows-check: $(basename "$installer") $(du -k "$installer" | cut -f1) KiB," \
  "$(basename "$portable") $(du -k "$portable" | cut -f1) KiB" >&2
part_done "installer and zip"
# A fresh prefix of its own, with Qt's Windows platform on a virtual display.
xvfb-run -a tools/windows-install-check.sh "$wine" "$build/wine-install" "$installer" "$portable"
part_done "installing under Wine"

if [ -n "$linux_cli" ]; then
  tools/compare-cli-windows.py "$linux_cli" "$build/sw48230/bin/sw48230-cli.exe" "$wine_run" "$build/compare"
  part_done "comparison with the Linux tool"
fi
