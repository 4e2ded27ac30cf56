#!/usr/bin/env bash
# The browser tests: headless Chromium (Debian's) driven by playwright-core
# (npm, installed here from package-lock.json) against the built folder,
# served on 127.0.0.1. Usage: tests/web/run.sh [BUILT_FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export ZOTTEL_WEB_DIR=$(cd "${1:-$root/build/web}" && pwd)

if [ ! -f "$here/node_modules/.package-lock.json" ] ||
  [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi

# The tests compare with the native program: the headless runner and the
# answers game 1 asks for, both brought up to date (a build that is current
# costs a second).
cd "$root"
cmake --preset release >/dev/null && cmake --build --preset release
cmake --preset asan >/dev/null && cmake --build --preset asan --target game1-answers
# Node 20's fetch trips Debian's emscripten, not the tests; the variable may
# still be set by scripts/web.sh.
unset NODE_OPTIONS
cd "$here" && node --test --test-concurrency=1 ./*.test.js
