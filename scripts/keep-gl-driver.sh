# Sourced: keep_gl_driver ZOTTEL sets `preload` to the command prefix that
# keeps the software GL driver loaded to the end of a sanitizer build's run.
#
# A sanitizer build checks for leaks at the end. The software GL driver that
# Mesa loads for the window is unloaded when the window closes, and blocks
# its globals still pointed to would then read as leaks from a module
# LeakSanitizer can no longer name (not to be suppressed). Loaded from the
# start (the sanitizer's runtime first, as it must be), the driver stays to
# the end and its blocks stay reachable, so only real leaks are reported;
# the system libraries' own are in tools/lsan.supp.
keep_gl_driver() {
  preload=()
  local sanitizer driver
  sanitizer=$(ldd "$1" | awk '/libasan/ { print $3; exit }')
  [ -n "$sanitizer" ] || return 0
  for driver in /usr/lib/*/dri/swrast_dri.so /usr/lib64/dri/swrast_dri.so /usr/lib/dri/swrast_dri.so; do
    [ -f "$driver" ] && preload=(env "LD_PRELOAD=$sanitizer $driver") && return 0
  done
  echo "no swrast_dri.so to keep loaded; the GL driver's blocks may be reported as leaks" >&2
}
