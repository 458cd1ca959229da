#!/usr/bin/env bash
# Checks the formatting, then builds everything and runs every test: the test suites (editor tests
# under a virtual X server when there is no display), the standard VST3 checkers on the built
# bundle, the editor lifetime checks and the engine and processor tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threads test under ThreadSanitizer, and each fuzz target for a
# minute (each sanitizer tree builds only what its checks need).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/check-format.sh
bash scripts/build.sh test
if [ -z "${DISPLAY:-}" ]; then
    (cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 600 "$@")
else
    (cd build && ctest --output-on-failure --timeout 600 "$@")
fi

bash scripts/check-vst3.sh
bash scripts/test-asan.sh
bash scripts/test-tsan.sh
bash scripts/fuzz.sh 60
