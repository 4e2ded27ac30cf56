#!/usr/bin/env bash
# Makes the demonstrations anew: each script in demos/scripts/ drives a
# headless run that is recorded into demos/NAME.zrec, with its trace in
# demos/NAME.trace (what the tests hold each replay to). Run it when the
# program or its data changed on purpose and the demos' test says so; look
# at the result with `zottel --replay NAME` before committing it.
#
#   [KEEP=DIR] scripts/record-demos.sh [ZOTTEL]   (default: build/release/zottel,
#                                                 brought up to date first)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
[ $# -gt 0 ] || build_preset release
zottel=${1:-build/release/zottel}
[ -x "$zottel" ] || { echo "record-demos: no program $zottel" >&2; exit 2; }
# The scripts' screenshots are for looking at the demos: kept in a folder
# that goes away (scripts/record-demos.sh KEEP=DIR keeps them there).
shots=${KEEP:-$(mktemp -d)}
[ -n "${KEEP:-}" ] || trap 'rm -rf "$shots"' EXIT
mkdir -p "$shots"
for script in demos/scripts/*.script; do
  name=$(basename "$script" .script)
  mkdir -p "$shots/$name"
  # The seed is the headless default (1): the scripts' answers are for its tasks.
  "$zottel" --headless --script "$script" --record "demos/$name.zrec" --trace "demos/$name.trace" \
    --shots "$shots/$name" >/dev/null
  echo "demos/$name.zrec: $(wc -l <"demos/$name.zrec") lines, $(wc -c <"demos/$name.zrec") bytes," \
    "$(tail -n 1 "demos/$name.zrec" | awk '{print $4}') ticks"
done
