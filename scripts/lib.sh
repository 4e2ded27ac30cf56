# shellcheck shell=bash
# Shared by the scripts (sourced, never run): packages from the lists in
# scripts/packages/, a preset built, a command under Xvfb, checks counted.
#   . "$(dirname "$0")/lib.sh"      (scripts/)   or   . "$root/scripts/lib.sh"

zottel_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The packages of the named lists (scripts/packages/NAME: one a line, # for
# comments).
packages_from() {
  local list
  for list in "$@"; do sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$zottel_root/scripts/packages/$list"; done
}

# Installs the given Debian packages that are missing, with sudo when not
# root; waits for another apt run instead of failing.
install_missing() {
  local missing=() p sudo=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  local lock=(-o DPkg::Lock::Timeout=600)
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" install -y -q \
    --no-install-recommends "${missing[@]}"
}

# Configures a CMake preset and builds it (or the targets given): Ninja
# rebuilds what changed, so a build that is current costs a second.
build_preset() {
  local preset=$1
  shift
  (cd "$zottel_root" && cmake --preset "$preset" >/dev/null &&
    cmake --build --preset "$preset" ${1:+--target "$@"})
}

# Runs the calling script once more on a display of its own (SCREEN), and
# ends with its exit code; in that run (where the variable MARK is set) it
# goes on at once, in a fresh working folder $work removed at the end.
#   own_display MARK SCREEN "$0" "$@"
own_display() {
  local mark=$1 screen=$2
  shift 2
  if [ -z "${!mark:-}" ]; then
    export "$mark=1"
    under_xvfb "$screen" "$@"
    exit
  fi
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work"
}

# Runs a command on a display of its own (SCREEN: WIDTHxHEIGHT).
under_xvfb() {
  local screen=$1
  shift
  local tool
  for tool in xvfb-run xauth; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh --test)" >&2; return 2; }
  done
  xvfb-run -a -s "-screen 0 ${screen}x24" "$@"
}

# The line every check prints last: "NAME: P passed, F failed"; fails when
# any did.
count_checks() {
  echo "$1: $2 passed, $3 failed${4:+ ($4)}"
  [ "$3" -eq 0 ]
}
