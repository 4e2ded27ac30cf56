#!/usr/bin/env bash
# Runs the desktop build in a real window on a virtual X display, with a short
# script as input, photographs the window and checks that the run ends in
# order with the expected exit code.
#
#   scripts/smoke-xvfb.sh ZOTTEL SHOT.png [SCRIPT] [-- more zottel options]
#
# Without SCRIPT the run lets about two seconds pass and quits. Settings from
# the environment: SMOKE_EXPECT (exit code, default 0), SMOKE_TIMEOUT (seconds
# before the run counts as hung, default 60), SMOKE_SHOT_DELAY (seconds
# between the window's appearance and the photograph, default 1),
# SMOKE_CPU_SECONDS (if set: after the photograph, measure the run's CPU use
# over that many seconds; give a script that keeps the program waiting).
set -euo pipefail
. "$(dirname "$0")/lib.sh"

usage() {
  echo "usage: $0 ZOTTEL SHOT.png [SCRIPT] [-- zottel options]" >&2
  exit 2
}

[ $# -ge 2 ] || usage
zottel=$(realpath "$1")
shot=$(realpath -m "$2")
shift 2
script=""
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
  script=$(realpath "$1")
  shift
fi
[ $# -gt 0 ] && [ "$1" = "--" ] && shift

if [ -z "${SMOKE_INSIDE_XVFB:-}" ]; then
  command -v import >/dev/null || { echo "smoke: import is missing (scripts/setup.sh --test)" >&2; exit 2; }
  args=("$zottel" "$shot")
  [ -n "$script" ] && args+=("$script")
  SMOKE_INSIDE_XVFB=1 under_xvfb 1280x1024 "$0" "${args[@]}" -- "$@"
  exit
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "$script" ]; then
  script="$work/smoke.script"
  printf 'ticks 36\nquit\n' >"$script"
fi
mkdir -p "$(dirname "$shot")"

# A sanitizer build checks for leaks at the end here too.
. "$(dirname "$0")/keep-gl-driver.sh"
keep_gl_driver "$zottel"

# timeout's own code 124 tells a hung run from one that ended.
timeout -k 5 "${SMOKE_TIMEOUT:-60}" "${preload[@]}" "$zottel" --script "$script" --shots "$work" "$@" &
pid=$!

window_up() { xwininfo -name Zottel >/dev/null 2>&1; }
running() { kill -0 "$pid" 2>/dev/null; }

if command -v xwininfo >/dev/null; then
  for _ in $(seq 100); do
    window_up || ! running && break
    sleep 0.05
  done
fi
sleep "${SMOKE_SHOT_DELAY:-1}"
if running && import -window Zottel "$shot" 2>/dev/null; then
  echo "smoke: window photographed to $shot"
else
  import -window root "$shot"
  echo "smoke: the run ended before its window could be photographed; $shot shows the empty display"
fi

if [ -n "${SMOKE_CPU_SECONDS:-}" ] && running; then
  game=$(awk '{print $1}' "/proc/$pid/task/$pid/children")
  cpu_ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
  before=$(cpu_ticks)
  sleep "$SMOKE_CPU_SECONDS"
  after=$(cpu_ticks)
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$SMOKE_CPU_SECONDS" \
    'BEGIN { printf "smoke: %.2f %% of one core over %s s\n", t * 100 / hz / s, s }'
fi

set +e
wait "$pid"
code=$?
set -e
expected=${SMOKE_EXPECT:-0}
if [ "$code" -eq 124 ]; then
  echo "smoke: FAILED, the run did not end within ${SMOKE_TIMEOUT:-60} s" >&2
  exit 1
fi
if [ "$code" -ne "$expected" ]; then
  echo "smoke: FAILED, exit code $code, expected $expected" >&2
  exit 1
fi
echo "smoke: passed (exit code $code)"
