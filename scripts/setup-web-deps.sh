#!/usr/bin/env bash
# Builds the libraries the web build needs beyond what Emscripten ships (zlib, minizip and
# Assimp with its FBX importer only) from Debian's own source packages with Emscripten, as
# static libraries installed into a cache prefix outside the build tree; glm and stb are
# headers copied from the machine's Debian packages. Emscripten's own ports would be
# downloaded, which a closed network refuses. Each library is rebuilt only when its recipe
# here or the compiler changes; with everything cached the script only checks.
#
#   scripts/setup-web-deps.sh           build what is missing, print nothing else
#   scripts/setup-web-deps.sh --prefix  print the install prefix (for the build's CMAKE_PREFIX_PATH)
#
# EV_WEB_DEPS chooses the cache; the default lives under XDG_CACHE_HOME (or ~/.cache).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cache=${EV_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/ember-vale/web-deps}
prefix=$cache/prefix
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# Debian's emscripten finds its JavaScript modules (acorn) only through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
libraries=(zlib assimp)
steps=("${libraries[@]}" headers)

if [ "${1:-}" = "--prefix" ]; then
    echo "$prefix"
    exit 0
fi

log() { echo "web-deps: $*" >&2; }
# package_dir, enable_sources, fetch_source (Debian's source packages into $cache/src) and
# build_stale_steps.
. "$root/scripts/debian-sources.sh"

# --- Recipes: one function per source package, run inside its unpacked source tree. ---------

# zlib's static library alone (its shared one has no meaning here; the CMake project wants
# the Windows resource file to exist even so), and minizip from its contrib folder.
build_zlib() {
    mkdir -p win32 && touch win32/zlib1.rc
    rm -rf _build
    emcmake cmake -S . -B _build -G "Unix Makefiles" -Wno-dev -DCMAKE_BUILD_TYPE=Release > _build.log
    cmake --build _build -j "$jobs" --target zlibstatic >> _build.log
    mkdir -p "$prefix/lib" "$prefix/include/minizip"
    cp _build/libz.a "$prefix/lib/"
    cp zlib.h _build/zconf.h "$prefix/include/"

    local minizip=contrib/minizip
    mkdir -p _minizip
    for c in ioapi unzip; do
        emcc -O2 -I. -I_build -c "$minizip/$c.c" -o "_minizip/$c.o"
    done
    emar rcs "$prefix/lib/libminizip.a" _minizip/*.o
    cp "$minizip"/{ioapi,unzip,crypt}.h "$prefix/include/minizip/"
    mkdir -p "$prefix/lib/pkgconfig"
    cat > "$prefix/lib/pkgconfig/minizip.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: minizip
Description: zip file access on top of zlib
Version: 1.2.13
Libs: -L\${libdir} -lminizip -lz
Cflags: -I\${includedir}/minizip
PC
}

# Assimp with the FBX importer alone, as the Windows build has it (see setup-windows-deps.sh
# for why Draco goes); zlib and minizip are named by path, since Emscripten's toolchain
# searches its own sysroot only. Assimp reports a broken file by throwing inside ReadFile:
# Emscripten's default (no exception catching) would abort there instead.
build_assimp() {
    sed -i -e '/^find_package(draco CONFIG REQUIRED)$/d' \
        -e '/^target_link_libraries(assimp ${DRACO_LIBRARIES})$/d' \
        -e 's/TARGET_LINK_LIBRARIES(assimp ${UNZIP_LIBRARIES})/TARGET_LINK_LIBRARIES(assimp ${UNZIP_LINK_LIBRARIES})/' \
        code/CMakeLists.txt
    sed -i -e '/^find_package(draco *CONFIG REQUIRED)$/d' cmake-modules/assimp-plain-config.cmake.in
    rm -rf _build
    PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" emcmake cmake -S . -B _build -G "Unix Makefiles" -Wno-dev \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
        -DASSIMP_BUILD_ALL_IMPORTERS_BY_DEFAULT=OFF -DASSIMP_BUILD_FBX_IMPORTER=ON \
        -DASSIMP_NO_EXPORT=ON -DASSIMP_BUILD_ALL_EXPORTERS_BY_DEFAULT=OFF \
        -DASSIMP_BUILD_TESTS=OFF -DASSIMP_BUILD_ASSIMP_TOOLS=OFF -DASSIMP_BUILD_SAMPLES=OFF \
        -DASSIMP_BUILD_ZLIB=OFF -DASSIMP_BUILD_DRACO=OFF -DASSIMP_INSTALL_PDB=OFF \
        -DASSIMP_WARNINGS_AS_ERRORS=OFF -DASSIMP_BUILD_SHARED_LIBS=OFF \
        -DCMAKE_CXX_FLAGS="-fexceptions -I$(header_dir libutfcpp-dev utf8.h)" > _build.log
    cmake --build _build -j "$jobs" >> _build.log
    cmake --install _build >> _build.log
}

# The directory of the first file of an installed Debian package with this name. The whole
# list is read (grep -m 1 would end the pipe early, which pipefail reports as a failure).
header_dir() {
    local file
    file=$(dpkg -L "$1" | grep "/$2\$" | sed -n 1p)
    if [ -z "$file" ]; then
        echo "error: $1 has no $2 (is the package installed?)" >&2
        return 1
    fi
    dirname "$file"
}

# glm and stb are headers, copied from Debian's packages into the prefix.
build_headers() {
    local glm stb
    glm=$(header_dir libglm-dev glm.hpp) || return 1
    stb=$(header_dir libstb-dev stb_image.h) || return 1
    mkdir -p "$prefix/include"
    cp -r "$glm" "$prefix/include/"
    cp "$stb"/stb_image.h "$stb"/stb_image_write.h "$prefix/include/"
}

# --- Cache bookkeeping -------------------------------------------------------------------------

recipe_key() {
    {
        declare -f "build_$1" package_dir header_dir
        emcc --version 2>/dev/null | head -n 1
        [ "$1" != headers ] || dpkg-query -W libglm-dev libstb-dev
    } | sha256sum | cut -c1-16
}

# --- Main ----------------------------------------------------------------------------------------

build_stale_steps "${steps[@]}"
