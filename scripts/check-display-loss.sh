#!/usr/bin/env bash
# The X server killed under a running game, RUNS times (default 20), at
# moments spread over the title and the menu with its song playing: each run
# must end in order within seconds, with exit code 6 and one line saying
# why, its trace and recording finished, and no crash or sanitizer report.
# Then four more, in fullscreen, the server killed just after the game was
# told to end (a session logging out): SDL is closing the window then, and
# each must still end at once, in order.
# Four servers at a time, each on a free display of its own (-displayfd).
#   scripts/check-display-loss.sh ZOTTEL [RUNS]
set -uo pipefail
zottel=$(realpath "$1")
runs=${2:-20}
command -v Xvfb >/dev/null || { echo "display loss: Xvfb is missing (scripts/setup.sh --test)" >&2; exit 2; }
# A sanitizer build reports leaks at the end: the system libraries' own are
# not ours (as in the test presets).
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(realpath "$(dirname "$0")/../tools/lsan.supp")}
# A run that closes its window unloads the GL driver first.
. "$(dirname "$0")/keep-gl-driver.sh"
keep_gl_driver "$zottel"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The menu with its song: the sound thread renders while the server goes.
printf 'ticks 150\nwait\nclick 60 184\nwait\n' >"$work/menu.script"

# Starts a server and the game in DIR with the game's options; sets server
# and game. Fails (both stopped) when the window does not open: not what
# this test is about, but on a loaded machine a window now and then fails to
# open at all (the smoke test sees it too).
start_game() {  # DIR OPTION...
  local dir=$1 display
  shift
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
  server=$!
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.05; done
  display=:$(cat "$dir/display")
  DISPLAY=$display timeout -k 5 60 "${preload[@]}" "$zottel" "$@" >/dev/null 2>"$dir/err" &
  game=$!
  # The icon is set once the window is open: the game runs from then on.
  for _ in $(seq 200); do
    DISPLAY=$display xprop -name Zottel _NET_WM_ICON 2>/dev/null | grep -q "Icon (" && return 0
    kill -0 "$game" 2>/dev/null || break
    sleep 0.05
  done
  kill "$server" "$game" 2>/dev/null
  wait "$game" "$server" 2>/dev/null
  return 1
}

# start_game, tried again once (said) when the window did not open.
start_or_say() {  # DIR OPTION...
  mkdir -p "$1"
  start_game "$@" && return 0
  echo "display loss: the window of run $1 did not open: $(head -c 200 "$1/err"); again" >&2
  start_game "$@" && return 0
  echo "the window did not open twice: $(head -c 300 "$1/err")"
  return 1
}

# One run: its server killed DELAY seconds after the window appeared.
# Prints nothing when all is well, else what went wrong.
one_run() {
  local dir=$1 delay=$2 server game code
  start_or_say "$dir" --script "$work/menu.script" --trace "$dir/trace" --record "$dir/rec" || return
  sleep "$delay"
  kill "$server"
  wait "$game"
  code=$?
  wait "$server" 2>/dev/null
  if [ "$code" -ne 6 ]; then
    echo "exit code $code after ${delay} s, expected 6: $(head -c 300 "$dir/err")"
  elif ! grep -qx "zottel: the display went away; the game ended" "$dir/err" ||
    grep -qE "ERROR: |runtime error" "$dir/err"; then
    echo "after ${delay} s, standard error: $(head -c 300 "$dir/err")"
  elif [ "$(tail -n1 "$dir/trace" | sed 's/^ *[0-9]* //')" != "error display lost" ]; then
    echo "after ${delay} s, the trace ends: $(tail -n1 "$dir/trace")"
  elif ! tail -n1 "$dir/rec" | grep -q '^end 6 '; then
    echo "after ${delay} s, the recording ends: $(tail -n1 "$dir/rec")"
  fi
}

# One run in fullscreen: told to end a second after the window appeared,
# its server killed DELAY seconds later.
closing_run() {
  local dir=$1 delay=$2 server game code
  start_or_say "$dir" --fullscreen --record "$dir/rec" || return
  sleep 1
  kill -TERM "$game"
  sleep "$delay"
  kill "$server"
  wait "$game"
  code=$?
  wait "$server" 2>/dev/null
  if [ "$code" -ne 0 ] && [ "$code" -ne 6 ]; then
    echo "closing, server gone ${delay} s after the end was asked: exit code $code: $(head -c 300 "$dir/err")"
  elif grep -qE "ERROR: |runtime error" "$dir/err"; then
    echo "closing, after ${delay} s, standard error: $(head -c 300 "$dir/err")"
  elif ! tail -n1 "$dir/rec" | grep -q "^end $code "; then
    echo "closing, after ${delay} s, the recording ends: $(tail -n1 "$dir/rec")"
  fi
}

passed=0 failed=0
for ((batch = 0; batch < runs; batch += 4)); do
  for ((i = batch; i < batch + 4 && i < runs; i++)); do
    # 0.1 s to 3.1 s after the window appeared: the title, the options, the menu.
    one_run "$work/$i" "$(awk -v i="$i" 'BEGIN { printf "%.2f", 0.1 + (i * 7 % 20) * 0.15 }')" \
      >"$work/$i.result" &
  done
  wait
  for ((i = batch; i < batch + 4 && i < runs; i++)); do
    if [ -s "$work/$i.result" ]; then
      echo "display loss: FAILED, run $i: $(cat "$work/$i.result")"
      failed=$((failed + 1))
    else
      passed=$((passed + 1))
    fi
  done
done
for i in 0 1 2 3; do
  closing_run "$work/closing$i" "$(awk -v i="$i" 'BEGIN { printf "%.2f", 0.05 + i * 0.05 }')" >"$work/closing$i.result" &
done
wait
for i in 0 1 2 3; do
  if [ -s "$work/closing$i.result" ]; then
    echo "display loss: FAILED, $(cat "$work/closing$i.result")"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
done
echo "display loss: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
