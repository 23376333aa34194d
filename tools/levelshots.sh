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
shot 'maps\testLevel.brel' "$out/long_tilt_shelves.tga" -30:3
# The water held in the basin under the floor while the bucket comes down.
shot 'maps\testLevel.brel' "$out/long_tilt_basin.tga" -30:5.8,30:4.5,-30:8.9,30:4.8,-20:6,-8:6.3,30:12
# The same wait as a 75 Hz screen plays it: an update every second frame.
shot --frame=13.333 'maps\testLevel.brel' "$out/long_tilt_basin_75hz.tga" -30:5.8,30:4.5,-30:8.9,30:4.8,-20:6,-8:6.3,30:12
# Where the bucket stops, the water waits for a tilt and a sign shows which.
shot 'maps\testLevel.brel' "$out/long_tilt_lift_top.tga" -30:5.8,30:4.5,-30:8.9,30:4.8,-20:6,-8:6.3,30:22.7,-30:8.5,0:17,0:1
# The water held at the foot of the step while the bridge comes out over the pit.
shot 'maps\testLevel.brel' "$out/long_tilt_bridge.tga" -30:5.8,30:4.5,-30:8.9,30:4.8,-20:6,-8:6.3,30:22.7,-30:8.5,0:18,-40:1.4,-30:3.6,30:8.6,-30:6.3,30:4.7,-15:8.7,30:12
shot 'maps\testLevel.brel' "$out/long_tilt_overview.tga" 0:0.1 overview 2160 350 0.17
# The Sieve's three decisions: the cold store left of the first grate, the
# basin held while the ferry comes, the ice held in the hollow until it melts.
shot 'maps\trial2_sieve.brel' "$out/sieve_cold_store.tga" 30:3.5
shot 'maps\trial2_sieve.brel' "$out/sieve_basin.tga" 30:4.1,-25:5.9,-15:0.1,-25:1.5,35:12
shot 'maps\trial2_sieve.brel' "$out/sieve_hollow.tga" 30:4.1,-25:5.9,-15:0.1,-25:1.5,35:21.6,-25:6,6:20,-35:1.9,-25:6.3,0:8.3,-30:1.4,-25:2.1,0:1.3,15:5
shot 'maps\trial2_sieve.brel' "$out/sieve_overview.tga" 0:0.1 overview 1700 150 0.16
# The well behind the start: the steam on its way up the chimney.
shot 'maps\trial3_steamworks.brel' "$out/steamworks_well.tga" 30:2.3,-20:2.5
# The steam at the dripping pipes, where it turns back into water on the loft.
shot 'maps\trial3_steamworks.brel' "$out/steamworks_pipes.tga" 30:2.25,-20:2.97,-30:1.2
# Where the water rests before each piston: the hollow, the basin up the slope, the pit.
shot 'maps\trial3_steamworks.brel' "$out/steamworks_hollow.tga" 30:2.25,-20:2.97,-30:5.66,-20:0.37,0:10
# The water held in the basin up the slope, the piston half way up its pit.
shot 'maps\trial3_steamworks.brel' "$out/steamworks_basin.tga" 30:2.25,-20:2.97,-30:5.66,-20:0.37,40:12
# Let go of once the piston is up: over it before it sinks.
shot 'maps\trial3_steamworks.brel' "$out/steamworks_piston.tga" 30:2.25,-20:2.97,-30:5.66,-20:0.37,40:23.1,-40:1.5
# Resting by the flag before the hot plates.
shot 'maps\trial3_steamworks.brel' "$out/steamworks_flag.tga" 30:2.25,-20:2.97,-30:5.66,-20:0.37,40:23.1,-40:4.47,20:0.73,30:6.52,0:10
shot 'maps\trial3_steamworks.brel' "$out/steamworks_hollow2.tga" 30:2.25,-20:2.97,-30:5.66,-20:0.37,40:23.1,-40:4.47,20:0.73,30:6.52,-30:8.15,-20:1.88,0:10
shot 'maps\trial3_steamworks.brel' "$out/steamworks_hollow3.tga" 30:2.25,-20:2.97,-30:5.66,-20:0.37,40:23.1,-40:4.47,20:0.73,30:6.52,-30:8.15,-20:1.88,40:23.18,-40:4.59,-40:3.75,0:10
# The last well's steam at its pipes, over the loft back to the whirlpool.
shot 'maps\trial3_steamworks.brel' "$out/steamworks_last_pipes.tga" 30:2.25,-20:2.97,-30:5.66,-20:0.37,40:23.1,-40:4.47,20:0.73,30:6.52,-30:8.15,-20:1.88,40:23.18,-40:4.59,-40:3.75,40:23.2,-40:4.58,-30:1.65,20:4.8
shot 'maps\trial3_steamworks.brel' "$out/steamworks_overview.tga" 0:0.1 overview 3190 380 0.125
# The water held in the first cup, tilted against the way on, while the bridge comes out.
shot 'maps\trial4_still.brel' "$out/still_cup.tga" -30:6,30:8.8,-30:6.6,30:9.1,-30:6.5,30:8.7,-30:6.5,30:9,-30:5.1,-25:1.4,-15:0.2,-20:3.2,-25:2,-20:2.6,-5:1.1,32:12
# Let go of once the bridge is out: over it at once.
shot 'maps\trial4_still.brel' "$out/still_cup_bridge.tga" -30:6,30:8.8,-30:6.6,30:9.1,-30:6.5,30:8.7,-30:6.5,30:9,-30:5.1,-25:1.4,-15:0.2,-20:3.2,-25:2,-20:2.6,-5:1.1,32:20.7,-30:1.5
shot 'maps\trial4_still.brel' "$out/still_overview.tga" 0:0.1 overview 3020 530 0.17
shot 'maps\trial5_fans.brel' "$out/fans_shaft.tga" -30:4.2,30:4.8,-30:4.5,30:4.8,-30:4.4,30:4.8,-30:4.4,30:4.9,-10:10
# The water held in the first gantry's cup while its bridge comes out.
shot 'maps\trial5_fans.brel' "$out/fans_gantry.tga" -30:4.2,30:4.8,-30:4.5,30:4.8,-30:4.4,30:4.8,-30:4.4,30:4.9,-10:13.7,-40:1.8,12:0.8,-30:1.8,-20:1.2,-5:1,32:12
shot 'maps\trial5_fans.brel' "$out/fans_overview.tga" 0:0.1 overview 3820 451 0.14
shot 'maps\trial6_foundry.brel' "$out/foundry_chimney.tga" -20:4.5
# The water held in the basin up the slope while the bridge comes out.
shot 'maps\trial6_foundry.brel' "$out/foundry_basin.tga" -20:7.2,-25:2.1,-30:2.2,-25:1.2,-15:0.2,-30:0.9,-25:2.3,40:12
shot 'maps\trial6_foundry.brel' "$out/foundry_overview.tga" 0:0.1 overview 3900 250 0.11
echo "Screenshots in $out"
