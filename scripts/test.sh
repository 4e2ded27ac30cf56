#!/usr/bin/env bash
# The test command: installs what is missing, then runs its stages in order,
# printing each one's time; the first stage that fails ends the run.
#
#   scripts/test.sh              every stage, as CI runs it
#   scripts/test.sh quick        the asan build and its tests but the real window's
#   scripts/test.sh STAGE...     the stages named, in the order given
#
# Stages:
#   asan     everything built under AddressSanitizer and UBSan, every test
#            (the desktop smoke and replay under Xvfb included)
#   tsan     the audio tests, the desktop smoke and replay under ThreadSanitizer
#   release  the optimised build that scripts/play.sh starts, and its Debian
#            package made and checked (never installed)
#   clang    built by clang (the browser build's compiler), its tests but the
#            real window's
#   lint     the format and tidy checks (scripts/lint.sh)
#   fuzz     each fuzz target for 3 s, after its regression corpus
#   web      the browser edition built and played in headless browsers
# TEST_JOBS=N runs N tests at a time (default: the presets' own).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

all=(asan tsan release clang lint fuzz web)
jobs=()
[ -n "${TEST_JOBS:-}" ] && jobs=(-j "$TEST_JOBS")

stage_quick() { build_preset asan && ctest --preset asan "${jobs[@]}" -LE desktop; }
stage_asan() { build_preset asan && ctest --preset asan "${jobs[@]}"; }
stage_tsan() { build_preset tsan && ctest --preset tsan "${jobs[@]}"; }
stage_release() { build_preset release && scripts/check-package.sh build/release; }
stage_clang() { build_preset clang && ctest --preset clang "${jobs[@]}"; }
stage_lint() { scripts/lint.sh; }
stage_fuzz() { scripts/fuzz.sh 3; }
stage_web() { scripts/web.sh --test; }

case "${1:-}" in
  -h | --help)
    sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
esac
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=("${all[@]}")
for stage in "${stages[@]}"; do
  declare -F "stage_$stage" >/dev/null || { echo "test.sh: no stage $stage (try --help)" >&2; exit 2; }
done

scripts/setup.sh --test
times=()
summary() { printf 'test.sh: %s\n' "${times[@]}"; }
trap summary EXIT
for stage in "${stages[@]}"; do
  echo "==== $stage"
  start=$SECONDS
  if ! "stage_$stage"; then
    times+=("$stage FAILED after $((SECONDS - start)) s")
    exit 1
  fi
  times+=("$stage $((SECONDS - start)) s")
done
