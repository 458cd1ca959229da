#!/usr/bin/env bash
# The main job: build the plug-in and the render host (nothing else), install the VST3 bundle to
# ~/.vst3 and the LV2 bundle to ~/.lv2, and load the VST3 in the render host.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh run
artefacts="build/Gyrelles_artefacts/Release"
install_bundle() { # bundle, per-user folder
    mkdir -p "$2"
    rm -rf "${2:?}/$(basename "$1")"
    cp -r "$1" "$2/"
    echo "Installed $2/$(basename "$1")"
}
install_bundle "$artefacts/VST3/Gyrelles.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/Gyrelles.lv2" "$HOME/.lv2"
./build/tools/gyrelles_render --plugin "$HOME/.vst3/Gyrelles.vst3" "$@"
