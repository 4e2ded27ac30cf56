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

# The same with PipeWire as a desktop runs it: a private pipewire with a null
# sink, wireplumber to link streams to it, and a D-Bus session bus of their
# own (wireplumber wants one).
#   start_pipewire_server DIR  starts them, exports PIPEWIRE_RUNTIME_DIR (a
#                              second call starts a second server)
#   stop_pipewire_server       stops every one started
start_pipewire_server() {
  local dir=$1
  mkdir -p "$dir/run" "$dir/config/pipewire/pipewire.conf.d"
  chmod 700 "$dir/run"
  cat >"$dir/config/pipewire/pipewire.conf.d/null-sink.conf" <<CONF
context.objects = [
  { factory = adapter
    args = {
      factory.name     = support.null-audio-sink
      node.name        = "null-sink"
      node.description = "Null output"
      media.class      = Audio/Sink
      audio.position   = [ FL FR ]
      object.linger    = true
    }
  }
]
CONF
  dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 \
    3>"$dir/bus" 4>"$dir/bus.pid"
  local bus
  bus=$(head -n 1 "$dir/bus")
  pipewire_pids="${pipewire_pids:-} $(head -n 1 "$dir/bus.pid")"
  local env=(env XDG_RUNTIME_DIR="$dir/run" PIPEWIRE_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config"
    DBUS_SESSION_BUS_ADDRESS="$bus" DISABLE_RTKIT=1)
  "${env[@]}" pipewire >"$dir/pipewire.log" 2>&1 &
  pipewire_pids="$pipewire_pids $!"
  local _
  for _ in $(seq 50); do [ -S "$dir/run/pipewire-0" ] && break; sleep 0.1; done
  "${env[@]}" wireplumber >"$dir/wireplumber.log" 2>&1 &
  pipewire_pids="$pipewire_pids $!"
  export PIPEWIRE_RUNTIME_DIR=$dir/run
  for _ in $(seq 50); do
    "${env[@]}" pw-cli ls Node 2>/dev/null | grep -q 'node.name = "null-sink"' && return 0
    sleep 0.1
  done
  cat "$dir/pipewire.log" "$dir/wireplumber.log" >&2
  stop_pipewire_server
  return 1
}

stop_pipewire_server() {
  [ -n "${pipewire_pids:-}" ] || return 0
  # shellcheck disable=SC2086
  kill $pipewire_pids 2>/dev/null || true
  wait 2>/dev/null || true
  pipewire_pids=
}
