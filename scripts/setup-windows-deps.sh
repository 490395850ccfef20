#!/usr/bin/env bash
# Cross-builds the demo's Windows libraries (zlib, GLFW, GLEW, SDL2, Assimp with its FBX
# importer only) from Debian's own source packages with the MinGW-w64 toolchain, as static
# libraries installed into a cache prefix outside the build tree, so that `make clean` keeps
# them and later builds reuse them. Each library is rebuilt only when its recipe here, the
# toolchain file or the compiler changes; with everything cached the script only checks.
#
#   scripts/setup-windows-deps.sh           build what is missing, print nothing else
#   scripts/setup-windows-deps.sh --prefix  print the install prefix (for the build's CMAKE_PREFIX_PATH)
#
# EV_WINDOWS_DEPS chooses the cache; the default lives under XDG_CACHE_HOME (or ~/.cache).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$root/cmake/MinGW-w64-x86_64.cmake
cache=${EV_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/ember-vale/windows-deps}
prefix=$cache/prefix
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
triplet=x86_64-w64-mingw32
# Debian source packages, built in this order (Assimp links zlib and minizip), then the
# header-only libraries taken from the build machine's own Debian packages.
libraries=(zlib glfw3 glew libsdl2 assimp)
steps=("${libraries[@]}" headers)

if [ "${1:-}" = "--prefix" ]; then
    echo "$prefix"
    exit 0
fi

log() { echo "windows-deps: $*" >&2; }
# package_dir, enable_sources and fetch_source (Debian's source packages into $cache/src).
. "$root/scripts/debian-sources.sh"

# --- Recipes: one function per source package, run inside its unpacked source tree. ---------

# Configures, builds (all, or the targets in $targets) and installs a CMake project.
cmake_build() { # source dir, then extra CMake arguments
    local src=$1 target_args=()
    shift
    for target in ${targets:-}; do
        target_args+=(--target "$target")
    done
    rm -rf _build
    cmake -S "$src" -B _build -G "Unix Makefiles" -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF "$@" > _build.log
    cmake --build _build -j "$jobs" "${target_args[@]}" >> _build.log
    cmake --install _build >> _build.log
}

# zlib, and minizip from its contrib folder (Assimp reads zip archives through it).
build_zlib() {
    CHOST=$triplet CC=$triplet-gcc-posix AR=$triplet-gcc-ar-posix RANLIB=$triplet-gcc-ranlib-posix \
        CFLAGS="-O2" ./configure --static --prefix="$prefix" > _build.log
    make -j "$jobs" libz.a >> _build.log
    make install >> _build.log

    local minizip=contrib/minizip
    mkdir -p _minizip "$prefix/include/minizip"
    for c in ioapi unzip; do
        $triplet-gcc-posix -O2 -I. -c "$minizip/$c.c" -o "_minizip/$c.o"
    done
    $triplet-gcc-ar-posix rcs "$prefix/lib/libminizip.a" _minizip/*.o
    cp "$minizip"/{ioapi,unzip,crypt}.h "$prefix/include/minizip/"
    cat > "$prefix/lib/pkgconfig/minizip.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: minizip
Description: zip file access on top of zlib
Version: 1.2.13
Requires.private: zlib
Libs: -L\${libdir} -lminizip
Cflags: -I\${includedir}/minizip
EOF
}

build_glfw3() {
    cmake_build . -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF
}

# GLEW's CMake project always defines the DLL as well; only the static library is built.
build_glew() {
    targets=glew_s cmake_build build/cmake -DBUILD_UTILS=OFF
}

# Audio is all the demo takes from SDL; the other subsystems are left out. So is SDL's dynamic
# API (which lets a user swap in another SDL at run time): without the video subsystem its
# table refers to Windows video functions that are not built.
build_libsdl2() {
    sed -i 's/^#define SDL_DYNAMIC_API 1$/#define SDL_DYNAMIC_API 0/' src/dynapi/SDL_dynapi.h
    cmake_build . -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
        -DSDL_VIDEO=OFF -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
        -DSDL_SENSOR=OFF -DSDL_POWER=OFF
}

# Assimp with the FBX importer alone: no other importer, no exporter, tool, test or sample.
# Debian's source replaces the bundled utf8cpp with its libutfcpp-dev headers (platform-free),
# and requires Debian's own Draco unconditionally, in the build and in the installed package
# file; Draco serves the glTF importer alone, which is left out, so that requirement is dropped.
# minizip is linked by its full path, so that users of the installed package find it too.
build_assimp() {
    sed -i -e '/^find_package(draco CONFIG REQUIRED)$/d' \
        -e '/^target_link_libraries(assimp ${DRACO_LIBRARIES})$/d' \
        -e 's/TARGET_LINK_LIBRARIES(assimp ${UNZIP_LIBRARIES})/TARGET_LINK_LIBRARIES(assimp ${UNZIP_LINK_LIBRARIES})/' \
        code/CMakeLists.txt
    sed -i -e '/^find_package(draco *CONFIG REQUIRED)$/d' cmake-modules/assimp-plain-config.cmake.in
    cmake_build . \
        -DASSIMP_BUILD_ALL_IMPORTERS_BY_DEFAULT=OFF -DASSIMP_BUILD_FBX_IMPORTER=ON \
        -DASSIMP_NO_EXPORT=ON -DASSIMP_BUILD_ALL_EXPORTERS_BY_DEFAULT=OFF \
        -DASSIMP_BUILD_TESTS=OFF -DASSIMP_BUILD_ASSIMP_TOOLS=OFF -DASSIMP_BUILD_SAMPLES=OFF \
        -DASSIMP_BUILD_ZLIB=OFF -DASSIMP_BUILD_DRACO=OFF -DASSIMP_INSTALL_PDB=OFF \
        -DASSIMP_WARNINGS_AS_ERRORS=OFF -DASSIMP_BUILD_SHARED_LIBS=OFF \
        -DCMAKE_CXX_FLAGS="-I$(package_dir libutfcpp-dev utf8.h)"
}

# glm and stb are headers (plus glm's CMake package files, which locate the headers relative
# to themselves): copied from Debian's packages into the prefix, so that the cross build
# finds them without looking into the build machine's own include directories.
build_headers() {
    local glm glm_config stb
    glm=$(package_dir libglm-dev glm.hpp) || return 1
    glm_config=$(package_dir libglm-dev glmConfig.cmake) || return 1
    stb=$(package_dir libstb-dev stb_image.h) || return 1
    mkdir -p "$prefix/include" "$prefix/share/cmake/glm"
    cp -r "$glm" "$prefix/include/"
    cp "$glm_config"/glmConfig*.cmake "$prefix/share/cmake/glm/"
    cp "$stb"/stb_image.h "$stb"/stb_image_write.h "$prefix/include/"
}

# --- Cache bookkeeping -------------------------------------------------------------------------

# A step's key: its recipe, the toolchain file, the compiler's version and, for the headers,
# the versions of the packages they come from.
recipe_key() {
    {
        declare -f "build_$1" cmake_build package_dir
        cat "$toolchain"
        $triplet-g++-posix --version 2>/dev/null | head -n 1
        [ "$1" != headers ] || dpkg-query -W libglm-dev libstb-dev
    } | sha256sum | cut -c1-16
}

# --- Main ----------------------------------------------------------------------------------------

mkdir -p "$prefix/lib/pkgconfig"
build_stale_steps "${steps[@]}"
