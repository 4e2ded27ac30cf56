#!/usr/bin/env bash
# scripts/check-layering.sh refuses each include against the order below,
# one at a time in a copy of src/, and passes the copy untouched.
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
check() {  # expected-status description
  rm -rf "$work/src" && cp -r "$repo/src" "$work/src"
  [ -n "$3" ] && printf '%s\n' "$3" >>"$work/src/$4"
  if "$repo/scripts/check-layering.sh" "$work/src" >/dev/null; then status=0; else status=1; fi
  if [ "$status" != "$1" ]; then
    echo "FAIL: $2 (check-layering exit $status)"
    failed=$((failed + 1))
  fi
}

check 0 "the tree as it is" "" ""
for c in "${cases[@]}"; do
  check 1 "${c%%|*} includes ${c#*|}" "#include \"${c#*|}\"" "${c%%|*}"
done
for c in "${raw[@]}"; do
  check 1 "${c%%|*}: ${c#*|}" "${c#*|}" "${c%%|*}"
done
total=$((1 + ${#cases[@]} + ${#raw[@]}))
echo "check-layering: $((total - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
