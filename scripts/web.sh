#!/usr/bin/env bash
# Builds the browser edition into build/web/: the page, its script, the
# WebAssembly program and the data, a folder any static web server can serve.
#
#   scripts/web.sh            install what is missing, build build/web/
#   scripts/web.sh --serve    the same, then serve it on 127.0.0.1 (PORT, default 8080)
#   scripts/web.sh --test     the same, then run the browser tests (tests/web/)
#   scripts/web.sh --measure  the same, then measure the page (docs/performance.md)
#
# SDL2, libbinio and AdPlug are built for WebAssembly from Debian's own source
# packages, the versions the desktop build uses, and kept outside the clone
# (ZOTTEL_WEB_CACHE, else $XDG_CACHE_HOME/zottel-web, else /var/cache/zottel-web
# as root, ~/.cache/zottel-web otherwise), keyed by those versions and the
# compiler, so only the first build pays for them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

action=build
case "${1:-}" in
  "") ;;
  --serve | --test | --measure) action=${1#--} ;;
  -h | --help)
    sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
  *)
    echo "web.sh: unknown option $1 (try --help)" >&2
    exit 2
    ;;
esac

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
apt_lock=(-o DPkg::Lock::Timeout=600)

. scripts/lib.sh

# The desktop's packages and tools first: the data is built by the native
# tools, and the wasm libraries take the desktop libraries' versions.
scripts/setup.sh
mapfile -t web_packages < <(packages_from web)
install_missing "${web_packages[@]}"
# Debian's nodejs comes without npm; NodeSource's brings its own.
command -v npm >/dev/null || install_missing npm
if [ "$action" = test ] || [ "$action" = measure ]; then
  mapfile -t web_packages < <(packages_from web-test)
  install_missing "${web_packages[@]}"
fi

# Debian's emscripten finds acorn only here; Node 20's fetch breaks its wasm
# loading (configure tests, the emulator of CMake's checks).
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS="${NODE_OPTIONS:+$NODE_OPTIONS }--no-experimental-fetch"

if [ -n "${ZOTTEL_WEB_CACHE:-}" ]; then
  cache=$ZOTTEL_WEB_CACHE
elif [ -n "${XDG_CACHE_HOME:-}" ]; then
  cache=$XDG_CACHE_HOME/zottel-web
elif [ "$(id -u)" -eq 0 ]; then
  cache=/var/cache/zottel-web
else
  cache=$HOME/.cache/zottel-web
fi
jobs=$(nproc)

# A deb-src entry for the suites the system already uses, added by this
# set-up only.
ensure_deb_src() {
  apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:' && return 0
  local list=/etc/apt/sources.list.d/zottel-web-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$list" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $sudo tee /etc/apt/sources.list.d/zottel-web-src.list >/dev/null
  else
    echo "web.sh: no Debian sources found to add a deb-src entry for" >&2
    exit 1
  fi
  $sudo apt-get "${apt_lock[@]}" update -q
}

