#!/usr/bin/env bash
# What music costs, before and after, side by side in one run.
#
#   scripts/measure-cpu.sh [BEFORE_COMMIT]     (default ae5f374)
#
# Builds BEFORE_COMMIT in a detached worktree outside the repo
# (BEFORE_DIR, default /tmp/zottel-before-COMMIT, kept for later runs) and
# this tree's release build, then measures both:
#  1. bench/music_bench for every song: the stream's CPU per second of audio,
#     paced as a sound device pulls it (the first 20 s of the song, and 10 s
#     once 100 s have been played), in one go, and the most heap in use;
#  2. the desktop program in a real window under Xvfb with SDL's dummy sound
#     device, waiting on the options screen with its song, on the options
#     screen with music off, and in the menu with its song: the whole
#     process's CPU (/proc/PID/stat) over MEASURE_SECONDS (default 20) after
#     SETTLE_SECONDS (default 25). All runs go at once, in one X server.
# MEASURE_ONLY=bench or MEASURE_ONLY=desktop runs one part alone.
# Needs xvfb-run and the build tools (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
before_commit=${1:-ae5f374}
settle=${SETTLE_SECONDS:-25}
measure=${MEASURE_SECONDS:-20}
before=${BEFORE_DIR:-/tmp/zottel-before-$before_commit}
after=$PWD

if [ ! -d "$before" ]; then
  git worktree add --detach "$before" "$before_commit" >/dev/null
fi
if [ "$(git -C "$before" rev-parse HEAD)" != "$(git rev-parse "$before_commit^{commit}")" ]; then
  echo "measure: $before does not hold $before_commit" >&2
  exit 2
fi
for tree in "$before" "$after"; do
  (cd "$tree" && cmake --preset release >/dev/null && cmake --build --preset release >/dev/null)
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bench() {  # TREE OUT
  g++ -std=c++20 -O2 -I"$1/src" bench/music_bench.cpp "$1/build/release/src/libzottel_platform.a" \
    $(pkg-config --cflags --libs adplug) -o "$2"
}
bench "$before" "$work/bench-before"
bench "$after" "$work/bench-after"

only=${MEASURE_ONLY:-}
if [ "$only" != desktop ]; then
echo "== music_bench (CPU per second of audio; heap above the empty stream)"
for song in "$after"/build/release/data/Zottel*.CMF; do
  for which in before after; do
    "$work/bench-$which" "$song" >"$work/$which-$(basename "$song").txt" &
  done
done
wait
for song in "$after"/build/release/data/Zottel*.CMF; do
  for which in before after; do
    printf '%-6s %s\n' "$which" "$(cat "$work/$which-$(basename "$song").txt")"
  done
done

fi
[ "$only" = bench ] && exit 0

printf 'wait\nticks 1\nclick 80 148\n' >"$work/off.script"
printf 'wait\nticks 1\nclick 60 184\n' >"$work/menu.script"
printf '# nothing: the options screen waits with its song\n' >"$work/on.script"

cat >"$work/desktop.sh" <<INNER
#!/usr/bin/env bash
set -euo pipefail
hz=\$(getconf CLK_TCK)
cpu() { awk '{print \$14 + \$15}' "/proc/\$1/stat"; }
declare -A pids
for which in before after; do
  tree=\$([ "\$which" = before ] && echo "$before" || echo "$after")
  for scene in on off menu; do
    SDL_AUDIODRIVER=dummy "\$tree/build/release/zottel" --script "$work/\$scene.script" \
      >/dev/null 2>&1 &
    pids[\$which-\$scene]=\$!
  done
done
sleep $settle
declare -A start
for key in "\${!pids[@]}"; do start[\$key]=\$(cpu "\${pids[\$key]}"); done
sleep $measure
for which in before after; do
  for scene in on off menu; do
    key=\$which-\$scene
    case \$scene in
      on) label="options screen, song playing" ;;
      off) label="options screen, music off" ;;
      menu) label="menu, song playing" ;;
    esac
    awk -v t=\$((\$(cpu "\${pids[\$key]}") - start[\$key])) -v hz="\$hz" -v s=$measure \
      -v which="\$which" -v label="\$label" \
      'BEGIN { printf "%-6s %-28s %5.2f %% of one core\\n", which, label, t * 100 / hz / s }'
  done
done
for pid in "\${pids[@]}"; do kill -TERM "\$pid"; done
wait
INNER
chmod +x "$work/desktop.sh"
echo "== desktop, waiting (SDL dummy sound device, ${measure} s after ${settle} s)"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/desktop.sh"
