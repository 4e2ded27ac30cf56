#!/usr/bin/env bash
# The browser tests in each engine (tests/web/engines.js): headless Chromium
# (Debian's) by playwright-core, Firefox ESR by puppeteer-core and WebKitGTK's
# MiniBrowser by selenium-webdriver (npm, installed here from
# package-lock.json), the last two on a virtual X display and with a private
# sound server, against the built folder served on 127.0.0.1.
# Usage: tests/web/run.sh [--measure] [BUILT_FOLDER]; ZOTTEL_ENGINES chooses
# the engines (default "chromium firefox webkit"). --measure runs measure.js
# in each instead of the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
measure=
if [ "${1:-}" = --measure ]; then
  measure=1
  shift
fi
# (Assigned apart from the export, which would hide a failed cd.)
web_dir=${1:-$root/build/web}
if ! ZOTTEL_WEB_DIR=$(cd "$web_dir" 2>/dev/null && pwd) || [ ! -f "$ZOTTEL_WEB_DIR/index.html" ]; then
  echo "run.sh: $web_dir is no built page folder (scripts/web.sh builds build/web);" \
    "usage: tests/web/run.sh [--measure] [BUILT_FOLDER]" >&2
  exit 2
fi
export ZOTTEL_WEB_DIR

# The tests compare with the native program: the headless runner and the
# answers game 1 asks for, both brought up to date (a build that is current
# costs a second). Once, before the engines' runs: those inside an X
# display (below) would build at once in the same folders.
. "$root/scripts/lib.sh"
if [ -z "${ZOTTEL_RUN_INSIDE:-}" ]; then
  if [ ! -f "$here/node_modules/.package-lock.json" ] ||
    [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
    (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
  fi
  build_preset release
  build_preset asan game1-answers
fi
# Node 20's fetch trips Debian's emscripten, not the tests; the variable may
# still be set by scripts/web.sh.
unset NODE_OPTIONS
# Tests that measure time (their names begin "measures: ") run alone, an
# engine at a time, after the others, which run in every engine at once, a
# file a process: WEB_TEST_PARALLEL files at a time in each engine (default
# a sixth of the cores, 1 to 4). WebKit's MiniBrowsers each have an X
# display of their own (engines.js), Firefox the one of its engine's run.
engines=(${ZOTTEL_ENGINES:-chromium firefox webkit})
parallel=${WEB_TEST_PARALLEL:-$(($(nproc) / 6 > 4 ? 4 : ($(nproc) / 6 < 1 ? 1 : $(nproc) / 6)))}
cd "$here"
work=$(mktemp -d)
. "$root/scripts/sound-server.sh"
trap 'stop_sound_server; rm -rf "$work"' EXIT

# In one engine: one kind of its tests, "side" (side by side) or
# "measures" (one at a time), or the measuring script.
# A test that hangs (a driver waiting for a browser that died) fails after
# ten minutes, and a phase that still does not end is stopped after forty,
# instead of holding the run.
in_engine() {
  local engine=$1 kind=$2 limit=--test-timeout=600000
  local stop=(timeout --kill-after=30 2400)
  if [ -n "$measure" ]; then
    ZOTTEL_ENGINE=$engine node ./measure.js "$ZOTTEL_WEB_DIR"
  elif [ "$kind" = side ]; then
    # (A pattern that matches node's own root test, "<root>", would select all.)
    ZOTTEL_ENGINE=$engine "${stop[@]}" node --test "$limit" --test-concurrency="$parallel" --test-name-pattern='^(?!measures: )[^<]' ./*.test.js
  else
    ZOTTEL_ENGINE=$engine "${stop[@]}" node --test "$limit" --test-concurrency=1 --test-name-pattern='^measures: ' ./*.test.js
  fi
}

# Inside a virtual X display of its own (see below).
if [ -n "${ZOTTEL_RUN_INSIDE:-}" ]; then
  in_engine $ZOTTEL_RUN_INSIDE
  exit
fi

# Chromium is headless; the others run inside an X display of their own.
run_in() {  # ENGINE KIND
  if [ "$1" = chromium ]; then
    in_engine "$1" "$2"
  else
    ZOTTEL_RUN_INSIDE="$1 $2" xvfb-run -a -s "-screen 0 1280x1024x24" \
      "$here/run.sh" ${measure:+--measure} "$ZOTTEL_WEB_DIR"
  fi
}

start_sound_server "$work/sound"
failed=0
if [ -n "$measure" ]; then
  for engine in "${engines[@]}"; do
    echo "== $engine"
    run_in "$engine" measure || failed=1
  done
  exit $failed
fi
start=$SECONDS
sides=()
for engine in "${engines[@]}"; do
  # (set -e would end the job at a failed phase, its status unwritten.)
  (
    status=0
    run_in "$engine" side >"$work/$engine.log" 2>&1 || status=$?
    echo $status >"$work/$engine.status"
  ) &
  sides+=($!)
done
# (Not a plain wait: the sound server runs in the background too.)
wait "${sides[@]}" || true
for engine in "${engines[@]}"; do
  echo "== $engine: the tests side by side"
  cat "$work/$engine.log"
  [ "$(cat "$work/$engine.status")" = 0 ] || failed=1
done
echo "== every engine side by side: $((SECONDS - start)) s"
for engine in "${engines[@]}"; do
  start=$SECONDS
  echo "== $engine: the tests that measure time"
  run_in "$engine" measures || failed=1
  echo "== $engine: $((SECONDS - start)) s"
done
exit $failed
