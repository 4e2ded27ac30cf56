#!/usr/bin/env bash
# Installs what building and playing need (no test tools), builds the game
# and starts it. Options are passed on to the game (try --help); file names
# in them are taken from where the command was typed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
(
  cd "$root"
  scripts/setup.sh
  . scripts/lib.sh
  build_preset release
)
exec "$root/build/release/zottel" "$@"
