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
#  2. the desktop program in a real window under Xvfb, playing through a
#     private PulseAudio server (DESKTOP_AUDIO, see below), waiting on the
#     options screen and in game 1, each with its song and with music off:
#     the whole process's CPU (/proc/PID/stat) over MEASURE_SECONDS (default
#     20) after SETTLE_SECONDS (default 45, when the songs' recordings are
#     made), RUNS times (default 3; min, median and max). The programs of a
#     run go at once, in one X server.
# MEASURE_ONLY=bench or MEASURE_ONLY=desktop runs one part alone.
# Needs xvfb-run, pulseaudio (or pipewire, pipewire-bin and wireplumber) and
# the build tools (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
before_commit=${1:-ae5f374}
settle=${SETTLE_SECONDS:-45}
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

# The bench as it was before songs were checked once (d70d243) builds
# against trees older than that; this tree's bench against this tree.
bench_source() {  # TREE
  if git -C "$1" merge-base --is-ancestor d70d243 HEAD 2>/dev/null; then
    cat bench/music_bench.cpp
  else
    git show d70d243~1:bench/music_bench.cpp
  fi
}
bench() {  # TREE OUT
  bench_source "$1" >"$2.cpp"
  local libs=("$1/build/release/src/libzottel_platform.a")
  [ -f "$1/build/release/src/libzottel_output.a" ] && libs+=("$1/build/release/src/libzottel_output.a")
  g++ -std=c++20 -O2 -I"$1/src" "$2.cpp" "${libs[@]}" $(pkg-config --cflags --libs adplug libpng) -o "$2"
}

only=${MEASURE_ONLY:-}
if [ "$only" != desktop ]; then
bench "$before" "$work/bench-before"
bench "$after" "$work/bench-after"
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


# The scenes: the options screen with its song and with music off (the sign
# clicked; its song fades out in 4 s), and game 1 waiting for the first
# answer, with its song and without.
printf 'wait\nticks 1\n' >"$work/on.script"
printf 'wait\nticks 1\nclick 60 147\n' >"$work/off.script"
printf 'wait\nticks 1\nclick 70 184\nwait\nticks 1\nclick 95 45\n' >"$work/game-on.script"
printf 'wait\nticks 1\nclick 60 147\nwait\nticks 80\nclick 70 184\nwait\nticks 1\nclick 95 45\n' \
  >"$work/game-off.script"

# A sound server as a desktop has one, whose only output is a null sink (it
# takes samples at a sound card's pace): Debian's pulseaudio, private to this
# run. DESKTOP_AUDIO=pipewire measures through a private PipeWire instead (as
# Debian's desktops now run), DESKTOP_AUDIO=dummy SDL's dummy device. (ALSA's null
# device is no measure: it takes samples as fast as they come.)
audio=${DESKTOP_AUDIO:-pulseaudio}
runs=${RUNS:-3}
case $audio in
  pulseaudio)
    command -v pulseaudio >/dev/null || { echo "measure: needs pulseaudio (apt-get install pulseaudio)" >&2; exit 2; }
    . scripts/sound-server.sh
    start_sound_server "$work/pulse"
    trap 'stop_sound_server; rm -rf "$work"' EXIT
    sound_env="PULSE_SERVER=$PULSE_SERVER SDL_AUDIODRIVER=pulseaudio"
    backend="SDL's PulseAudio backend, private pulseaudio $(pulseaudio --version | awk '{print $2}') with a null sink"
    ;;
  pipewire)
    command -v wireplumber >/dev/null ||
      { echo "measure: needs pipewire and wireplumber (apt-get install pipewire pipewire-bin wireplumber)" >&2; exit 2; }
    . scripts/sound-server.sh
    # PipeWire runs one graph at the quantum its most hurried stream asks
    # for: the trees get a server each, so that the before's small buffers
    # do not set the after's pace.
    trap 'stop_pipewire_server; rm -rf "$work"' EXIT
    start_pipewire_server "$work/pipewire-before"
    sound_env_before="PIPEWIRE_RUNTIME_DIR=$PIPEWIRE_RUNTIME_DIR SDL_AUDIODRIVER=pipewire"
    start_pipewire_server "$work/pipewire-after"
    sound_env="PIPEWIRE_RUNTIME_DIR=$PIPEWIRE_RUNTIME_DIR SDL_AUDIODRIVER=pipewire"
    backend="SDL's PipeWire backend, private pipewire $(pipewire --version | awk '/^Linked/ {print $NF}') and wireplumber with a null sink"
    ;;
  dummy)
    sound_env="SDL_AUDIODRIVER=dummy"
    backend="SDL's dummy sound device"
    ;;
  *) echo "measure: DESKTOP_AUDIO is pulseaudio, pipewire or dummy" >&2; exit 2 ;;
esac

cat >"$work/desktop.sh" <<INNER
#!/usr/bin/env bash
set -euo pipefail
hz=\$(getconf CLK_TCK)
cpu() { awk '{print \$14 + \$15}' "/proc/\$1/stat"; }
declare -A pids start
for which in before after; do
  tree=\$([ "\$which" = before ] && echo "$before" || echo "$after")
  for scene in on off game-on game-off; do
    sound=\$([ "\$which" = before ] && echo "${sound_env_before:-$sound_env}" || echo "$sound_env")
    env \$sound "\$tree/build/release/zottel" --script "$work/\$scene.script" \
      >"$work/\$which-\$scene.log" 2>&1 &
    pids[\$which-\$scene]=\$!
  done
done
sleep $settle
for key in "\${!pids[@]}"; do start[\$key]=\$(cpu "\${pids[\$key]}"); done
sleep $measure
for key in "\${!pids[@]}"; do
  awk -v t=\$((\$(cpu "\${pids[\$key]}") - start[\$key])) -v hz="\$hz" -v s=$measure -v key="\$key" \
    'BEGIN { printf "%s %.2f\\n", key, t * 100 / hz / s }'
done
for pid in "\${pids[@]}"; do kill -TERM "\$pid"; done
wait
INNER
chmod +x "$work/desktop.sh"
echo "== desktop, waiting: the process's CPU over ${measure} s after ${settle} s, $runs runs"
echo "   sound: $backend"
for run in $(seq "$runs"); do
  echo "   run $run: load average $(cut -d' ' -f1-3 /proc/loadavg)"
  xvfb-run -a -s "-screen 0 1280x1024x24" "$work/desktop.sh" >>"$work/figures.txt"
done
if grep -qi "no sound device\|device is gone" "$work"/*-*.log 2>/dev/null; then
  echo "measure: a program ran without the sound device:" >&2
  grep -li "no sound device\|device is gone" "$work"/*-*.log >&2
fi
for which in before after; do
  for scene in on off game-on game-off; do
    case $scene in
      on) label="options screen, song playing" ;;
      off) label="options screen, music off" ;;
      game-on) label="spiel 1, song playing" ;;
      game-off) label="spiel 1, music off" ;;
    esac
    awk -v key="$which-$scene" '$1 == key { print $2 }' "$work/figures.txt" | sort -n |
      awk -v which="$which" -v label="$label" '{ v[NR] = $1 }
        END { printf "%-6s %-30s min %.2f  median %.2f  max %.2f  %% of one core\n",
                     which, label, v[1], v[int((NR + 1) / 2)], v[NR] }'
  done
done
