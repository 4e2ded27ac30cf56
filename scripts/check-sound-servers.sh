#!/usr/bin/env bash
# The desktop window through the sound servers desktops run: a private
# PulseAudio and a private PipeWire (scripts/sound-server.sh), each with a
# null sink. Through each, the options screen's song reaches the sink; with
# music switched off the program closes its stream once nothing sounds (no
# thread of it or of the server wakes for sound then); switched on again,
# the stream comes back and the song is heard again.
#
#   scripts/check-sound-servers.sh ZOTTEL
#
# Exits 77 (skipped) when neither server is installed.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/sound-server.sh"
zottel=$(realpath "$1")
own_display SOUND_SERVERS_INSIDE_XVFB 640x480 "$0" "$@"

# The sign on the options screen switches the music: off after about 7 s,
# on again 14 s later.
printf 'wait\nticks 1\nticks 120\nclick 60 147\nticks 250\nclick 60 147\nticks 100000\n' >play.script

streams() {  # SERVER: how many playback streams the server has now
  case $1 in
    pulseaudio) pactl list short sink-inputs | wc -l ;;
    pipewire) pw-dump 2>/dev/null | grep -c '"media.class": "Stream/Output/Audio"' || true ;;
  esac
}

loudest() {  # SERVER: the largest sample the sink plays in one second
  local capture
  case $1 in
    pulseaudio) capture=(parec -d null.monitor --raw --format=s16le --channels=1 --rate=22050) ;;
    pipewire) capture=(pw-record --target null-sink -P stream.capture.sink=true
      --format s16 --channels 1 --rate 22050 -) ;;
  esac
  { timeout 1 "${capture[@]}" 2>/dev/null || true; } | od -An -v -td2 -w2 |
    awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'
}

heard() {  # SERVER: whether the sink plays something within 10 s
  local _ level
  for _ in $(seq 10); do
    level=$(loudest "$1")
    echo "$SECONDS s: loudest sample $level" >>"$1.seen"
    [ "$level" -gt 500 ] && return 0
  done
  return 1
}

await() {  # SERVER WANT SECONDS: waits until streams says WANT (0, or 1 for any)
  # A device the program replaces (a song after the speaker: larger buffers)
  # is gone for a moment: gone means gone for a whole second.
  local _ n still=0
  for _ in $(seq $(($3 * 10))); do
    n=$(streams "$1")
    echo "$SECONDS s: $n streams" >>"$1.seen"
    if [ "$2" = 0 ]; then
      [ "$n" = 0 ] && still=$((still + 1)) || still=0
      [ "$still" -ge 10 ] && return 0
    else
      [ "$n" != 0 ] && return 0
    fi
    sleep 0.1
  done
  return 1
}

flow() {  # SERVER: from the song to music off and on again
  await "$1" 1 20 || { echo "no stream while the song plays"; return 1; }
  heard "$1" || { echo "the song does not reach the sink"; return 1; }
  await "$1" 0 30 || { echo "the stream stays open with music off"; return 1; }
  await "$1" 1 30 || { echo "no stream once music is on again"; return 1; }
  heard "$1" || { echo "the song does not come back"; return 1; }
}

check() {  # SERVER: one program through it
  local server=$1 env pid code=0
  case $server in
    pulseaudio) env=(PULSE_SERVER="$PULSE_SERVER" SDL_AUDIODRIVER=pulseaudio) ;;
    pipewire) env=(PIPEWIRE_RUNTIME_DIR="$PIPEWIRE_RUNTIME_DIR" SDL_AUDIODRIVER=pipewire) ;;
  esac
  # The display libraries keep blocks to the end of the process (see smoke-xvfb.sh).
  env "${env[@]}" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    timeout -k 5 120 "$zottel" --script play.script >"$server.log" 2>&1 &
  pid=$!
  flow "$server" || code=1
  kill -TERM "$pid" 2>/dev/null || true
  local status=0
  wait "$pid" || status=$?
  if [ $status != 0 ] && [ $code = 0 ]; then
    echo "the program ended with $status"
    code=1
  fi
  return $code
}

passed=0 failed=0 tried=0
for server in pulseaudio pipewire; do
  case $server in
    pulseaudio) command -v pulseaudio >/dev/null && command -v pactl >/dev/null || continue
      start=(start_sound_server "$PWD/pulse") ;;
    pipewire) command -v wireplumber >/dev/null && command -v pw-record >/dev/null || continue
      start=(start_pipewire_server "$PWD/pipewire") ;;
  esac
  tried=$((tried + 1))
  if ! "${start[@]}"; then
    failed=$((failed + 1))
    echo "FAILED: $server: the server does not start"
  elif result=$(check "$server"); then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $server: $result"
    uniq -c "$server.seen"
    cat "$server.log"
  fi
  stop_sound_server
  stop_pipewire_server
done
[ "$tried" -gt 0 ] || { echo "sound servers: neither pulseaudio nor pipewire is installed: skipped"; exit 77; }
count_checks "sound servers" "$passed" "$failed"
