#!/usr/bin/env bash
# The performance table in one run: the plug-in beside the floor (an empty MIDI effect with as many
# parameters and an empty editor, built in benchmarks/host), each row a median.
#
#     bench-table.sh [build dir] [runs]     (default: build, 7 runs)
#
# Rows: processBlock through the bundle, stopped at 32 / 512 / 4096 samples and playing net of the
# floor (bench_host_block); the editor's cold open until its window is drawn, the CPU of an open
# editor stopped and playing over the empty editor's, the memory the first editor adds
# (bench_editor_open, a fresh process each run, under a virtual X server when there is no display);
# the data set ready from nothing (relation_bench --ready, a fresh process each run); the bundle on
# disk. The load of the machine is printed beside them: the block figures are CPU time and hold on
# a loaded machine, the open's wall-clock time does not.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
runs="${2:-7}"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$runs"
fi

cmake --build "$build" --target bench_host_block bench_editor_open relation_bench -j2 >/dev/null

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "load average before: $(load) ($(nproc) cores)"

blocks=$("$build/benchmarks/host/bench_host_block" "$runs" 10000)
echo "$blocks"
echo
editor=$("$build/benchmarks/host/bench_editor_open" "$runs" 2)
echo "$editor"
echo

ready=()
for _ in $(seq "$runs"); do
    ready+=("$("$build/benchmarks/dataset/relation_bench" --ready | cut -d' ' -f1)")
done
ready_ms=$(printf '%s\n' "${ready[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", v[int((NR + 1) / 2)] / 1e6 }')
bundle_mb=$(du -sb "$build/Gyrelles_artefacts/Release/VST3/Gyrelles.vst3" | awk '{ printf "%.2f", $1 / 1e6 }')
echo "load average after: $(load)"
echo

# One row of bench_host_block's table: "transport samples ours floor difference".
block() { awk -v t="$1" -v n="$2" -v c="$3" '$1 == t && $2 == n { print $c }' <<<"$blocks"; }
# One row of bench_editor_open's table by its label: columns ours, floor, difference from the end.
open_row() { grep -F "$1" <<<"$editor" | awk -v c="$2" '{ print $(NF - 3 + c) }'; }

printf '%-58s %-22s %-22s %s\n' "what (medians)" "ours" "floor" "ours - floor"
printf '%-58s %-22s %-22s %s\n' "processBlock stopped, 32 / 512 / 4096 samples (ns)" \
    "$(block stopped 32 3) / $(block stopped 512 3) / $(block stopped 4096 3)" \
    "$(block stopped 32 4) / $(block stopped 512 4) / $(block stopped 4096 4)" \
    "$(block stopped 32 5) / $(block stopped 512 5) / $(block stopped 4096 5)"
printf '%-58s %-22s %-22s %s\n' "processBlock playing, 32 / 512 / 4096 samples (ns)" \
    "$(block playing 32 3) / $(block playing 512 3) / $(block playing 4096 3)" \
    "$(block playing 32 4) / $(block playing 512 4) / $(block playing 4096 4)" \
    "$(block playing 32 5) / $(block playing 512 5) / $(block playing 4096 5)"
for label in "editor open -> first complete frame (ms)" "CPU time of that open (ms)" \
    "CPU, editor open, stopped (% of a core)" "CPU, editor open, playing (% of a core)" \
    "memory the first editor adds (MB)"; do
    printf '%-58s %-22s %-22s %s\n' "$label" "$(open_row "$label" 1)" "$(open_row "$label" 2)" \
        "$(open_row "$label" 3)"
done
printf '%-58s %-22s %-22s %s\n' "data set ready from nothing (ms)" "$ready_ms" "-" "-"
printf '%-58s %-22s %-22s %s\n' "bundle on disk (MB)" "$bundle_mb" "-" "-"
