#!/usr/bin/env bash
# Configures and builds in build/ (Release).
#
#     build.sh run    the plug-in bundles (VST3 and LV2) and the render host only, with the
#                     packages they need: what scripts/run.sh uses
#     build.sh test   everything (plug-in, tools, tests, benchmarks): what scripts/test.sh uses
#
# Further arguments go to `cmake --build`.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-test}"
[ $# -eq 0 ] || shift
case "$mode" in
    run)
        bash scripts/install-deps.sh run
        cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DGYRELLES_TESTS=OFF -DGYRELLES_BENCHMARKS=OFF >/dev/null
        cmake --build build --target Gyrelles_VST3 Gyrelles_LV2 gyrelles_render "$@"
        ;;
    test)
        bash scripts/install-deps.sh test
        cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DGYRELLES_TESTS=ON -DGYRELLES_BENCHMARKS=ON >/dev/null
        cmake --build build "$@"
        ;;
    *)
        echo "usage: $0 run|test [cmake --build options]" >&2
        exit 2
        ;;
esac
