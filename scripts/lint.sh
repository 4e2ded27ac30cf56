#!/usr/bin/env bash
# The format and tidy checks (part of scripts/test.sh, runnable alone):
#   - every C++ file in src/, tools/, tests/, bench/ and fuzz/ is formatted as
#     .clang-format says (clang-format -i FILE mends one);
#   - clang-tidy (.clang-tidy, tools/.clang-tidy) finds nothing in src/ and
#     tools/. It reads the compile database of the clang build, configured
#     here when missing. A few CPU minutes for the whole tree, spread over
#     every core.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' \
  'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "format: 0 passed, 1 failed (run clang-format -i on the files above)"
  exit 1
fi
echo "format: ${#sources[@]} files formatted"

[ -f build/clang/compile_commands.json ] || cmake --preset clang >/dev/null
if ! run-clang-tidy -quiet -p build/clang -j "$(nproc)" "$PWD/(src|tools)/" >build/clang/tidy.log 2>&1; then
  grep -E 'error:|warning:' -A3 build/clang/tidy.log || tail -40 build/clang/tidy.log
  echo "tidy: 0 passed, 1 failed (full output: build/clang/tidy.log)"
  exit 1
fi
echo "lint: 2 passed, 0 failed"
