#!/usr/bin/env bash
# Screenshots of the menus over every level of the built maps folder, taken by
# build/tools/menushot in a virtual X server at 800x600 (4:3) and 1280x720
# (16:9): each menu over the level, the finish animation, the level-finished
# screen and the name entry. Files are <level>_<width>x<height>_<screen>.tga.
# Usage: tools/menushots.sh <build folder> [output folder]
set -euo pipefail
build=$(cd "$1" && pwd)
out=${2:-$build/shots/menus}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cd "$build/data"
shopt -s nullglob
levels=(maps/*.brel)
if [ ${#levels[@]} -eq 0 ]; then
    echo "no levels in $build/data/maps" >&2
    exit 1
fi
for path in "${levels[@]}"; do
    file=${path#maps/}
    name=${file%.brel}
    for size in 800x600 1280x720; do
        xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
            "$build/tools/menushot" "maps\\$file" "$out/${name}_${size}" "${size%x*}" "${size#*x}"
    done
done
echo "Menu screenshots in $out"
