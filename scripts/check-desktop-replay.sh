#!/usr/bin/env bash
# A desktop session in a real window (under Xvfb), driven by a script in real
# time and recorded, replays headless with the same trace line for line and
# the same screenshots. The session's seed is given (--seed), so the window
# must read it instead of the time of day. The results of both are the same,
# down to the session's start time, which the recording holds.
#
#   scripts/check-desktop-replay.sh ZOTTEL SCRIPT
set -euo pipefail
. "$(dirname "$0")/lib.sh"
zottel=$(realpath "$1")
script=$(realpath "$2")
own_display REPLAY_INSIDE_XVFB 1024x768 "$0" "$@"
mkdir desktop headless
# The display libraries keep blocks to the end of the process (see smoke-xvfb.sh).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" timeout -k 5 120 \
  "$zottel" --script "$script" --seed 4711 --shots desktop --trace desktop.trace \
  --record session.zrec --results desktop.csv >/dev/null
"$zottel" --headless --replay session.zrec --shots headless --trace headless.trace \
  --results headless.csv >/dev/null
failed=0
if ! cmp -s desktop.trace headless.trace; then
  echo "FAILED: the headless replay's trace differs from the desktop run's:"
  diff desktop.trace headless.trace | head -n 10
  failed=1
fi
if ! grep -q " seed 4711$" desktop.trace; then
  echo "FAILED: the window did not take --seed 4711: $(grep -m1 ' seed ' desktop.trace)"
  failed=1
fi
started=$(sed -n 's/^started //p' session.zrec)
if [ -z "$started" ] || ! grep -q "^$started," headless.csv || ! cmp -s desktop.csv headless.csv; then
  echo "FAILED: the replay's results differ from the session's or lack its start ($started)"
  diff desktop.csv headless.csv | head -n 10
  failed=1
fi
shots=0
for shot in desktop/*.png; do
  shots=$((shots + 1))
  cmp -s "$shot" "headless/$(basename "$shot")" || { echo "FAILED: $(basename "$shot") differs"; failed=1; }
done
[ "$shots" -gt 0 ] || { echo "FAILED: the desktop run took no screenshot"; failed=1; }
echo "desktop replay: $(wc -l <desktop.trace) trace lines, $shots screenshots," \
  "$(wc -l <session.zrec) recording lines; $([ $failed -eq 0 ] && echo passed || echo FAILED)"
exit $failed
