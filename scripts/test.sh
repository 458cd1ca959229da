#!/usr/bin/env bash
# Builds everything and runs every test. Editor tests need a display: without one, the tests run
# under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure "$@"
else
    ctest --output-on-failure "$@"
fi

# Editor lifetime checks under AddressSanitizer, in a build tree of their own.
if [ -f ../scripts/test-asan.sh ]; then
    bash ../scripts/test-asan.sh
fi
