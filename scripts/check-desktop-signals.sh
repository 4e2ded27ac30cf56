#!/usr/bin/env bash
# A recording desktop session stopped from outside (under Xvfb): SIGTERM (and
# SIGINT, which SDL takes the same way) ends the run in order, as a closed
# window does, so the recording is complete and replays; SIGHUP ends it at
# once and leaves neither a part of the new files nor a changed old one.
#
#   scripts/check-desktop-signals.sh ZOTTEL
set -euo pipefail
. "$(dirname "$0")/lib.sh"
zottel=$(realpath "$1")
own_display SIGNALS_INSIDE_XVFB 1024x768 "$0" "$@"
printf 'ticks 100000\nquit\n' >long.script
failed=0
# signal, the exit status expected, and what the recording must be then.
while read -r signal status recording; do
  echo keep >old.zrec
  echo keep >old.trace
  # The display libraries keep blocks to the end of the process (see smoke-xvfb.sh).
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" timeout -k 5 120 \
    "$zottel" --script long.script --record old.zrec --trace old.trace >/dev/null 2>"$signal.err" &
  pid=$!
  for _ in $(seq 200); do
    xwininfo -name Zottel >/dev/null 2>&1 && break
    sleep 0.05
  done
  sleep 1
  kill -"$signal" "$pid"
  code=0
  { wait "$pid"; } 2>/dev/null || code=$?
  parts=$(find . -name '*.part-*' | wc -l)
  case $recording in
    complete) "$zottel" --headless --replay old.zrec >/dev/null 2>&1 && kept=yes || kept=no ;;
    kept) [ "$(cat old.zrec old.trace)" = "$(printf 'keep\nkeep')" ] && kept=yes || kept=no ;;
  esac
  if [ "$code" != "$status" ] || [ "$parts" != 0 ] || [ "$kept" != yes ]; then
    echo "FAILED: SIG$signal: exit $code (wanted $status), $parts parts left, recording $recording: $kept"
    cat "$signal.err"
    failed=1
  fi
  find . -name '*.part-*' -delete
done <<'CASES'
TERM 0 complete
HUP 129 kept
CASES
echo "desktop signals: $([ $failed -eq 0 ] && echo passed || echo FAILED)"
exit $failed
