#!/usr/bin/env bash
# Screenshots of every shipped level, taken by build/tools/levelshot in a
# virtual X server: one while the water is on its way, one overview through
# the free camera. Usage: tools/levelshots.sh <build folder> [output folder]
set -euo pipefail
build=$(cd "$1" && pwd)
out=${2:-$build/shots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cd "$build/data"
shot() { xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/levelshot" "$@"; }
shot 'maps\testLevel.brel' "$out/main_menu.tga" menu
shot 'maps\testLevel.brel' "$out/still_shelf.tga" -30:3
shot 'maps\testLevel.brel' "$out/still_grate.tga" -30:2.9,30:5.5,-30:4.6
shot 'maps\testLevel.brel' "$out/still_steam.tga" -30:2.9,30:5.5,-30:3.1,-25:2.4,-20:2.2
shot 'maps\testLevel.brel' "$out/still_lift.tga" -30:2.9,30:5.5,-30:3.1,-25:2.4,-20:2.2,-35:3.2,-25:4.1,0:2.6
shot 'maps\testLevel.brel' "$out/still_overview.tga" 0:0.1 overview 1040 -300 0.3
shot 'maps\steamworks.brel' "$out/steamworks_chimney.tga" -25:5.6
shot 'maps\steamworks.brel' "$out/steamworks_overview.tga" 0:0.1 overview 350 -300 0.55
shot 'maps\sieve.brel' "$out/sieve_grate.tga" -30:3.2
shot 'maps\sieve.brel' "$out/sieve_overview.tga" 0:0.1 overview 400 180 0.5
echo "Screenshots in $out"
