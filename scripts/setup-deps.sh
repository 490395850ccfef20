#!/usr/bin/env bash
# Installs the Debian packages the build, the tools and the tests need; with the argument
# "fuzz", also what the fuzzers need (clang and its libFuzzer); with "windows", also those of
# the Windows cross build and its test under Wine; with "web", also those of the web build
# and its test in Chromium; with "dist", also those of make dist.
# Does nothing when they are all present; uses sudo when not run as root.
set -euo pipefail

packages=(
    build-essential cmake make pkg-config git
    libglfw3-dev libglew-dev libglm-dev libstb-dev libassimp-dev libsdl2-dev
    libgtest-dev libgmock-dev
    libgl1-mesa-dri mesa-utils
    libx11-dev xvfb xauth xdotool x11-utils
    ffmpeg
    libebur128-dev libsndfile1-dev libfftw3-dev
    libimgui-dev
    slurmctld slurmd slurm-client munge
    gnuplot-nox # the plot of make bench
)
# The Khronos shader tools: make test checks every shader with the reference front end and
# translates them as the web build does (scripts/web-shaders.sh).
shader_tools=(glslang-tools spirv-cross)
packages+=("${shader_tools[@]}")
if [ "${1:-}" = "windows" ]; then
    # The cross compiler, apt-get source (dpkg-dev) for Debian's sources of the libraries,
    # utf8cpp's headers for Assimp, and Wine to run the result, with the X and GL libraries
    # it loads at run time (only recommended by its package).
    packages+=(g++-mingw-w64-x86-64-posix dpkg-dev libutfcpp-dev wine64
        libgl1 libxrandr2 libxi6 libxcursor1 libxcomposite1 libxinerama1 libxrender1 libxxf86vm1 libxfixes3)
fi
if [ "${1:-}" = web ]; then
    # The shaders' translation to GLSL ES 3.00; Emscripten, apt-get source for Debian's
    # sources of zlib and Assimp (utf8cpp's headers for Assimp); Chromium and the DevTools
    # client that drives it in the web's tests.
    packages+=("${shader_tools[@]}" emscripten dpkg-dev libutfcpp-dev chromium python3-websocket)
fi
if [ "${1:-}" = dist ]; then
    # make dist: the Debian package's tools (dpkg-shlibdeps, dpkg-gencontrol), its checker
    # and the manual pages of the tools from their --help.
    packages+=(dpkg-dev lintian help2man)
fi
if [ "${1:-}" = fuzz ]; then
    packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "error: these packages are missing and sudo is not available: ${missing[*]}" >&2
        exit 1
    fi
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
# Other users of apt on this machine may hold its lock for a while: wait for it.
$sudo apt-get update -qq -o DPkg::Lock::Timeout=600
$sudo apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
