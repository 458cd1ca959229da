#!/usr/bin/env bash
# Installs the Debian packages a job needs. Safe to run again: it only calls apt-get when something
# is missing.
#
#     install-deps.sh [run|test]
#
# run (the default): what building the plug-in and the render host needs, and the libraries the
# built plug-in loads. test: that, plus what the tests, benchmarks and checks need: GoogleTest and
# Google Benchmark, clang-format, clang with its sanitizer runtimes and libFuzzer for the fuzz
# targets, a virtual X server for the editor tests, Ardour for the DAW test, the LV2 tools that
# check the LV2 bundle, and (last line) what the VST3 checkers in ../shared/tools need to run.
set -euo pipefail

mode="${1:-run}"
run_packages=(
    build-essential cmake ninja-build pkg-config patch
    juce-modules-source
    libasound2 libfontconfig1 libfreetype6 libpng16-16
)
test_packages=(
    libgtest-dev libbenchmark-dev
    clang-format
    clang libclang-rt-14-dev libfuzzer-14-dev
    xvfb xauth libxdamage-dev fonts-dejavu-core libx11-dev libxtst-dev
    ardour
    lilv-utils
)
case "$mode" in
    run) packages=("${run_packages[@]}") ;;
    test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    *)
        echo "usage: $0 [run|test]" >&2
        exit 2
        ;;
esac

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
