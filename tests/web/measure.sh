#!/usr/bin/env bash
# Measures the built page (sizes, first picture, CPU while waiting, tap
# latency) in headless Chromium; figures in docs/performance.md.
# Usage: tests/web/measure.sh [BUILT_FOLDER] (scripts/web.sh --measure).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
folder=$(cd "${1:-$root/build/web}" && pwd)
if [ ! -f "$here/node_modules/.package-lock.json" ] ||
  [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi
cd "$root"
. scripts/lib.sh
build_preset release
unset NODE_OPTIONS
exec node "$here/measure.js" "$folder"
