#!/usr/bin/env bash
# Installs the Windows installer silently into a fresh Wine prefix, starts the
# installed program until its main window shows, uninstalls it, and starts
# the portable copy the same way. Run on a display (xvfb-run): the programs
# use Qt's Windows platform here, as on a user's machine.
#
# Usage: tools/windows-install-check.sh WINE PREFIX INSTALLER PORTABLE_ZIP
set -euo pipefail
wine=$1 prefix=$(realpath -m "$2") installer=$(realpath "$3") portable=$(realpath "$4")

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WAYLAND_DISPLAY
rm -rf "$prefix"
mkdir -p "$prefix"
trap 'wineserver --kill 2>/dev/null || true' EXIT
"$wine" wineboot --init >/dev/null 2>&1
wineserver --wait

fail() {
  echo "windows-install-check: $*" >&2
  exit 1
}
# A Windows folder of the prefix's user as a path here.
user_folder() { winepath -u "$("$wine" cmd /c echo "%$1%" | tr -d '\r')" 2>/dev/null; }
local_app_data=$(user_folder LOCALAPPDATA)
app_data=$(user_folder APPDATA)
[ -d "$local_app_data" ] || fail "no local application data folder in the Wine prefix"

# Starts a program and waits for it; the program quits once its main window
# is shown. A program that never shows it is stopped after two minutes.
start_until_shown() {
  timeout 120 "$wine" "$1" --exit-when-shown >/dev/null 2>&1 || fail "$1 did not show its main window (exit $?)"
}

# --- the installer ----------------------------------------------------------
"$wine" "$installer" /S
wineserver --wait
installed=$local_app_data/Programs/SW48230
for file in bin/sw48230.exe bin/sw48230-cli.exe share/sw48230/LANGUAGE/English.lng \
  share/sw48230/LANGUAGE/Italiano.lng share/sw48230/LANGUAGE/Deutsch.lng Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the installer did not install $file"
done
shortcut=$app_data/Microsoft/Windows/Start\ Menu/Programs/SW48230.lnk
[ -f "$shortcut" ] || fail "the installer made no Start-menu entry"
"$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\SW48230' /v UninstallString >/dev/null ||
  fail "the installer did not register its uninstaller"

# The installed program keeps its data in the user's folder, which it fills
# with the shipped languages.
start_until_shown "$installed/bin/sw48230.exe"
data=$local_app_data/SW48230
for folder in MASTER PROJECTS LANGUAGE; do
  [ -d "$data/$folder" ] || fail "the installed program made no $folder in the user's data folder"
done
[ -f "$data/LANGUAGE/English.lng" ] || fail "the installed program did not copy its languages to the user's folder"
[ ! -e "$installed/bin/PROJECTS" ] || fail "the installed program wrote into its program folder"
"$wine" "$installed/bin/sw48230-cli.exe" --version >/dev/null || fail "the installed sw48230-cli does not run"

# The uninstaller removes the program and leaves the user's projects.
mkdir -p "$data/PROJECTS/Plant1"
echo '<kept/>' >"$data/PROJECTS/Plant1/ParGen.xml"
"$wine" "$installed/Uninstall.exe" /S
wineserver --wait
[ ! -e "$installed/bin/sw48230.exe" ] || fail "the uninstaller left the program"
[ ! -e "$installed" ] || fail "the uninstaller left the program folder: $(find "$installed" | head -n 5)"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu entry"
! "$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\SW48230' >/dev/null 2>&1 ||
  fail "the uninstaller left its registration"
[ "$(cat "$data/PROJECTS/Plant1/ParGen.xml")" = '<kept/>' ] || fail "the uninstaller did not keep the user's projects"

# --- the portable copy keeps its data beside the program --------------------
unpacked=$prefix/drive_c/portable
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$portable")
start_until_shown "$unpacked/SW48230/sw48230.exe"
[ -d "$unpacked/SW48230/MASTER" ] || fail "the portable copy did not keep its data beside the program"
echo "windows-install-check: installed, started, uninstalled; portable copy started" >&2
