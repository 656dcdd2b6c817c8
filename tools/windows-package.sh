#!/usr/bin/env bash
# Makes the Windows installer (NSIS) and the portable zip from a Windows build
# of tools/windows-check.sh, and prints their paths.
#
# Usage: tools/windows-package.sh BUILD_DIR OUT_DIR
#   BUILD_DIR is the CMake build folder of the cross build (its Release
#   programs), OUT_DIR receives
#   sw48230-<version>-setup.exe      installs for the current user, with a
#                                    Start-menu entry and an uninstaller;
#   sw48230-<version>-portable.zip   a folder SW48230 with the programs, the
#                                    languages beside them and an empty
#                                    PROJECTS folder, which makes the program
#                                    keep its data there (a portable copy).
# Both carry Qt's own translations of the shipped languages (its dialogs and
# buttons) in a folder `translations` beside the program, where it looks
# first; the .qm files are the host's, from qt6-translations-l10n: they do
# not depend on the platform.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=$(realpath "$1")
out=$(realpath -m "$2")

# Its standard output is the two paths alone.
tools/install-deps.sh nsis >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
# The resources' form of the version: 2.007 -> 2.7.0.0.
file_version=$(echo "$version" | awk -F. '{ printf "%d.%d.0.0", $1, $2 }')

stage=$out/stage
rm -rf "$stage"
mkdir -p "$out"
cmake --install "$build" --prefix "$stage" --strip >/dev/null
for file in bin/sw48230.exe bin/sw48230-cli.exe share/sw48230/LANGUAGE/English.lng; do
  [ -f "$stage/$file" ] || { echo "windows-package: the build installs no $file" >&2; exit 1; }
done
qt_translations=/usr/share/qt6/translations
mkdir -p "$stage/bin/translations"
for code in de it; do
  qm=$qt_translations/qtbase_$code.qm
  [ -f "$qm" ] || { echo "windows-package: no $qm (package qt6-translations-l10n)" >&2; exit 1; }
  cp "$qm" "$stage/bin/translations/"
done

installer=$out/sw48230-$version-setup.exe
makensis -V2 -DVERSION="$version" -DFILE_VERSION="$file_version" -DSTAGE="$stage" \
  -DICON="$source_dir/packaging/windows/sw48230.ico" -DOUTFILE="$installer" \
  "$source_dir/packaging/windows/sw48230.nsi" >/dev/null

portable=$out/portable
rm -rf "$portable"
mkdir -p "$portable/SW48230/LANGUAGE" "$portable/SW48230/PROJECTS" "$portable/SW48230/translations"
cp "$stage/bin/sw48230.exe" "$stage/bin/sw48230-cli.exe" "$portable/SW48230/"
cp "$stage/bin/translations/"*.qm "$portable/SW48230/translations/"
cp "$stage/share/sw48230/LANGUAGE/"* "$portable/SW48230/LANGUAGE/"
zip=$out/sw48230-$version-portable.zip
rm -f "$zip"
(cd "$portable" && cmake -E tar cf "$zip" --format=zip SW48230)
rm -rf "$portable" "$stage"
echo "$installer"
echo "$zip"
