#!/usr/bin/env bash
# Runs each editor tool on its host scene and fixture with the tool runner and saves the
# results to DIR (build/tools_demo by default):
#   scripts/tools_demo.sh [DIR]
#   DIR/MapImportPng.scene   the war map painted from assets/images/MAPS/Tools/painted_map.png
#   DIR/MapImportXml.scene   the scenario assets/data/Tools/tools_scenario.xml with its cell list
#   DIR/SpriteSheet.scene    the knight's animations cut from its sprite sheet (the export
#                            writes the strips pack_*.png beside the sheet)
# Then open one:  build/motorix --scene DIR/MapImportPng.scene
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
dir=${1:-$(mx_build_dir)/tools_demo}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
bin=$(mx_build_dir)/motorix
[ -x "$bin" ] || mx_build
"$bin" --tool scenes/Tools/MapImportPng Tools/Tool_Map_ImportPng run --save "$dir/MapImportPng.scene"
"$bin" --tool scenes/Tools/MapImportXml Tools/Tool_Map_ImportXml run --save "$dir/MapImportXml.scene"
"$bin" --tool scenes/Tools/SpriteSheet Knight/AnimatedSprite runExport --save "$dir/SpriteSheet.scene"
"$bin" --tool "$dir/SpriteSheet.scene" Knight/AnimatedSprite run --save "$dir/SpriteSheet.scene"
echo "Saved in $dir; open one with: $bin --scene $dir/MapImportPng.scene"
