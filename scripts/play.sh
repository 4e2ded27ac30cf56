#!/usr/bin/env bash
# Installs what building and playing need (no test tools), builds the game
# and starts it. Options are passed on to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/zottel "$@"
