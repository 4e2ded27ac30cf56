#!/usr/bin/env bash
# What a replay of a long recording costs: the most memory the process
# holds (peak resident set, /usr/bin/time) against the recording's size,
# and the time it takes to read and check it. Recordings of COUNT passes,
# each a tick after the last, of the densest lines there are (pointer
# motion `m1,2`, 5 bytes; one more press `c`, 2 bytes), from 1 million to
# 11 million (a week of ticks, the longest a replay takes; 11 million
# pointer lines are 55 MB, under the 64 MiB a replay reads).
#
#   scripts/measure-replay.sh [ZOTTEL]   (default: build/bench/zottel)
#
# Builds the bench preset's zottel and long_recording first. The replay
# goes another way than the program at once (exit code 5), after the whole
# recording was read and checked: that is the part measured.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
build_preset bench zottel zottel_zar_file zottel_songs long_recording >/dev/null
zottel=$(realpath "${1:-build/bench/zottel}")
[ -x /usr/bin/time ] || { echo "measure-replay: /usr/bin/time is missing (apt-get install time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%-8s %10s %12s %12s %8s %8s\n' kind lines 'file bytes' 'peak bytes' ratio seconds
for kind in pointer click; do
  for count in 1000000 4000000 11000000; do
    build/bench/long_recording "$work/r.zrec" "$count" "$kind"
    size=$(stat -c %s "$work/r.zrec")
    /usr/bin/time -f '%M %e' -o "$work/time" "$zottel" --headless --replay "$work/r.zrec" --any-data \
      >/dev/null 2>"$work/err" || true
    grep -q 'went another way' "$work/err" || { echo "measure-replay: the replay was refused:" >&2; cat "$work/err" >&2; exit 1; }
    read -r kb seconds < <(tail -n 1 "$work/time")
    awk -v k="$kind" -v n="$count" -v s="$size" -v m="$kb" -v t="$seconds" \
      'BEGIN { printf "%-8s %10d %12d %12d %8.2f %8.2f\n", k, n, s, m * 1024, m * 1024 / s, t }'
  done
done