# The versions of a source package the deb-src entries offer, newest first.
source_versions() {
  apt-cache showsrc --only-source "$1" | awk '/^Version:/ { print $2 }' |
    while read -r v; do echo "$v"; done | sort -u | {
    local list=() v i j
    while read -r v; do list+=("$v"); done
    for ((i = 0; i < ${#list[@]}; i++)); do
      for ((j = i + 1; j < ${#list[@]}; j++)); do
        if dpkg --compare-versions "${list[j]}" gt "${list[i]}"; then
          v=${list[i]} && list[i]=${list[j]} && list[j]=$v
        fi
      done
    done
    printf '%s\n' "${list[@]}"
  }
}
source_version() {
  local v
  # All of the list is read (sed, not head): under pipefail a writer cut off
  # by an early exit would fail the script now and then.
  v=$(source_versions "$1" | sed -n 1p)
  [ -n "$v" ] || { echo "web.sh: no source package $1 found" >&2; exit 1; }
  echo "$v"
}
ensure_deb_src
sdl_version=$(source_version libsdl2)
binio_version=$(source_version libbinio)
adplug_version=$(source_version adplug)
compiler=$(emcc --version | sed -n 1p)
# Bump when the way the libraries are built changes.
recipe=2
key=$(printf '%s\n' "$recipe" "$sdl_version" "$binio_version" "$adplug_version" "$compiler" |
  sha256sum | cut -c1-16)
deps=$cache/$key
prefix=$deps/prefix

# Unpacks a source package (Debian's patches applied) into $deps/src/NAME/tree:
# the newest version offered, or the next one when a mirror lacks it (a
# security update's source can lag behind its binaries).
fetch_source() {
  local name=$1 dir=$deps/src/$1 v
  for v in $(source_versions "$name"); do
    rm -rf "$dir" && mkdir -p "$dir"
    if (cd "$dir" && apt-get source -q --download-only "$name=$v" &&
      dpkg-source -x ./*.dsc tree) >"$deps/$name-source.log" 2>&1; then
      echo "$name $v" >>"$deps/versions.txt"
      return 0
    fi
  done
  echo "web.sh: cannot fetch the source of $name; see $deps/$name-source.log" >&2
  return 1
}

build_sdl() {
  fetch_source libsdl2
  local src=$deps/src/libsdl2/tree
  # Only what the host uses: video through the GLES2 renderer, audio, events,
  # timers. SDL_LEAN_AND_MEAN drops the software renderer and the optimised
  # blitters (SDL's generic conversion still turns the RGB frame into the
  # texture's format): a third of the download.
  emcmake cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_C_FLAGS=-DSDL_LEAN_AND_MEAN=1 -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_VIRTUAL_JOYSTICK=OFF \
    -DSDL_POWER=OFF -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF \
    -DSDL_LOADSO=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF -DSDL_OPENGL=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >"$deps/sdl.log" 2>&1
  cmake --build "$src/build" -j "$jobs" >>"$deps/sdl.log" 2>&1
  cmake --install "$src/build" >>"$deps/sdl.log" 2>&1
}

autotools_build() {
  local src=$1 log=$2
  shift 2
  (cd "$src" && autoreconf -fi && emconfigure ./configure --host=wasm32-unknown-emscripten \
    --prefix="$prefix" --disable-shared --enable-static "$@" &&
    emmake make -j "$jobs" && emmake make install) >"$log" 2>&1
}

build_binio() {
  fetch_source libbinio
  autotools_build "$deps/src/libbinio/tree" "$deps/libbinio.log"
}

build_adplug() {
  fetch_source adplug
  # emconfigure replaces PKG_CONFIG_PATH, so libbinio is named directly.
  autotools_build "$deps/src/adplug/tree" "$deps/adplug.log" \
    libbinio_CFLAGS="-I$prefix/include/libbinio" libbinio_LIBS="-L$prefix/lib -lbinio"
}

build_library() {
  local name=$1
  [ -f "$deps/$name.done" ] && return 0
  echo "Building $name for WebAssembly (once; kept in $deps)"
  if ! "build_$name"; then
    echo "web.sh: building $name failed; see $deps/$name.log" >&2
    exit 1
  fi
  touch "$deps/$name.done"
}

# The page has no screenshots (no --shots), so neither libpng nor zlib.
if [ ! -f "$deps/adplug.done" ]; then
  mkdir -p "$deps"
  start=$SECONDS
  build_library sdl
  build_library binio
  build_library adplug
  rm -rf "$deps/src"
  echo "WebAssembly libraries built in $((SECONDS - start)) s"
fi

# The native build makes the data (and photographs the icon).
build_preset release
data=build/wasm-data
rm -rf "$data" && mkdir -p "$data"
cp build/release/data/ZOTTEL.ZAR build/release/data/*.CMF "$data/"

out=build/web
rm -rf "$out"
cmake --preset web -DZOTTEL_WEB_LIBRARIES="$prefix" -DZOTTEL_WEB_DATA="$root/$data" \
  -DZOTTEL_WEB_OUTPUT="$root/$out" >/dev/null
# The link step relinks only when something changed; the folder is new.
rm -f build/wasm/zottel.js
cmake --build --preset web

cp web/index.html web/language.js web/page.css web/page.js web/manifest.webmanifest \
  web/teacher.html web/teacher.js "$out/"
# The QR code of the teacher's page's class link: lean-qr's smallest build
# (npm, web/package-lock.json), with its licence on top.
if [ ! -f web/node_modules/.package-lock.json ] ||
  [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi
{
  echo "/*! lean-qr $(node -p 'require("./web/node_modules/lean-qr/package.json").version'), its nano build:"
  sed 's/\*\//* \//g' web/node_modules/lean-qr/LICENSE
  echo '*/'
  cat web/node_modules/lean-qr/nano.mjs
} >"$out/qr.js"
# The worked lessons: the teacher's page's examples, and ?lesson=NAME.txt.
cp docs/lessons/*.txt "$out/"
# The icons are the desktop's (made from the game's own art by the native
# build), enlarged by whole factors without smoothing.
icons=build/release/data/icons
convert "$icons/zottel-64.png" -filter point -resize 300% "$out/icon-192.png"
convert "$icons/zottel-256.png" -filter point -resize 200% "$out/icon-512.png"

# The big files travel packed too (NAME.gz, by zopfli: gzip's format, a
# few per cent smaller), so that a host that compresses nothing sends a
# third of them; the page unpacks them (web/unpack.js), and takes a file
# that does not begin with gzip's 1f 8b as unpacked already by the browser
# (a host that adds Content-Encoding itself). The unpacked twins stay for a
# browser that cannot unpack.
packed="zottel.wasm zottel.js zottel.data"
unpacked_sizes=""
for f in $packed; do
  if [ "$(head -c 2 "$out/$f" | od -An -tx1 | tr -d ' ')" = 1f8b ]; then
    echo "web.sh: $f begins as a gzip file would: the page could not tell it from its packed twin" >&2
    exit 1
  fi
  zopfli -c "$out/$f" >"$out/$f.gz"
  unpacked_sizes="$unpacked_sizes\"$f\": $(wc -c <"$out/$f"), "
done
sed "s|@SIZES@|{ ${unpacked_sizes%, } }|" web/unpack.js >"$out/unpack.js"

# The service worker keeps every file of the folder but the twins (or, for
# a browser that cannot unpack, the twins instead of the packed files); its
# version changes whenever one of them does, so an update replaces the old
# files.
files=$(cd "$out" && ls | grep -v -x -F -e sw.js $(printf -- '-e %s ' $packed) | sort)
version=$(cd "$out" && ls | grep -v -x -F sw.js | sort | xargs cat | sha256sum | cut -c1-12)
list=$(printf '"./"'; for f in $files; do printf ', "%s"' "$f"; done)
# Each file's hash, the twins' too: the worker takes the page's copy of a
# file only when it is this build's.
hashes=$(cd "$out" && printf '"./": "%s"' "$(sha256sum index.html | cut -c1-32)" &&
  for f in $(ls | grep -v -x -F sw.js); do printf ', "%s": "%s"' "$f" "$(sha256sum "$f" | cut -c1-32)"; done)
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|[$list]|" -e "s|@HASHES@|{ $hashes }|" web/sw.js >"$out/sw.js"

# What a visit fetches (the twins apart), as tests/web/measure.js counts it:
# from a host that compresses, every file but the data gzipped (the packed
# ones as they are); from one that does not, every file as it is.
sizes=$(node -e '
  const fs = require("fs"), zlib = require("zlib"), [dir, ...twins] = process.argv.slice(1);
  const files = fs.readdirSync(dir).filter((f) => !twins.includes(f));
  const read = (f) => fs.readFileSync(dir + "/" + f);
  const gz = (f) => (f.endsWith(".gz") ? read(f) : zlib.gzipSync(read(f), { level: 9 })).length;
  const page = files.filter((f) => f !== "zottel.data.gz").reduce((s, f) => s + gz(f), 0);
  const plain = files.reduce((s, f) => s + read(f).length, 0);
  console.log(`page files ${(page / 1024).toFixed(0)} KB gzipped; from a host that compresses nothing ` +
              `${(plain / 1024).toFixed(0)} KB with the data`);' "$out" $packed)
echo "Built $out/ ($sizes)"

case $action in
  serve) exec node web/serve.js "$out" "${PORT:-8080}" ;;
  test) exec tests/web/run.sh "$out" ;;
  measure) exec tests/web/measure.sh "$out" ;;
esac
