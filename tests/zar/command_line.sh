#!/usr/bin/env bash
# zar's outputs as a careless user names them: an output that is one of the
# inputs is refused (exit 2), a write that fails is an error (exit 1), and
# either way every existing file stays as it was.
#   command_line.sh ZAR TEACHER_TASKS
set -uo pipefail
zar=$1 tasks=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cp "$tasks" tasks.txt
mkdir res && printf 'abc' >res/A.SPR && printf 'xy' >res/B.SPR
"$zar" pack keep.zar res/A.SPR || exit 1
printf 'q' >C.ZAR && "$zar" pack res/C.ZAR C.ZAR || exit 1  # holds an entry C.ZAR
ln -s tasks.txt link.txt
[ -w /dev/full ] && full=/dev/full || full=

# expected exit | what the message says | command
cases=(
  "2|output tasks.txt is the same file as input tasks.txt|lines tasks.txt tasks.txt"
  "2|output link.txt is the same file as input tasks.txt|lines tasks.txt link.txt"
  "2|output res/A.SPR is the same file as input res/A.SPR|pack res/A.SPR res"
  "2|output keep.zar is the same file as input keep.zar|pack keep.zar keep.zar res/B.SPR"
  "2|output res/C.ZAR is the same file as input res/C.ZAR|extract res/C.ZAR res"
  "1|missing/LINES.TXT: cannot be written (No such file or directory)|lines tasks.txt missing/LINES.TXT"
  "1|res: is a folder|lines tasks.txt res"
)
[ -n "$full" ] && cases+=(
  "1|/dev/full: cannot be written (No space left on device)|lines tasks.txt /dev/full"
  "1|/dev/full: cannot be written (No space left on device)|pack /dev/full res"
)

before=$(find . -type f -exec sha1sum {} + | sort)
passed=0 failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r want message command <<<"$c"
  # shellcheck disable=SC2086  # the command's words
  "$zar" $command 2>err
  code=$?
  if [ "$code" != "$want" ] || ! grep -qF "zar: $message" err; then
    echo "FAIL: zar $command: exit $code, $(cat err)"
    failed=$((failed + 1))
  elif [ "$(find . -type f ! -name err -exec sha1sum {} + | sort)" != "$before" ]; then
    echo "FAIL: zar $command changed or left a file"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
done
echo "zar command line: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
