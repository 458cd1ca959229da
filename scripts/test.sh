#!/usr/bin/env bash
# Builds everything and runs every test: the test suites (editor tests under a virtual X server
# when there is no display), the standard VST3 checkers on the built bundle, the editor lifetime
# checks and the engine tests under AddressSanitizer, and the state fuzz target for a minute (each
# sanitizer tree builds only what its checks need).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ]; then
    (cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 600 "$@")
else
    (cd build && ctest --output-on-failure --timeout 600 "$@")
fi

bash scripts/check-vst3.sh
bash scripts/test-asan.sh
# engine_fuzz joins once tests/fuzz/open/ is empty (tests/fuzz/README.md).
bash scripts/fuzz.sh 60 state_fuzz
