#!/usr/bin/env bash
# Recording and replay from the command line: a headless run recorded and
# replayed gives the same trace and screenshots; bad recordings are refused
# with one line before any window opens; every demo in demos/ replays to the
# trace it was recorded with (scripts/record-demos.sh makes them anew).
#
#   scripts/check-recordings.sh ZOTTEL [DEMOS_DIR]
set -uo pipefail
. "$(dirname "$0")/lib.sh"
zottel=$(realpath "$1")
demos=$(realpath "${2:-$(dirname "$0")/../demos}")
script=$(realpath "$(dirname "$0")/../tests/desktop/smoke.script")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failed=0
passed=0
check() {  # NAME, then the command that must succeed
  local name=$1
  shift
  if "$@"; then passed=$((passed + 1)); else echo "FAILED: $name"; failed=$((failed + 1)); fi
}

# ---- A headless run, recorded and replayed ---------------------------------------
mkdir -p shots-a shots-b
"$zottel" --headless --script "$script" --shots shots-a --trace a.trace --record a.zrec >/dev/null
"$zottel" --headless --replay a.zrec --shots shots-b --trace b.trace >/dev/null
check "replay gives the recorded trace" cmp -s a.trace b.trace
check "replay gives the recorded screenshot" cmp -s shots-a/menu.png shots-b/menu.png
check "the trace has its shot" grep -q ' shot menu$' b.trace

# ---- Bad recordings: one line, exit 2, and no window -----------------------------
# Without a display the window could not open: the message must be the
# recording's, so it was given before.
head -c 150 a.zrec >truncated.zrec
sed 's/c60,184/c61,184/' a.zrec >damaged.zrec
printf 'hello\n' >other.zrec
expect_refusal() {  # FILE, words of the expected message, [more options]
  local file=$1 words=$2
  shift 2
  local out code
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$zottel" --replay "$file" "$@" 2>&1)
  code=$?
  [ "$code" -eq 2 ] && [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] && [[ "$out" == *"$words"* ]] ||
    { echo "  $file: exit $code: $out"; return 1; }
}
check "truncated" expect_refusal truncated.zrec "truncated"
check "damaged" expect_refusal damaged.zrec "damaged"
check "not a recording" expect_refusal other.zrec "not a recording"
mkfifo pipe.zrec
check "missing" expect_refusal missing.zrec "cannot be read (no such file)"
check "a folder" expect_refusal ./shots-a "cannot be read (a folder, not a file)"
check "a named pipe" expect_refusal pipe.zrec "cannot be read (not a file: a named pipe or a device)"
sed 's/$/\r/' a.zrec >crlf.zrec  # as a mail program may hand it on
check "CRLF line ends" "$zottel" --headless --replay crlf.zrec --trace crlf.trace
check "CRLF replays the same" cmp -s a.trace crlf.trace
check "other data" expect_refusal a.zrec "made on other data (the archive or the songs differ, or the run was made with another --tasks or --lesson file, or without one)" --data "$work"
check "with a script" expect_refusal a.zrec "cannot go with --script" --script "$script"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$zottel" --record "$work/no/such/folder/x.zrec" 2>&1)
code=$?
check "unwritable recording" test $code -eq 2 -a "$out" = "zottel: --record $work/no/such/folder/x.zrec: cannot be written (No such file or directory)"

# ---- Demos ------------------------------------------------------------------------
for recording in "$demos"/*.zrec; do
  [ -e "$recording" ] || continue
  name=$(basename "$recording" .zrec)
  "$zottel" --headless --replay "$recording" --any-data --trace "$name.trace" >/dev/null 2>"$name.err"
  code=$?
  if [ $code -ne 0 ]; then
    echo "FAILED: demo $name: exit $code: $(cat "$name.err")"
    failed=$((failed + 1))
  elif ! cmp -s "$name.trace" "${recording%.zrec}.trace"; then
    echo "FAILED: demo $name: the replay's trace differs from the recorded one (first lines):"
    diff "${recording%.zrec}.trace" "$name.trace" | head -n 6
    echo "  If the program changed on purpose: scripts/record-demos.sh"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
done

count_checks recordings "$passed" "$failed"
