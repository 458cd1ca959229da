#!/usr/bin/env bash
# Sanitizer runs, each in a build tree of its own that builds only what it runs.
# 1. Editor lifetime under AddressSanitizer: opens and closes the editor 100 times while an audio
#    thread runs and writes parameters, and fails on any use after free, dangling attachment, leak
#    or framework assertion (build-asan/, the editor tests).
# 2. Engine, soak and processor tests under AddressSanitizer and UndefinedBehaviorSanitizer
#    (build-ubsan/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
dir=build-asan
flags="-fsanitize=address -fno-omit-frame-pointer"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g0" -DCMAKE_C_FLAGS_DEBUG="-O0 -g0" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address" \
    -DGYRELLES_BENCHMARKS=OFF >/dev/null
# Test discovery runs the program at build time; leak checking is for the real run below.
ASAN_OPTIONS=detect_leaks=0 cmake --build "$dir" --target editor_tests -- -j2

run=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    run=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
log="$dir/editor-lifetime.log"
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 \
    "${run[@]}" "$dir/tests/editor/editor_tests" --gtest_filter='EditorLifetime.*:EditorTest.ReopeningShowsPage0*' \
    2>&1 | tee "$log"
# The debug build reports framework assertions and leaked objects on the log only.
if grep -E "JUCE Assertion failure|Leaked objects detected" "$log"; then
    echo "editor lifetime: assertion or leaked object reported" >&2
    exit 1
fi

# The engine, soak and processor tests under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build tree of their own (build-ubsan/) that builds only those two programs. Any undefined
# behaviour stops the run (-fno-sanitize-recover); float-to-integer overflow is checked too (GCC
# leaves it out of -fsanitize=undefined).
dir=build-ubsan
flags="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g0" -DCMAKE_C_FLAGS_DEBUG="-O0 -g0" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DGYRELLES_BENCHMARKS=OFF >/dev/null
ASAN_OPTIONS=detect_leaks=0 cmake --build "$dir" --target engine_tests processor_tests -- -j2
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
"$dir/tests/engine/engine_tests"
"$dir/tests/processor/processor_tests"
