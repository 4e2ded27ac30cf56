#!/usr/bin/env bash
# zottel --tasks and zar lines as a teacher uses them: a file with a mistake
# on line 3 is refused before any window opens, a good one becomes LINES.TXT
# and plays in spiel 7.
#   command_line.sh ZOTTEL ZAR
set -euo pipefail
zottel=$1 zar=$2
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "tasks command line: FAILED, $*" >&2; exit 1; }

# No display at all: a refusal must come before the window would open.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$zottel" --tasks "$here/mistake-on-line-3.txt" 2>"$work/err"
code=$?
set -e
[ "$code" -eq 2 ] || fail "exit code $code for the bad file, expected 2"
grep -q "mistake-on-line-3.txt:3: no digit is marked" "$work/err" || fail "line 3 not named: $(cat "$work/err")"
grep -q "refused; the game did not start" "$work/err" || fail "no refusal line"
! "$zar" lines "$here/mistake-on-line-3.txt" "$work/LINES.TXT" 2>/dev/null || fail "zar wrote a bad file"
[ ! -e "$work/LINES.TXT" ] || fail "zar left a file behind"

"$zar" lines "$here/teacher.txt" "$work/LINES.TXT"
[ "$(stat -c %s "$work/LINES.TXT")" -eq 342 ] || fail "LINES.TXT is not 342 bytes"
head -c 19 "$work/LINES.TXT" | grep -q "^    3 \* ? = 12" || fail "first record: $(head -c 19 "$work/LINES.TXT")"

# Spiel 7 on the teacher's tasks: its board differs from the one the same
# run shows with the built-in tasks.
cat >"$work/spiel7.script" <<'SCRIPT'
ticks 150
wait
click 60 184
wait
click 80 160
ticks 80
wait
shot spiel7
SCRIPT
mkdir "$work/teacher" "$work/built-in"
"$zottel" --headless --tasks "$here/teacher.txt" --script "$work/spiel7.script" \
  --shots "$work/teacher" --trace "$work/trace" >/dev/null
"$zottel" --headless --script "$work/spiel7.script" --shots "$work/built-in" >/dev/null
grep -q "resource LINES.TXT" "$work/trace" || fail "spiel 7 did not read LINES.TXT"
[ -s "$work/teacher/spiel7.png" ] || fail "no screenshot"
! cmp -s "$work/teacher/spiel7.png" "$work/built-in/spiel7.png" || fail "the board shows the built-in task"
echo "tasks command line: 1 passed, 0 failed"
