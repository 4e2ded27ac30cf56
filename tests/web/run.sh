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
. "$root/scripts/lib.sh"
build_preset release
build_preset asan game1-answers
# Node 20's fetch trips Debian's emscripten, not the tests; the variable may
# still be set by scripts/web.sh.
unset NODE_OPTIONS
# Tests that measure time (their names begin "measures: ") run alone, after
# the others, which run side by side, a file a process (WEB_TEST_PARALLEL at
# a time, default half the cores, at most 4).
parallel=${WEB_TEST_PARALLEL:-$(($(nproc) / 2 > 4 ? 4 : ($(nproc) / 2 < 1 ? 1 : $(nproc) / 2)))}
cd "$here"
# (A pattern that matches node's own root test, "<root>", would select all.)
node --test --test-concurrency="$parallel" --test-name-pattern='^(?!measures: )[^<]' ./*.test.js
node --test --test-concurrency=1 --test-name-pattern='^measures: ' ./*.test.js
