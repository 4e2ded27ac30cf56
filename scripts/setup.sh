#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need, when
# they are missing. Safe to run again: it installs nothing that is there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libadplug-dev libpng-dev libcairo2-dev libfreetype-dev
  fonts-sil-andika
  libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Wait for another apt run (an unattended upgrade, a second build) instead of failing.
lock=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${lock[@]}" update -q
$sudo apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
