#!/usr/bin/env bash
# The main job: build the plug-in, install the bundle to ~/.vst3 and load it in the render host.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bundle="build/Gyrelles_artefacts/Release/VST3/Gyrelles.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Gyrelles.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Gyrelles.vst3"
./build/tools/gyrelles_render --plugin "$HOME/.vst3/Gyrelles.vst3" "$@"
