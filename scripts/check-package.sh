#!/usr/bin/env bash
# Makes the Debian package from a build and checks it without installing it:
# its files, its launcher and metainfo (desktop-file-validate, appstreamcli),
# its manual page against --help, and the packaged program started as its
# launcher starts it, from the unpacked tree, headless and in a window under
# Xvfb (which must show the game's icon).
#   scripts/check-package.sh [BUILD]      (default build/release)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/.."
build=${1:-build/release}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check NAME COMMAND...: runs it, counts a failure
  local name=$1
  shift
  if "$@" >"$work/out" 2>&1; then
    echo "package: ok: $name"
  else
    echo "package: FAILED: $name" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  fi
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/deb/zottel_*.deb)
root="$work/root"
dpkg-deb -x "$deb" "$root"
app=org.zottel.Zottel

has_files() {
  local missing=0
  for f in usr/games/zottel usr/share/zottel/ZOTTEL.ZAR usr/share/zottel/Zottel1.CMF \
    usr/share/zottel/demos/game1.zrec \
    usr/share/zottel/icons/zottel-64.png usr/share/applications/$app.desktop \
    usr/share/metainfo/$app.metainfo.xml usr/share/man/man6/zottel.6.gz \
    usr/share/doc/zottel/copyright usr/share/doc/zottel/changelog.gz \
    usr/share/doc/zottel/script.md usr/share/doc/zottel/recording.md; do
    [ -s "$root/$f" ] || { echo "missing: $f"; missing=1; }
  done
  for size in 16 22 24 32 48 64 128 256; do
    local icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$app.png"
    file "$icon" | grep -q "PNG image data, $size x $size" || { echo "no ${size}px icon"; missing=1; }
  done
  # Nothing of the build tree (loose resources, tests, tools) comes along.
  local allowed="^usr/(games/zottel|share/doc/zottel/(copyright|changelog\.gz|(script|trace|recording)\.md)|share/zottel/(ZOTTEL\.ZAR|Zottel[0-9]\.CMF|icons/zottel-64\.png"
  allowed+="|demos/game[0-9]\.zrec)"
  allowed+="|share/(applications|metainfo|icons/hicolor/[0-9x]+/apps|man/man6)/[^/]+)\$"
  if (cd "$root" && find . -type f -printf '%P\n' | grep -Ev "$allowed"); then missing=1; fi
  return $missing
}
check "files" has_files
# Debian's own checks of a package, at their default level: no error, no warning.
check "lintian" lintian --fail-on error,warning "$deb"
check "depends on SDL" sh -c "dpkg-deb -f '$deb' Depends | grep -q libsdl2"
check "desktop-file-validate" desktop-file-validate "$root/usr/share/applications/$app.desktop"
# The maintainer's address the build was given (the placeholder
# team@zottel.org unless ZOTTEL_MAINTAINER_EMAIL says another), in each place.
maintainer_everywhere() {
  local address
  address=$(sed -n 's/^ZOTTEL_MAINTAINER_EMAIL:STRING=//p' "$build/CMakeCache.txt")
  [ -n "$address" ] || { echo "no ZOTTEL_MAINTAINER_EMAIL in $build/CMakeCache.txt"; return 1; }
  local status=0
  [ "$(dpkg-deb -f "$deb" Maintainer)" = "The Zottel team <$address>" ] ||
    { echo "Maintainer: $(dpkg-deb -f "$deb" Maintainer)"; status=1; }
  grep -qxF "Upstream-Contact: The Zottel team <$address>" "$root/usr/share/doc/zottel/copyright" ||
    { echo "copyright: no Upstream-Contact with $address"; status=1; }
  zgrep -qF -- "-- The Zottel team <$address>" "$root/usr/share/doc/zottel/changelog.gz" ||
    { echo "changelog: no entry signed with $address"; status=1; }
  return $status
}
check "the maintainer's address in the package" maintainer_everywhere
check "appstreamcli validate" appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml"

man_matches_help() {
  local page
  page=$(MANWIDTH=100 man --warnings -l "$root/usr/share/man/man6/zottel.6.gz" 2>"$work/man-warnings")
  [ ! -s "$work/man-warnings" ] || { cat "$work/man-warnings"; return 1; }
  local status=0
  while read -r option value _; do
    case $value in [A-Z]*) option="$option $value" ;; esac
    grep -qF -- "$option" <<<"$page" || { echo "not in the manual page: $option"; status=1; }
  done < <("$root/usr/games/zottel" --help | grep '^  -')
  return $status
}
check "manual page matches --help" man_matches_help

# The launcher's command, found on the PATH as a desktop would find it.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$app.desktop")
export PATH="$root/usr/games:$PATH"
printf 'ticks 60\nshot title\nquit\n' >"$work/script"
headless() {
  $exec_line --headless --script "$work/script" --shots "$work" --trace "$work/trace" &&
    grep -q "resource TITLE.PCX" "$work/trace" && [ -s "$work/title.png" ]
}
check "packaged program finds its data" headless
check "packaged demo replays" $exec_line --headless --replay game1

window() {
  under_xvfb 1024x768 bash -c '
    '"$exec_line"' --script "$1" --shots "$2" &
    pid=$!
    # The icon is set just after the window appears: look a few times.
    icon=""
    for _ in $(seq 100); do
      xprop -name Zottel _NET_WM_ICON 2>/dev/null | grep -q "Icon (64 x 64)" && icon=yes && break
      sleep 0.05
    done
    wait $pid || exit 1
    [ -n "$icon" ] || { echo "no window with the icon"; exit 1; }' _ "$work/script" "$work"
}
check "packaged program opens its window with the icon" window

if [ $failures -ne 0 ]; then
  echo "package: $failures checks FAILED" >&2
  exit 1
fi
echo "package: all checks passed"
