#!/usr/bin/env bash
# Installs the Debian packages the build, the tools and the tests need (clang, its sanitizer
# runtimes and libFuzzer for the fuzz targets; the last line is what the VST3 checkers in
# ../shared/tools need to run). Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config patch
    juce-modules-source
    libgtest-dev libbenchmark-dev
    clang-format
    clang libclang-rt-14-dev libfuzzer-14-dev
    xvfb xauth
    ardour
    libasound2 libfontconfig1 libfreetype6 libpng16-16
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
