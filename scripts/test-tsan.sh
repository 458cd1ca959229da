#!/usr/bin/env bash
# Thread checks under ThreadSanitizer: the editor open with its timer running the frame update on
# the message thread while an audio thread processes blocks of a playing transport, a host thread
# automates parameters (the morph position, combo boxes, sliders and switches, with and without
# gestures) and a fourth thread saves and restores the state; then, with no editor, the instance's
# morph thread follows automation beside an audio thread and a restoring thread (tests/threads).
# Any report (data race, lock-order inversion, unsafe call in a signal handler) stops the run with a
# non-zero exit.
# The build tree is its own (build-tsan/, clang) and builds only that test program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
dir=build-tsan
# Line tables are all a report's stacks need, and compile much faster than full debug information.
flags="-O1 -gline-tables-only -fno-omit-frame-pointer -fsanitize=thread"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
    -DGYRELLES_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" --target threads_tests -- -j2

run=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    run=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 history_size=4 exitcode=66" \
    "${run[@]}" "$dir/tests/threads/threads_tests"
