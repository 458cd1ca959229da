#!/usr/bin/env bash
# The standard VST3 checkers on the built bundle: Steinberg's validator with its extensive tests,
# and pluginval at strictness 10 with its editor tests (under a virtual display), once in its own
# order and twice in random orders of three rounds each (fixed seeds, so that a run can be
# repeated). Any failure fails the script; the logs are in build/vst3-checks/. The checkers are
# the binaries of ../shared/tools (see its README), or of $GYRELLES_VST3_TOOLS.
set -euo pipefail
cd "$(dirname "$0")/.."
# The checkers are not part of the project: use them where this machine has them, else say so and
# skip this check (the test suites and sanitizer jobs still run).
tools=""
for candidate in "${GYRELLES_VST3_TOOLS:-}" ../shared/tools /work/shared/tools; do
    if [ -n "$candidate" ] && [ -x "$candidate/validator" ] && [ -x "$candidate/pluginval" ]; then
        tools="$candidate"
        break
    fi
done
if [ -z "$tools" ]; then
    echo "check-vst3: the VST3 checkers (validator, pluginval) are not on this machine; skipped" >&2
    exit 0
fi
bundle=build/Gyrelles_artefacts/Release/VST3/Gyrelles.vst3
logs=build/vst3-checks

for tool in validator pluginval; do
    if [ ! -x "$tools/$tool" ]; then
        echo "check-vst3: $tools/$tool not found (set GYRELLES_VST3_TOOLS to the checkers' directory)" >&2
        exit 1
    fi
done
if [ ! -d "$bundle" ]; then
    echo "check-vst3: no bundle at $bundle; build first (scripts/build.sh run)" >&2
    exit 1
fi
display=()
if [ -z "${DISPLAY:-}" ]; then
    display=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
mkdir -p "$logs"

check() {
    local name="$1"
    shift
    local start=$SECONDS
    if ! "$@" >"$logs/$name.log" 2>&1; then
        tail -n 40 "$logs/$name.log"
        echo "check-vst3: $name failed (log: $logs/$name.log)" >&2
        exit 1
    fi
    echo "  $name: passed in $((SECONDS - start)) s"
}

echo "VST3 checkers on $bundle"
check validator "$tools/validator" -e "$bundle"
grep -E "^Result:" "$logs/validator.log" | sed 's/^/    /'
check pluginval "${display[@]}" "$tools/pluginval" --strictness-level 10 --validate "$bundle"
for seed in 1 2; do
    check "pluginval-random-$seed" "${display[@]}" "$tools/pluginval" --strictness-level 10 \
        --randomise --repeat 3 --random-seed "$seed" --validate "$bundle"
done
