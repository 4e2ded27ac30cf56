#!/usr/bin/env bash
# Installs the Debian or Ubuntu packages that are missing, with sudo when not
# run as root. Safe to run again: it installs nothing that is there.
#
#   scripts/setup.sh            what building and playing need
#   scripts/setup.sh --package  that and what making the .deb needs
#   scripts/setup.sh --test     all that and the test tools (scripts/test.sh)
set -euo pipefail

. "$(dirname "$0")/lib.sh"

# The lists are in scripts/packages/.
case "${1:-}" in
  "") lists=(play) ;;
  --package) lists=(play package) ;;
  --test) lists=(play package test) ;;
  *) echo "usage: $0 [--package|--test]" >&2; exit 2 ;;
esac

# Without apt: go on when the build's tools and libraries are there already,
# else say what to install.
found() {
  for tool in cmake ninja pkg-config c++ msgfmt; do command -v "$tool" >/dev/null || return 1; done
  pkg-config --exists sdl2 adplug libpng cairo freetype2
}
if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
  found && exit 0
  cat >&2 <<'EOF'
This system has no apt, so nothing was installed. Building and playing need a
C++20 compiler, CMake 3.22 or newer, Ninja, pkg-config, SDL 2, AdPlug, libpng,
cairo, FreeType, GNU gettext's msgfmt and the Andika font. Fedora: gcc-c++
cmake ninja-build pkgconf-pkg-config SDL2-devel adplug-devel libpng-devel
cairo-devel freetype-devel gettext sil-andika-fonts. Arch: base-devel cmake
ninja pkgconf sdl2 adplug libpng cairo freetype2 gettext and ttf-andika
(AUR). Homebrew: cmake ninja pkg-config sdl2 adplug libpng cairo freetype
gettext and the font-andika cask. The
tests also need GoogleTest, Google Benchmark, clang with clang-tidy,
clang-format and libFuzzer, Xvfb, xauth, xwininfo, ImageMagick,
desktop-file-utils, appstream and man. The asset compiler looks for
Andika in /usr/share/fonts/truetype/andika, where Debian puts it.
EOF
  exit 1
fi

mapfile -t packages < <(packages_from "${lists[@]}")
install_missing "${packages[@]}"
