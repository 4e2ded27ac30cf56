#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and
# UBSan, and runs every test (the desktop smoke test under Xvfb included).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
