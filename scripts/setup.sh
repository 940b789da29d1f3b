#!/usr/bin/env bash
# Installs what Corvelle's two build trees, its tests and the program need on a Debian machine.
# Safe to run again: every step checks first and does nothing when its result is already there.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cache=${CORVELLE_CACHE:-/var/cache/corvelle}
jpeg_prefix="$cache/libjpeg-turbo-i686"
expat_prefix="$cache/expat-i686"
minizip_prefix="$cache/minizip-i686"
minizip_native_prefix="$cache/minizip-native"
export DEBIAN_FRONTEND=noninteractive

sudo_() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
log() { printf '[setup] %s\n' "$*"; }

packages=(
  cmake make ninja-build pkg-config dpkg-dev
  g++ googletest libbenchmark-dev zlib1g-dev libjpeg62-turbo-dev libexpat1-dev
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

# Libraries the mingw tree links that Debian ships for Linux only: each is built once from
# Debian's own source package and cached outside the tree.
sources_enabled=0
enable_source_packages() {
  [ $sources_enabled = 0 ] || return 0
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
  sources_enabled=1
}
# Unpacks Debian's source package $1 into the directory $2 and prints the source tree's path.
# enable_source_packages must have run in this shell first.
# The newest version the mirror still holds: a security update's sources may be gone from it.
fetch_source() {
  local v
  for v in $(apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -rVu); do
    if (cd "$2" && apt-get source -qq "$1=$v" >/dev/null 2>&1); then
      find "$2" -mindepth 1 -maxdepth 1 -type d | head -n 1
      return 0
    fi
  done
  echo "[setup] cannot fetch the source package $1" >&2
  return 1
}
write_mingw_toolchain() {
  cat > "$1" <<TC
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
TC
}

# libjpeg-turbo.
if [ ! -f "$jpeg_prefix/lib/libjpeg.a" ]; then
  log "building libjpeg-turbo for i686-w64-mingw32 into $jpeg_prefix"
  enable_source_packages
  work=$(mktemp -d)
  src=$(fetch_source libjpeg-turbo "$work")
  write_mingw_toolchain "$work/toolchain.cmake"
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

# expat, the XML parser of the document readers.
if [ ! -f "$expat_prefix/lib/libexpat.a" ]; then
  log "building expat for i686-w64-mingw32 into $expat_prefix"
  enable_source_packages
  work=$(mktemp -d)
  src=$(fetch_source expat "$work")
  [ -f "$src/CMakeLists.txt" ] || src="$src/expat"
  write_mingw_toolchain "$work/toolchain.cmake"
  cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$work/install" -DEXPAT_SHARED_LIBS=OFF \
    -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
    -DEXPAT_BUILD_PKGCONFIG=OFF >/dev/null
  # Debian's patches test the feature macros' values, as its autoconf build defines them.
  sed -i -e 's/^#define XML_DTD$/#define XML_DTD 1/' -e 's/^#define XML_NS$/#define XML_NS 1/' \
    "$work/build/expat_config.h"
  cmake --build "$work/build" >/dev/null
  cmake --install "$work/build" >/dev/null
  sudo_ mkdir -p "$expat_prefix/lib" "$expat_prefix/include"
  lib=$(find "$work/install" -name 'libexpat*.a' | head -n 1)
  sudo_ cp "$lib" "$expat_prefix/lib/libexpat.a"
  sudo_ cp "$work/install/include/expat.h" "$work/install/include/expat_external.h" "$expat_prefix/include/"
  rm -rf "$work"
fi

# minizip, the zip reader of the document readers: zlib's own contrib code, for both trees.
# Debian's libminizip-dev comes from an older separate source that loses the sizes held in
# ZIP64 extra fields, so the native tree gets it built from the zlib sources as well.
if [ ! -f "$minizip_prefix/lib/libminizip.a" ] || [ ! -f "$minizip_native_prefix/lib/libminizip.a" ]; then
  log "building minizip for i686-w64-mingw32 and natively into $cache"
  enable_source_packages
  work=$(mktemp -d)
  src=$(fetch_source zlib "$work")/contrib/minizip
  for target in "i686-w64-mingw32-gcc-posix i686-w64-mingw32-ar $minizip_prefix" "gcc ar $minizip_native_prefix"; do
    read -r cc ar prefix <<<"$target"
    rm -f "$work"/*.o "$work/libminizip.a"
    for c in ioapi unzip; do
      "$cc" -O2 -fPIC -c "$src/$c.c" -I"$src" -o "$work/$c.o"
    done
    "$ar" rcs "$work/libminizip.a" "$work/ioapi.o" "$work/unzip.o"
    sudo_ mkdir -p "$prefix/lib" "$prefix/include/minizip"
    sudo_ cp "$work/libminizip.a" "$prefix/lib/"
    sudo_ cp "$src/ioapi.h" "$src/unzip.h" "$prefix/include/minizip/"
  done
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
