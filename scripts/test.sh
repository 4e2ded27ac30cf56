#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and
# UBSan, and runs every test (the desktop smoke test under Xvfb included).
# The optimised build that scripts/play.sh starts is built too, so that it
# cannot break unnoticed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
cmake --preset asan >/dev/null
cmake --build --preset asan
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset asan
