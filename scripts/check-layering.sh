#!/usr/bin/env bash
# Checks from the includes that the modules depend one way only:
#
#   runner -> shell -> games -> devices -> graphics -> archive -> runtime
#          -> platform -> host -> output -> zar -> base
#
#   runner    src/runner/: the command line, the data, the host put together
#   shell     src/shell/
#   games     src/games/
#   devices   src/devices/ (but devices/runtime/)
#   graphics  src/graphics/
#   archive   src/archive/
#   runtime   src/devices/runtime/ (a folder of devices, but below the archive,
#             which needs its stop and its heap)
#   platform  src/platform/ and src/platform/audio/: the stand-in machine
#   host      every other folder of src/platform/ (sdl/, headless/, ...)
#   output    src/output/: how every file is written (the machine, the hosts,
#             the runner and the tools write through it)
#   zar       src/zar/: the archive's layout, pure (the game's reader, the
#             runner, the archive tool)
#   base      src/base/: little-endian fields; includes nothing, anything may
#             include it
#
# Beside the order stand the runner's own parsers (src/tasks/, a teacher's
# task file and lessons): each includes no other module and is included by
# the runner only, so the program never sees them. src/main.cpp includes the
# runner only.
#
# 1. A file of a module in the order includes only its own module and modules
#    to its right, whatever the header holds (types and constants too).
# 2. Above the platform, the one header of the platform included is
#    platform/platform.h; nothing there includes a system header that reaches
#    the host (SDL, clocks, threads, files, randomness) or calls one of the C
#    library's host functions (rand, fopen, exit, getenv, ...).
# 3. The machine calls its host only through the interface in platform/host.h:
#    it never includes a host's folder. A host includes nothing above the
#    platform, no other host, and not the machine's own state
#    (platform/machine_internal.h); it sees the machine's host-facing headers
#    (host.h, platform.h, audio/audio.h, script.h), as a device driver sees
#    the bus it serves. Only the runner, which puts a host and the program
#    together, includes a host.
# 4. SDL is included in src/platform/sdl/ only.
#
# Usage: check-layering.sh [SRC_DIR]   (default: the repository's src/)
set -uo pipefail
src=${1:-"$(dirname "$0")/../src"}
cd "$src" || exit 2

declare -A rank=([runner]=0 [shell]=1 [games]=2 [devices]=3 [graphics]=4 [archive]=5
                 [runtime]=6 [platform]=7 [host]=8 [output]=9 [zar]=10
                 [base]=11)

# Sets `module` to the module of a path relative to src/ (a file or a header).
module_of() {
  case "$1" in
    shell/*) module=shell ;;
    games/*) module=games ;;
    devices/runtime/*) module=runtime ;;
    devices/*) module=devices ;;
    graphics/*) module=graphics ;;
    archive/*) module=archive ;;
    platform/audio/*) module=platform ;;
    platform/*/*) module=host ;;
    platform/*) module=platform ;;
    output/*) module=output ;;
    zar/*) module=zar ;;
    base/*) module=base ;;
    runner/*) module=runner ;;
    tasks/*|results/*) module=parser ;;
    *) module="" ;;
  esac
}

# The folder of a host: platform/sdl for platform/sdl/window.h.
host_of() {
  local rest=${1#platform/}
  echo "platform/${rest%%/*}"
}

failures=()
fail() { failures+=("$1"); }

host_pattern='#include *[<"](SDL|chrono|random|thread|fstream|cstdio|stdio\.h|ctime|time\.h)|\b(rand|srand|fopen|exit|abort|system|getenv)\('

while IFS= read -r file; do
  file=${file#./}
  if [ "$file" = main.cpp ]; then
    while IFS= read -r hit; do
      fail "main.cpp:$hit: main includes the runner only"
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' main.cpp | grep -v '"runner/')
    continue
  fi
  module_of "$file"
  from=$module
  [ -n "$from" ] || { fail "$file: in no module"; continue; }
  from_rank=${rank[$from]:-}
  from_dir=${file%/*}
  while IFS=: read -r line header; do
    # A header named relative to the including file counts by where it is.
    [ -f "$from_dir/$header" ] && [ ! -f "$header" ] && header=$(realpath -m --relative-to=. "$from_dir/$header")
    module_of "$header"
    to=$module
    [ -n "$to" ] || continue
    to_rank=${rank[$to]:-}
    where="$file:$line: #include \"$header\""
    if [ "$to" = base ] && [ "$from" != base ]; then
      :  # the lowest layer
    elif [ "$from" = parser ] || [ "$to" = parser ]; then
      [ "${header%%/*}" = "${file%%/*}" ] || [ "$from" = runner ] ||
        fail "$where: the runner's parsers include no module and only the runner includes them"
    elif [ "$from" = runner ]; then
      :  # the runner puts everything together
    elif [ "$from" = host ]; then
      if [ "$to_rank" -lt "${rank[platform]}" ]; then
        fail "$where: a host includes $to"
      elif [ "$to" = host ] && [ "$(host_of "$header")" != "$(host_of "$file")" ]; then
        fail "$where: one host includes another"
      elif [ "$header" = platform/machine_internal.h ]; then
        fail "$where: a host includes the machine's own state"
      fi
    elif [ "$to_rank" -lt "$from_rank" ]; then
      fail "$where: $from includes $to, which is above it"
    elif [ "$to" = host ]; then
      fail "$where: $from includes a host"
    elif [ "$from_rank" -lt "${rank[platform]}" ] && [ "$to" = platform ] &&
         [ "$header" != platform/platform.h ]; then
      fail "$where: above the platform only platform/platform.h is included"
    fi
  done < <(grep -noE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$file" |
           sed -E 's/^([0-9]+):.*"([^"]+)"/\1:\2/')
  if [ "$from" != parser ] && [ "$from" != runner ] && [ "$from_rank" -lt "${rank[platform]}" ]; then
    while IFS= read -r hit; do
      fail "$file:$hit: host access above the platform"
    done < <(grep -nE "$host_pattern" "$file")
  fi
  if [[ "$file" != platform/sdl/* ]]; then
    while IFS= read -r hit; do
      fail "$file:$hit: SDL outside platform/sdl/"
    done < <(grep -nE '#include *[<"]SDL' "$file")
  fi
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [ ${#failures[@]} -gt 0 ]; then
  printf '%s\n' "${failures[@]}"
  echo "layering: 0 passed, 1 failed (${#failures[@]} includes against the order)"
  exit 1
fi
echo "layering: 1 passed, 0 failed"
