#!/usr/bin/env bash
# scripts/check-layering.sh passes src/ as it is and, in one pass over a copy
# of src/ with every case below put in, names each of them.
# Usage: check-layering-test.sh REPO_DIR
set -uo pipefail
repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file that gets the include | header it includes
cases=(
  "graphics/fade.cpp|games/kit.h"                 # a constant from a higher module
  "archive/archive.cpp|graphics/graphics.h"       # the shared records, types only
  "devices/runtime/runtime.cpp|archive/archive.h" # runtime sits below the archive
  "graphics/font.cpp|devices/pointer.h"
  "games/kit.cpp|shell/stages.h"
  "devices/music.cpp|platform/host.h"             # past the platform's one header
  "platform/video.cpp|platform/sdl/window.h"      # the machine names a host
  "platform/video.cpp|graphics/graphics.h"
  "platform/headless/headless_host.cpp|platform/sdl/window.h"
  "platform/sdl/window.cpp|platform/machine_internal.h"
  "platform/sdl/window.cpp|archive/archive.h"
  "shell/menu.cpp|platform/headless/headless_host.h"
  "games/game7.cpp|tasks/tasks.h"                 # the runner's side
  "tasks/tasks.cpp|platform/platform.h"
  "output/output_file.cpp|platform/platform.h"    # how files are written: below all
  "shell/menu.cpp|runner/runner.h"                # the runner is at the top
  "main.cpp|shell/main_sequence.h"                # main goes through the runner
  "zar/format.cpp|archive/archive.h"              # the layout knows no reader
  "base/bytes.h|zar/format.h"                     # the lowest layer includes nothing
)
# file | line: host access above the platform
raw=(
  "graphics/fade.cpp|#include <chrono>"
  "games/kit.cpp|#include <SDL2/SDL.h>"
  "platform/video.cpp|#include <SDL2/SDL.h>"
  "archive/archive.cpp|static int Roll() { return rand(); }"
)

failed=0
"$repo/scripts/check-layering.sh" "$repo/src" >/dev/null || { echo "FAIL: the tree as it is"; failed=1; }

cp -r "$repo/src" "$work/src"
expected=()
for c in "${cases[@]}"; do
  printf '#include "%s"\n' "${c#*|}" >>"$work/src/${c%%|*}"
  expected+=("${c%%|*}|#include \"${c#*|}\"")
done
for c in "${raw[@]}"; do
  printf '%s\n' "${c#*|}" >>"$work/src/${c%%|*}"
  expected+=("$c")
done
if out=$("$repo/scripts/check-layering.sh" "$work/src"); then
  echo "FAIL: the copy with every case in it passed"
  failed=$((failed + 1))
fi
# Each case is named on a line that starts with its file and holds its text.
for e in "${expected[@]}"; do
  awk -v file="${e%%|*}:" -v text="${e#*|}" \
    'index($0, file) == 1 && index($0, text) { found = 1 } END { exit !found }' <<<"$out" ||
    { echo "FAIL: ${e%%|*} with ${e#*|} is not refused"; failed=$((failed + 1)); }
done
total=$((1 + ${#expected[@]}))
echo "check-layering: $((total - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
