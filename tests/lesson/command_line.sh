#!/usr/bin/env bash
# zottel --lesson as a teacher uses it: a lesson with mistakes is refused
# with FILE:LINE before any window opens, and so is an output onto it; a good
# one shapes spiel 1's tasks, and a session recorded with it replays only
# with the same lesson.
#   command_line.sh ZOTTEL LESSONS_DIR
set -euo pipefail
zottel=$1 lessons=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "lesson command line: FAILED, $*" >&2; exit 1; }

# No display at all: a refusal must come before the window would open.
printf 'name Klasse 2b\nspiel 1\noperations + %%\nspiel 4\nnumerators 4 to 9\ndenominators 2 4\nproper\n' >"$work/bad.txt"
set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$zottel" --lesson "$work/bad.txt" 2>"$work/err"
code=$?
set -e
[ "$code" -eq 2 ] || fail "exit code $code for the bad lesson, expected 2"
grep -q "bad.txt:3: \"%\" is no operation" "$work/err" || fail "line 3 not named: $(cat "$work/err")"
grep -q "bad.txt:4: spiel 4: no fraction" "$work/err" || fail "line 4 not named: $(cat "$work/err")"
grep -q "refused; the game did not start" "$work/err" || fail "no refusal line"

# Spiel 7's tasks from two places at once.
for i in 1 2 3 4 5 6 7 8 9; do echo "$i + [1] = $((i + 1))"; done >"$work/tasks.txt"
{ printf 'name n\nspiel 7\n'; cat "$work/tasks.txt"; } >"$work/spiel7.txt"
set +e
"$zottel" --headless --lesson "$work/spiel7.txt" --tasks "$work/tasks.txt" 2>"$work/err"
code=$?
set -e
[ "$code" -eq 2 ] || fail "exit code $code for --tasks with a lesson's spiel 7"
grep -q "both give spiel 7's tasks" "$work/err" || fail "no reason: $(cat "$work/err")"

# An output named as the lesson or the task file: refused, both files kept.
cp "$lessons/plus-bis-10.txt" "$work/keep.txt"
for input in --lesson --tasks; do
  file=$work/keep.txt
  [ "$input" = --tasks ] && file=$work/tasks.txt
  before=$(cksum <"$file")
  set +e
  "$zottel" --headless "$input" "$file" --trace "$file" 2>"$work/err" >/dev/null
  code=$?
  set -e
  [ "$code" -eq 2 ] || fail "--trace onto $input gave $code, expected 2"
  grep -q "is the same file as $input" "$work/err" || fail "no reason: $(cat "$work/err")"
  [ "$(cksum <"$file")" = "$before" ] || fail "the $input file was changed"
done

# Spiel 1 with the times tables: the first task differs from the built-in one.
cat >"$work/spiel1.script" <<'SCRIPT'
ticks 150
wait
click 60 184
wait
click 89 43
wait
ticks 1
shot task
type 5
wait
ticks 1
type 12
wait
ticks 30
SCRIPT
mkdir "$work/lesson" "$work/built-in"
"$zottel" --headless --lesson "$lessons/einmaleins-2-5-10.txt" --script "$work/spiel1.script" \
  --shots "$work/lesson" --record "$work/run.zrec" --trace "$work/trace" >/dev/null
"$zottel" --headless --script "$work/spiel1.script" --shots "$work/built-in" >/dev/null
grep -q "resource LESSON.DAT" "$work/trace" || fail "spiel 1 did not read LESSON.DAT"
! cmp -s "$work/lesson/task.png" "$work/built-in/task.png" || fail "the board shows the built-in task"

# The recording replays with the lesson, to the same trace, and not without.
"$zottel" --headless --lesson "$lessons/einmaleins-2-5-10.txt" --replay "$work/run.zrec" \
  --trace "$work/replayed" >/dev/null
cmp -s "$work/trace" "$work/replayed" || fail "the replay went another way"
set +e
"$zottel" --headless --replay "$work/run.zrec" 2>"$work/err" >/dev/null
code=$?
set -e
[ "$code" -eq 2 ] || fail "a replay without the lesson gave $code, expected 2"
grep -q "made on other data" "$work/err" || fail "no reason for the refused replay: $(cat "$work/err")"
echo "lesson command line: 1 passed, 0 failed"
