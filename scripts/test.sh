#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and
# UBSan, and runs every test (the desktop smoke test under Xvfb included).
# The optimised build that scripts/play.sh starts is built too, so that it
# cannot break unnoticed, and its Debian package is made and checked; and a
# clang build whose tests run as well; scripts/lint.sh checks the format and
# runs clang-tidy, and scripts/fuzz.sh runs every fuzz target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
cmake --preset asan >/dev/null
cmake --build --preset asan
cmake --preset release >/dev/null
cmake --build --preset release
# The .deb from the optimised build: made and checked, never installed.
scripts/check-package.sh build/release
# clang too (the browser build's compiler), its tests but the real window's;
# then the format and tidy checks.
cmake --preset clang >/dev/null
cmake --build --preset clang
ctest --preset clang
scripts/lint.sh
# Each fuzz target briefly, after replaying its regression corpus.
scripts/fuzz.sh 3
ctest --preset asan
# The browser edition: built into build/web/ (the WebAssembly libraries are
# cached outside the clone after the first build) and played in headless
# Chromium.
scripts/web.sh --test
