#!/usr/bin/env bash
# Runs the libFuzzer targets, each for SECONDS (default 4 hours), in a clang build tree of their
# own (build-fuzz/, AddressSanitizer and UndefinedBehaviorSanitizer; it builds only the fuzz
# programs). The test command runs it with 60; anyone can start a long run:
#
#     bash scripts/fuzz.sh 14400            # every target, 4 hours each
#     bash scripts/fuzz.sh 600 state_fuzz   # one target
#
# Each target starts from its committed seeds (tests/fuzz/corpus/<name>, read only) and keeps
# what it finds in build-fuzz/corpus/<name>. A crash, hang or broken invariant stops the run with
# a non-zero exit and leaves the input in build-fuzz/findings/<name>/; replay it with
# build-fuzz/tests/fuzz/<target> <file>, fix the fault and commit the input as a new seed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test

seconds="${1:-14400}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(state_fuzz engine_fuzz processor_fuzz relation_fuzz)

dir=build-fuzz
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DGYRELLES_FUZZ=ON -DGYRELLES_BENCHMARKS=OFF >/dev/null
nice -n 10 cmake --build "$dir" --target "${targets[@]}" -- -j2

for target in "${targets[@]}"; do
    name="${target%_fuzz}"
    seeds="tests/fuzz/corpus/$name"
    corpus="$dir/corpus/$name"
    findings="$dir/findings/$name"
    mkdir -p "$corpus" "$findings"
    echo "== $target: ${seconds} s from $(ls "$seeds" | wc -l) seeds"
    log="$dir/$target.log"
    set +e
    # Inputs up to 128 KB (the largest seed is 90 KB); 10 s without progress counts as a hang.
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$dir/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=131072 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds" \
        >"$log" 2>&1
    status=$?
    set -e
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|^#[0-9]+ +DONE" "$log" || true
    if [ $status -ne 0 ]; then
        tail -n 60 "$log"
        echo "$target failed (exit $status); the input is in $findings/" >&2
        exit 1
    fi
done
