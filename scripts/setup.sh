#!/usr/bin/env bash
# Installs what Corvelle's two build trees, its tests and the program need on a Debian machine.
# Safe to run again: every step checks first and does nothing when its result is already there.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cache=${CORVELLE_CACHE:-/var/cache/corvelle}
jpeg_prefix="$cache/libjpeg-turbo-i686"
export DEBIAN_FRONTEND=noninteractive

sudo_() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
log() { printf '[setup] %s\n' "$*"; }

packages=(
  cmake make ninja-build pkg-config dpkg-dev
  g++ googletest libbenchmark-dev zlib1g-dev libjpeg62-turbo-dev
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 libz-mingw-w64-dev
  wine wine32:i386 fonts-wine xvfb xdotool imagemagick x11-utils fonts-liberation
  zip unzip
)
[ "${CORVELLE_FUZZ:-0}" = 1 ] && packages+=(clang libclang-rt-14-dev)
# sim_text, the peer compare/bench/side_by_side.py times corvelle-cli against (benchmarks only).
packages+=(similarity-tester)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

apt_updated=0
apt_update() { [ $apt_updated = 1 ] || { sudo_ apt-get update -qq; apt_updated=1; }; }

if [ ${#missing[@]} -gt 0 ]; then
  log "installing: ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    sudo_ dpkg --add-architecture i386
  fi
  apt_update
  sudo_ apt-get install -y -qq --no-install-recommends "${missing[@]}" >/tmp/corvelle-setup-apt.log 2>&1 \
    || { tail -n 40 /tmp/corvelle-setup-apt.log; exit 1; }
fi

# The posix thread model is required for std::thread and friends.
for t in i686-w64-mingw32-gcc i686-w64-mingw32-g++; do
  want=/usr/bin/$t-posix
  if [ "$(readlink -f /usr/bin/$t)" != "$(readlink -f $want)" ]; then
    sudo_ update-alternatives --set $t $want >/dev/null
  fi
done

# libjpeg-turbo for mingw: built once from Debian's source package, cached outside the tree.
if [ ! -f "$jpeg_prefix/lib/libjpeg.a" ]; then
  log "building libjpeg-turbo for i686-w64-mingw32 into $jpeg_prefix"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    if grep -q '^Types: deb$' "$f"; then
      sudo_ sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
      apt_updated=0
    fi
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list \
     && ! grep -q '^deb-src ' /etc/apt/sources.list; then
    sudo_ sed -i -e 's/^deb \(.*\)$/deb \1\ndeb-src \1/' /etc/apt/sources.list
    apt_updated=0
  fi
  apt_update
  work=$(mktemp -d)
  (cd "$work" && apt-get source -qq libjpeg-turbo >/dev/null)
  src=$(find "$work" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
  cat > "$work/toolchain.cmake" <<TC
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
TC
  cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$jpeg_prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JPEG7=OFF -DWITH_JPEG8=OFF -DWITH_CRT_DLL=ON >/dev/null
  cmake --build "$work/build" --target jpeg-static >/dev/null
  sudo_ mkdir -p "$jpeg_prefix/lib" "$jpeg_prefix/include"
  lib=$(find "$work/build" -name 'libjpeg.a' | head -n 1)
  sudo_ cp "$lib" "$jpeg_prefix/lib/libjpeg.a"
  sudo_ cp "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$work/build/jconfig.h" "$jpeg_prefix/include/"
  rm -rf "$work"
fi

# One Wine prefix, created once; 32-bit programs run in it.
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine-corvelle}
export WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  log "creating the Wine prefix $WINEPREFIX"
  WINEDLLOVERRIDES="mscoree,mshtml=" timeout 300 wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi
log "ready"
