#!/usr/bin/env bash
# Lists that are written twice and drift apart (part of scripts/lint.sh):
#   - the fuzz targets: every fuzz/NAME_fuzz.cpp has its row in
#     fuzz/CMakeLists.txt, and every row there its file;
#   - the trace's events: every event the code traces (Trace("WORD ...")) is
#     in docs/trace.md's table, and every event of the table is in the code;
#   - the exit codes: docs/script.md's table is the one list; the manual
#     page names the same codes, and every exit code the code throws or
#     names (ProgramEnd{N}, kSomethingExit = N) is in it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

passed=0 failed=0
same() {  # NAME, WHAT_A, A, WHAT_B, B: the two sorted word lists agree
  local only_a only_b
  only_a=$(comm -23 <(tr ' ' '\n' <<<"$3" | sort -u) <(tr ' ' '\n' <<<"$5" | sort -u) | xargs)
  only_b=$(comm -13 <(tr ' ' '\n' <<<"$3" | sort -u) <(tr ' ' '\n' <<<"$5" | sort -u) | xargs)
  if [ -z "$only_a" ] && [ -z "$only_b" ]; then
    passed=$((passed + 1))
    return
  fi
  failed=$((failed + 1))
  [ -z "$only_a" ] || echo "$1: in $2 only: $only_a"
  [ -z "$only_b" ] || echo "$1: in $4 only: $only_b"
}

fuzz_files=$(cd fuzz && ls ./*_fuzz.cpp | sed -e 's|^\./||' -e 's/_fuzz\.cpp$//' | xargs)
fuzz_rows=$(sed -n '/^set(fuzz_links$/,/)/p' fuzz/CMakeLists.txt | awk 'NR > 1 { print $1 }' |
  tr -d ')' | xargs)
same "fuzz targets" "fuzz/*_fuzz.cpp" "$fuzz_files" "fuzz/CMakeLists.txt" "$fuzz_rows"

traced=$(grep -rhoE '\bTrace\("[a-z]+' src | sed 's/.*"//' | sort -u | xargs)
# Events whose line is put together first: its first word as a literal.
built=$(grep -rhoE '"(dac|music) ' src/platform | tr -d '" ' | sort -u | xargs)
documented=$(grep -E '^\| `' docs/trace.md | awk -F'|' '{ print $2 }' | grep -oE '`[a-z]+' | tr -d '`' |
  sort -u | xargs)
same "trace events" "the code" "$traced $built" "docs/trace.md" "$documented"

table=$(grep -oE '^\| [0-9]+ \|' docs/script.md | tr -dc '0-9\n' | xargs)
manual=$(awk '/^\.SH EXIT STATUS/ { on = 1; next } /^\.SH/ { on = 0 } on && /^\.B [0-9]+$/ { print $2 }' \
  packaging/zottel.6.in | xargs)
same "exit codes" "docs/script.md" "$table" "the manual page" "$manual"
thrown=$(grep -rhoE 'ProgramEnd\{[0-9]+\}|constexpr int k[A-Za-z]*Exit = [0-9]+' src | grep -oE '[0-9]+' |
  sort -u | xargs)
missing=$(comm -23 <(tr ' ' '\n' <<<"$thrown" | sort -u) <(tr ' ' '\n' <<<"$table" | sort -u) | xargs)
if [ -z "$missing" ]; then passed=$((passed + 1)); else
  failed=$((failed + 1))
  echo "exit codes: the code ends runs with $missing, which docs/script.md does not list"
fi

count_checks lists "$passed" "$failed"
