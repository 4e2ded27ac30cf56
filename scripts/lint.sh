#!/usr/bin/env bash
# The format and tidy checks (part of scripts/test.sh, runnable alone):
#   - every C++ file in src/, tools/, tests/, bench/ and fuzz/ is formatted as
#     .clang-format says (clang-format -i FILE mends one);
#   - clang-tidy (.clang-tidy, tools/.clang-tidy) finds nothing in src/ and
#     tools/. It reads the compile database of the clang build, configured
#     here when missing. A few CPU minutes for the whole tree, spread over
#     every core;
#   - commit subjects are at most 72 characters long;
#   - the lists written twice agree (scripts/check-lists.sh: fuzz targets,
#     trace events, exit codes).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

mapfile -t sources < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' \
  'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  count_checks format 0 1 "run clang-format -i on the files above" || exit 1
fi
echo "format: ${#sources[@]} files formatted"

# Configured each time, so that the compile database knows every new file.
cmake --preset clang >/dev/null
if ! run-clang-tidy -quiet -p build/clang -j "$(nproc)" "$PWD/(src|tools)/" >build/clang/tidy.log 2>&1; then
  grep -E 'error:|warning:' -A3 build/clang/tidy.log || tail -40 build/clang/tidy.log
  count_checks tidy 0 1 "full output: build/clang/tidy.log" || exit 1
fi
# Commit subjects stay readable in a one-line log: at most 72 characters for
# every commit after the one named here (older history is as it was).
subjects_from=34f1d5b
# Landed before this check saw them; history is not rewritten for a subject.
subjects_known_long='^(a524e71|e35a750)'
if git cat-file -e "$subjects_from^{commit}" 2>/dev/null; then
  long=$(git log --format='%h %s' "$subjects_from..HEAD" | awk '{ s = $0; sub(/^[^ ]+ /, "", s) } length(s) > 72' |
    { grep -Ev "$subjects_known_long" || true; })
  if [ -n "$long" ]; then
    echo "$long"
    count_checks subjects 0 1 "commit subjects above are longer than 72 characters" || exit 1
  fi
else
  echo "subjects: not checked, the history before HEAD is not in this clone"
fi
scripts/check-lists.sh
count_checks lint 4 0
