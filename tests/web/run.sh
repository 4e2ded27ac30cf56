#!/usr/bin/env bash
# The browser tests in each engine (tests/web/engines.js): headless Chromium
# (Debian's) by playwright-core, Firefox ESR by puppeteer-core and WebKitGTK's
# MiniBrowser by selenium-webdriver (npm, installed here from
# package-lock.json), the last two on a virtual X display and with a private
# sound server, against the built folder served on 127.0.0.1.
# Usage: tests/web/run.sh [--measure] [BUILT_FOLDER]; ZOTTEL_ENGINES chooses
# the engines (default "chromium firefox"; WebKit, "chromium firefox webkit",
# still fails three of its tests and stays out of the test command until they
# are mended). --measure runs measure.js in each instead of the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
measure=
if [ "${1:-}" = --measure ]; then
  measure=1
  shift
fi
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
# a time, default half the cores, at most 4; WebKit's one at a time: its
# windows share one X pointer).
parallel=${WEB_TEST_PARALLEL:-$(($(nproc) / 2 > 4 ? 4 : ($(nproc) / 2 < 1 ? 1 : $(nproc) / 2)))}
cd "$here"
# Files written for every engine name their tests by web.named(); the others
# use playwright's objects and run in Chromium only.
mapfile -t every < <(grep -l 'web\.named(' ./*.test.js)
work=$(mktemp -d)
. "$root/scripts/sound-server.sh"
trap 'stop_sound_server; rm -rf "$work"' EXIT

# In one engine: the tests (or the measuring script).
in_engine() {
  local engine=$1 files=("${every[@]}") side=$parallel
  [ "$engine" != chromium ] || files=(./*.test.js)
  [ "$engine" != webkit ] || side=1
  if [ -n "$measure" ]; then
    ZOTTEL_ENGINE=$engine node ./measure.js "$ZOTTEL_WEB_DIR"
    return
  fi
  # (A pattern that matches node's own root test, "<root>", would select all.)
  ZOTTEL_ENGINE=$engine node --test --test-concurrency="$side" --test-name-pattern='^(?!measures: )[^<]' "${files[@]}" &&
    ZOTTEL_ENGINE=$engine node --test --test-concurrency=1 --test-name-pattern='^measures: ' "${files[@]}"
}

# Inside the virtual X display of one engine (see below).
if [ -n "${ZOTTEL_RUN_INSIDE:-}" ]; then
  in_engine "$ZOTTEL_RUN_INSIDE"
  exit
fi

failed=0
for engine in ${ZOTTEL_ENGINES:-chromium firefox}; do
  echo "== $engine"
  start=$SECONDS
  if [ "$engine" = chromium ]; then
    in_engine "$engine" || failed=1
  else
    [ -n "${sound_server_pid:-}" ] || start_sound_server "$work/sound"
    ZOTTEL_RUN_INSIDE=$engine xvfb-run -a -s "-screen 0 1280x1800x24" \
      "$here/run.sh" ${measure:+--measure} "$ZOTTEL_WEB_DIR" || failed=1
  fi
  echo "== $engine: $((SECONDS - start)) s"
done
exit $failed
