#!/usr/bin/env bash
# Builds the game and makes the Debian package of it:
#   scripts/package.sh      ->  build/release/package/zottel_VERSION_ARCH.deb
# Install it with `sudo apt install ./build/release/package/zottel_*.deb`;
# the game is then in the desktop's menu (Games, Education) and `zottel`
# starts it from a terminal. `sudo apt remove zottel` takes it away again.
# The maintainer's address is the placeholder team@zottel.org unless the
# build is given one: cmake --preset release -DZOTTEL_MAINTAINER_EMAIL=ADDRESS.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --package
. scripts/lib.sh
build_preset release
cpack -G DEB --config build/release/CPackConfig.cmake -B build/release/package >/dev/null
ls build/release/package/zottel_*.deb
