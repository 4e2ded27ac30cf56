# Sourced: a private PulseAudio server whose only output is a null sink, as a
# desktop's sound server takes samples at a sound card's pace without one.
#   start_sound_server DIR   starts it (Debian's pulseaudio), its socket in DIR,
#                            exports PULSE_SERVER and sets sound_server_pid
#   stop_sound_server
start_sound_server() {
  local dir=$1
  mkdir -p "$dir/home" "$dir/run"
  chmod 700 "$dir/run"
  cat >"$dir/server.pa" <<PA
load-module module-native-protocol-unix auth-anonymous=1 socket=$dir/sock
load-module module-null-sink sink_name=null
set-default-sink null
PA
  HOME=$dir/home XDG_RUNTIME_DIR=$dir/run \
    pulseaudio -n -F "$dir/server.pa" --exit-idle-time=-1 --daemonize=no >"$dir/server.log" 2>&1 &
  sound_server_pid=$!
  local _
  for _ in $(seq 50); do [ -S "$dir/sock" ] && break; sleep 0.1; done
  if [ ! -S "$dir/sock" ]; then
    cat "$dir/server.log" >&2
    return 1
  fi
  export PULSE_SERVER=unix:$dir/sock
}

stop_sound_server() {
  [ -n "${sound_server_pid:-}" ] || return 0
  kill "$sound_server_pid" 2>/dev/null || true
  wait "$sound_server_pid" 2>/dev/null || true
  sound_server_pid=
}
