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

# The directory of the first file of an installed Debian package with this name.
package_dir() {
    local file
    file=$(dpkg -L "$1" | grep -m 1 "/$2\$") || {
        echo "error: $1 has no $2 (is the package installed?)" >&2
        return 1
    }
    dirname "$file"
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

is_current() { [ -f "$prefix/.built/$1" ] && [ "$(cat "$prefix/.built/$1")" = "$(recipe_key "$1")" ]; }

# --- Sources: Debian's source packages, through a deb-src entry derived from the machine's own. --

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# deb-src stanzas for every enabled Debian "deb" entry in the machine's apt sources.
derive_deb_src() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk 'BEGIN { RS = ""; FS = "\n" }
        {
            types = ""; uris = ""; suites = ""; comps = ""; signed = ""; enabled = "yes"
            for (i = 1; i <= NF; i++) {
                line = $i
                if (line ~ /^#/) continue
                key = tolower(line); sub(/:.*/, "", key)
                val = line; sub(/^[^:]*:[ \t]*/, "", val)
                if (key == "types") types = val
                else if (key == "uris") uris = val
                else if (key == "suites") suites = val
                else if (key == "components") comps = val
                else if (key == "signed-by") signed = val
                else if (key == "enabled") enabled = tolower(val)
            }
            if (enabled == "no" || (" " types " ") !~ / deb /) next
            if (signed !~ /debian-archive-keyring/ && uris !~ /\/debian(-security)?\/?( |$)/) next
            printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uris, suites, comps
            if (signed != "") printf "Signed-By: %s\n", signed
            printf "\n"
        }' "$f"
    done
    local list
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] || continue
        awk '$1 == "deb" {
            i = 2; opts = ""
            if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
            uri = $i; suite = $(i + 1); comps = ""
            for (j = i + 2; j <= NF && $j !~ /^#/; j++) comps = comps (comps == "" ? "" : " ") $j
            if (uri !~ /\/debian(-security)?\/?$/) next
            signed = ""
            if (match(opts, /signed-by=[^] ]+/)) signed = substr(opts, RSTART + 10, RLENGTH - 10)
            printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uri, suite, comps
            if (signed != "") printf "Signed-By: %s\n", signed
            printf "\n"
        }' "$list"
    done
}

# Adds the derived deb-src entry (once) and refreshes the source index of that entry alone.
enable_sources() {
    local entry=/etc/apt/sources.list.d/ember-vale-deb-src.sources
    local wanted
    wanted=$(derive_deb_src)
    if [ -z "$wanted" ]; then
        echo "error: no Debian entry in the apt sources to derive a deb-src entry from" >&2
        exit 1
    fi
    if [ ! -f "$entry" ] || [ "$(cat "$entry")" != "$wanted" ]; then
        log "adding $entry"
        printf '%s\n' "$wanted" | as_root tee "$entry" > /dev/null
    fi
    as_root apt-get update -qq -o DPkg::Lock::Timeout=600 \
        -o Dir::Etc::SourceList="$entry" -o Dir::Etc::SourceParts=- -o APT::Get::List-Cleanup=0
}

# Unpacks the newest version of a source package that can be fetched (a mirror may lack the
# newest one, e.g. a security update) and prints its directory.
fetch_source() {
    local package=$1 version dir=$cache/src/$1
    rm -rf "$dir" && mkdir -p "$dir"
    for version in $(apt-cache showsrc "$package" | awk -v p="$package" \
        '/^Package: / { ok = ($2 == p) } ok && /^Version: / { print $2 }' | sort -u -r -V); do
        if (cd "$dir" && apt-get source -qq -o APT::Sandbox::User=root "$package=$version" \
            > fetch.log 2>&1); then
            find "$dir" -mindepth 1 -maxdepth 1 -type d
            return 0
        fi
        log "$package $version could not be fetched; trying an older version"
    done
    echo "error: no source of $package could be fetched (see $dir/fetch.log)" >&2
    exit 1
}

# --- Main ----------------------------------------------------------------------------------------

todo=()
for step in "${steps[@]}"; do
    is_current "$step" || todo+=("$step")
done
if [ ${#todo[@]} -eq 0 ]; then
    exit 0
fi

log "building ${todo[*]} into $prefix"
mkdir -p "$prefix/.built" "$prefix/lib/pkgconfig" "$cache/src"
if [ "${todo[*]}" != headers ]; then
    enable_sources
fi
for step in "${todo[@]}"; do
    start=$SECONDS
    if [ "$step" = headers ]; then
        build_headers
    else
        src=$(fetch_source "$step")
        trap 'echo "error: building $step failed; see $src/_build.log" >&2' ERR
        (cd "$src" && "build_$step")
        trap - ERR
        rm -rf "$cache/src/$step"
    fi
    recipe_key "$step" > "$prefix/.built/$step"
    log "$step: $((SECONDS - start)) s"
done
