#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/ (one per reader of outside input):
# builds the fuzz preset (clang, AddressSanitizer, UBSan), replays each
# target's regression corpus fuzz/corpus/TARGET/, then fuzzes each target for
# SECONDS, seeded from the built data and that corpus.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   default: 60 s, every target
#   FUZZ_PARALLEL=N                         targets at a time (default 1)
#
# Targets: every fuzz/TARGET_fuzz.cpp.
# What the fuzzer keeps goes to build/fuzz/corpus/TARGET/ (kept between runs),
# anything it finds to build/fuzz/findings/TARGET-*, the log to
# build/fuzz/logs/TARGET.log. A finding that was mended belongs, shrunk
# (TARGET -minimize_crash=1 FILE), in fuzz/corpus/TARGET/. Exits non-zero
# when a target crashed, leaked, hung or tripped a sanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
mapfile -t all < <(cd fuzz && ls ./*_fuzz.cpp | sed -e 's|^\./||' -e 's/_fuzz\.cpp$//')
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

. scripts/lib.sh
# Everything, for the seeds: the archive, its loose files and the songs.
build_preset fuzz >/dev/null

build=build/fuzz
data=$build/data
seed() {  # TARGET FILE...
  local dir=$build/seeds/$1
  shift
  rm -rf "$dir" && mkdir -p "$dir"
  [ $# -eq 0 ] || cp "$@" "$dir/"
}
seed archive "$data/ZOTTEL.ZAR"
seed pcx "$data"/res/*.PCX
seed sprite "$data"/res/*.SPR
seed animation "$data"/res/*.ANM
seed font "$data"/res/*.FNT
seed song "$data"/*.CMF
seed lines "$data/res/LINES.TXT"
seed tasks assets/art/tasks.txt tests/tasks/*.txt
seed lesson docs/lessons/*.txt
mapfile -t scripts < <(find tests -name '*.script')
seed script "${scripts[@]}"
seed recording demos/*.zrec

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/findings" "$build/logs"

run_target() {  # TARGET SECONDS
  local t=$1 seconds=$2 exe=$build/${1}_fuzz log=$build/logs/$1.log
  local regressions=(fuzz/corpus/"$t"/*)
  mkdir -p "$build/corpus/$t"
  : >"$log"
  if [ -e "${regressions[0]}" ] && ! "$exe" -close_fd_mask=1 "${regressions[@]}" >>"$log" 2>&1; then
    echo "$t: FAILED on its regression corpus (fuzz/corpus/$t; log $log)"
    return 1
  fi
  local status=0 corpora=("$build/corpus/$t" "$build/seeds/$t")
  [ -d "fuzz/corpus/$t" ] && corpora+=("fuzz/corpus/$t")
  "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -close_fd_mask=1 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$t-" "${corpora[@]}" >>"$log" 2>&1 ||
    status=$?
  local runs cov
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -1 || true)
  if [ "$status" -ne 0 ]; then
    echo "$t: FAILED after ${runs:-?} inputs (log $log; findings $build/findings/$t-*)"
    grep -m3 -E 'ERROR|runtime error|SUMMARY' "$log" || true
    return 1
  fi
  echo "$t: ${runs:-?} inputs in ${seconds} s, ${cov:-no coverage line}"
}
export -f run_target
export build

failed=0
results=$(printf '%s\n' "${targets[@]}" |
  xargs -P "${FUZZ_PARALLEL:-1}" -I{} bash -c "run_target {} $seconds") || true
echo "$results"
failed=$(grep -c 'FAILED' <<<"$results" || true)
count_checks fuzz $((${#targets[@]} - failed)) "$failed"
