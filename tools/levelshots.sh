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
# The two places where the water rests before a decision, the tilt level,
# each with the valve, the gauge and the mover it calls in view; and the
# water held at each while the mover comes.
tilt_valley='-30:3.02,30:4.55,-30:3.56,-25:4.62,-10:1.83'
tilt_dip="$tilt_valley,40:21.9,-30:3.9,-10:20.9,30:2.4"
shot 'maps\testLevel.brel' "$out/long_tilt_valley.tga" "$tilt_valley,0:10"
shot 'maps\testLevel.brel' "$out/long_tilt_basin.tga" "$tilt_valley,0:10,40:12"
# The same wait as a 75 Hz screen plays it: an update every second frame.
shot --frame=13.333 'maps\testLevel.brel' "$out/long_tilt_basin_75hz.tga" "$tilt_valley,0:10,40:12"
# The bucket at the top, open to the left, where the ledge runs on.
shot 'maps\testLevel.brel' "$out/long_tilt_bucket_top.tga" "$tilt_valley,40:21.9,-30:3.9,-10:20.9,0:1"
shot 'maps\testLevel.brel' "$out/long_tilt_dip.tga" "$tilt_dip,0:10"
# Poured out at full tilt and held there a moment: the water runs up the
# dip's far rim and back, and rests in the dip once levelled.
shot 'maps\testLevel.brel' "$out/long_tilt_dip_full_tilt.tga" "${tilt_dip%,30:2.4},40:3.4,0:10"
shot 'maps\testLevel.brel' "$out/long_tilt_step.tga" "$tilt_dip,0:10,-40:10"
shot 'maps\testLevel.brel' "$out/long_tilt_overview.tga" 0:0.1 overview 820 300 0.3
# The Sieve's rests: the start, the cold store up the ramp at the left and
# the first grate at the right; the ice come over the grate at full tilt,
# stopped by the hollow's far wall; the melted ice held in the hollow over
# the drain, the melt gauge beside it; the ice frozen in each of the three
# cold corners, its grate, the valve over the grate's far half and the
# tray's gauge; the first tray come home with the water, to be poured out
# while its gate is down, and the same tray ten seconds on, the second gate
# up before its lip and the water kept in it; the water in the lift's bucket
# beside the last flag.
sieve_second='30:4.1,-25:5.8,0:10,40:2.5,-30:14.5,-6:16.8,30:3.5'
sieve_third="$sieve_second,0:0.7,-30:14.2,-6:15.6,30:3.5"
shot 'maps\trial2_sieve.brel' "$out/sieve_start.tga" 0:3
shot 'maps\trial2_sieve.brel' "$out/sieve_hollow_full_tilt.tga" 30:4.1,-40:5
shot 'maps\trial2_sieve.brel' "$out/sieve_hollow.tga" 30:4.1,-25:5.8,0:13
shot 'maps\trial2_sieve.brel' "$out/sieve_cold_corner.tga" 30:4.1,-25:5.8,0:10,40:2.5,0:4
shot 'maps\trial2_sieve.brel' "$out/sieve_tray_home.tga" 30:4.1,-25:5.8,0:10,40:2.5,-30:14.5,-6:16.8
shot 'maps\trial2_sieve.brel' "$out/sieve_tray_closed.tga" 30:4.1,-25:5.8,0:10,40:2.5,-30:14.5,-6:16.8,0:10
shot 'maps\trial2_sieve.brel' "$out/sieve_second_corner.tga" "$sieve_second,0:4.5"
shot 'maps\trial2_sieve.brel' "$out/sieve_third_corner.tga" "$sieve_third,0:4.5"
shot 'maps\trial2_sieve.brel' "$out/sieve_flag.tga" "$sieve_third,0:0.7,-30:14.2,-6:15.6,25:3.4,0:3"
shot 'maps\trial2_sieve.brel' "$out/sieve_overview.tga" 0:0.1 overview -100 900 0.16
# The well behind the start: the steam on its way up the chimney.
shot 'maps\trial3_steamworks.brel' "$out/steamworks_well.tga" 30:1.97,-20:2.5
# Held tilted towards the way in while it boils: the draught keeps the steam in the shaft.
shot 'maps\trial3_steamworks.brel' "$out/steamworks_well_tilted.tga" 30:1.97,40:3
# The steam at the dripping pipes, where it turns back into water on the loft.
shot 'maps\trial3_steamworks.brel' "$out/steamworks_pipes.tga" 30:1.97,-20:3.04,-30:1.2
# Where the water rests before each piston: the hollow, the basin up the slope, the pit.
steam_first='30:1.97,-20:3.04,-30:5.9,-20:0.37'
shot 'maps\trial3_steamworks.brel' "$out/steamworks_hollow.tga" "$steam_first,0:10"
# The water held in the basin up the slope, the piston half way up its pit.
shot 'maps\trial3_steamworks.brel' "$out/steamworks_basin.tga" "$steam_first,40:12"
# Let go of once the piston is up: over it before it sinks.
shot 'maps\trial3_steamworks.brel' "$out/steamworks_piston.tga" "$steam_first,40:23.07,-40:1.5"
# Resting by the flag before the hot plates.
steam_flag="$steam_first,40:23.07,-40:4.42,20:0.73,30:6.55"
shot 'maps\trial3_steamworks.brel' "$out/steamworks_flag.tga" "$steam_flag,0:10"
steam_second="$steam_flag,-30:8.09,-20:1.89"
shot 'maps\trial3_steamworks.brel' "$out/steamworks_hollow2.tga" "$steam_second,0:10"
# Come down into the third hollow at full tilt and brought level at once: it settles short of the pit.
steam_third="$steam_second,40:23.14,-40:5.25,-40:3.77"
shot 'maps\trial3_steamworks.brel' "$out/steamworks_hollow3.tga" "$steam_third,0:10"
# Tilted over the second pit before its piston is up: no spikes, no flag, the water lies on the sunken piston in sight.
shot 'maps\trial3_steamworks.brel' "$out/steamworks_too_soon.tga" "$steam_second,0:3,-40:8,0:4"
# The last well's steam at its pipes, over the loft back to the whirlpool.
shot 'maps\trial3_steamworks.brel' "$out/steamworks_last_pipes.tga" "$steam_third,40:23.1,-40:5.27,-30:1.58,20:4.8"
shot 'maps\trial3_steamworks.brel' "$out/steamworks_overview.tga" 0:0.1 overview 3190 380 0.125
# The Still: the water at its start beside the first cup, the view wide to show the cup, its pit and bridge.
shot 'maps\trial4_still.brel' "$out/still_start.tga" -10:1.2,0:4
# The water held in the first cup's deep end at a small tilt left, by the lamp, the gauge filling, the kerb up.
shot 'maps\trial4_still.brel' "$out/still_cup.tga" -10:1.20,-20:2.10,-5:2.08,12:10
# The gauge full, the water let go at a small tilt right: the bridge stays out while the water crosses.
shot 'maps\trial4_still.brel' "$out/still_cup_crossing.tga" -10:1.20,-20:2.10,-5:2.08,32:20.47,-15:2.5
# The block of ice in the first notch under the freezer: the bridge comes only for a block of most of the water,
# one that fills the notch up to the bright line across it.
shot 'maps\trial4_still.brel' "$out/still_notch.tga" -10:1.20,-20:2.10,-5:2.08,32:20.47,-30:3.30,-20:1.72,-10:0.81,0:4
# The block pushed on hard before the gauge is full, stopped at the gate at the ledge's end.
shot 'maps\trial4_still.brel' "$out/still_notch_gate.tga" -10:1.20,-20:2.10,-5:2.08,32:20.47,-30:3.30,-20:1.72,-10:0.81,10:6,-40:3
# The second notch, on the loft the still leads to, turned about, the block resting in it levelled; its far
# side gentler than the first's.
still_loft='-10:1.20,-20:2.10,-5:2.08,32:20.47,-30:3.30,-20:1.72,-10:0.81,10:20.22,-40:3.92,-15:0.10,-20:1.28,-20:3.45,25:5.11,20:1.57,10:1.16'
shot 'maps\trial4_still.brel' "$out/still_second_notch.tga" "$still_loft,0:4"
# Its gauge full, the block pushed on gently: it rolls slowly up the far side, the gate and the bridge staying.
shot 'maps\trial4_still.brel' "$out/still_second_notch_gentle.tga" "$still_loft,-15:21.7,15:4.5"
# Pushed on a third of the way through the wait: the block against the gate, the gate and the bridge going back.
shot 'maps\trial4_still.brel' "$out/still_second_notch_gate.tga" "$still_loft,-15:7,20:9"
# The water come into the dish at full tilt and held there: it lies against the gate at the top of the far side.
shot 'maps\trial4_still.brel' "$out/still_dish_gate.tga" "$still_loft",-15:21.70,40:3.38,15:0.11,40:10
# The same water, the tilt levelled, lying still in the dish up to the bright line, over the gauge's lamp, while
# its bridge comes and the gate sinks; the pocket at the chute's foot shut, its warning sign over it.
shot 'maps\trial4_still.brel' "$out/still_dish.tga" "$still_loft",-15:21.70,40:3.38,15:0.11,40:10,0:20
# Forty-odd seconds later: the bridge out over the spikes, the gate down, the arrow beyond it on the way to the whirlpool.
shot 'maps\trial4_still.brel' "$out/still_dish_bridge.tga" "$still_loft",-15:21.70,40:3.38,15:0.11,40:10,0:46
# Over the bridge and down into the sink, levelled: the water lies against the gate, the whirlpool beyond it,
# the corner with its arrow, valve and gauge behind, and the dish's pit beyond that.
shot 'maps\trial4_still.brel' "$out/still_sink.tga" "$still_loft",-15:21.70,40:3.38,15:0.11,40:10,0:46,35:3,0:10
# Held back in the corner by a small tilt right until the gauge is full: the gate sunk into the floor.
shot 'maps\trial4_still.brel' "$out/still_sink_gate.tga" "$still_loft",-15:21.70,40:3.38,15:0.11,40:10,0:46,35:3,0:10,-14:22
shot 'maps\trial4_still.brel' "$out/still_overview.tga" 0:0.1 overview 1460 -200 0.3
# Fan Shafts: the start beside the first fan shaft.
shot 'maps\trial5_fans.brel' "$out/fans_start.tga" 0:0.1,0:2
# The water's way in the scripted run, a stretch for each rest.
fans_press='0:10.0,-20:3.35,-5:2.73,-30:1.54,-20:0.53'
fans_lift="$fans_press,5:4.22,5:3.68,-30:4.73,-12:1.86"
fans_draught="$fans_lift,0:11.94,30:1.86,20:1.67,40:1.33,0:3.22"
fans_second_press="$fans_draught,0:21.07,-30:3.35,-20:2.1"
fans_last_shaft="$fans_second_press,5:4.78,5:3.68,-40:2.65,-20:1.32"
fans_hood="$fans_last_shaft,-40:1.62,20:2.93"
# Waiting in the pocket before the first press.
shot 'maps\trial5_fans.brel' "$out/fans_press.tga" "$fans_press,0:4"
# On the way to the lift: the sign on the floor pointing on, down to the
# platform at its end, the cage on it and its pulley.
shot 'maps\trial5_fans.brel' "$out/fans_lift_approach.tga" "$fans_press,5:4.22,5:3.68,-30:4.4"
# Waiting in the lift's well at the floor's end, and at the top, the
# platform level with the loft and the sign on it pointing back left.
shot 'maps\trial5_fans.brel' "$out/fans_lift.tga" "$fans_lift,0:2"
shot 'maps\trial5_fans.brel' "$out/fans_lift_top.tga" "$fans_lift,0:12"
# Held up in the draught, the tilt level, in the upturned basin sanded
# into the roof round the peak, under the valve piped to the tall gauge:
# the gate back to the right shut, its gear low, the gauge's bar hidden
# in its foot; five seconds on, the bar climbing out of the foot; and
# the gate risen, its gauge full, a sign beyond pointing on.
shot 'maps\trial5_fans.brel' "$out/fans_draught.tga" "$fans_draught,0:2"
shot 'maps\trial5_fans.brel' "$out/fans_draught_5s.tga" "$fans_draught,0:5"
shot 'maps\trial5_fans.brel' "$out/fans_draught_held.tga" "$fans_draught,0:21.07"
# Pressed into the corner under the gate by a tilt right, the water seen
# beside the gear; then five seconds level, the water back on the sand
# and the gauge's bar just out of its foot.
fans_corner="${fans_lift},0:11.94,30:1.86,20:1.67,40:1.33,0:1.5,-30:6"
shot 'maps\trial5_fans.brel' "$out/fans_draught_corner.tga" "$fans_corner"
shot 'maps\trial5_fans.brel' "$out/fans_draught_corner_level.tga" "$fans_corner,0:5"
# Waiting before the second press, and before the last shaft.
shot 'maps\trial5_fans.brel' "$out/fans_second_press.tga" "$fans_second_press,0:4"
shot 'maps\trial5_fans.brel' "$out/fans_last_shaft.tga" "$fans_last_shaft,0:4"
# Held up under the hood at the top of the last shaft, the tilt level:
# straight on the loft climbs to a sump; back to the left the gate rises,
# its gauge filling.
shot 'maps\trial5_fans.brel' "$out/fans_last_fork.tga" "$fans_hood,0:3"
shot 'maps\trial5_fans.brel' "$out/fans_last_fork_held.tga" "$fans_hood,0:19.6"
# Beyond the gate, the water lying still in the dip, the tilt level: the
# last gate's gauge and the valve over the dip, the pit under the shelf
# back to the right, warning signs over it; and the gate risen.
fans_dip="$fans_hood,0:21,30:3"
shot 'maps\trial5_fans.brel' "$out/fans_dip.tga" "$fans_dip,0:4"
shot 'maps\trial5_fans.brel' "$out/fans_dip_held.tga" "$fans_dip,0:14"
shot 'maps\trial5_fans.brel' "$out/fans_overview.tga" 0:0.1 overview 1600 -750 0.22
# The Foundry's rests: the hollow under the basin that calls the bridge (the
# tiled start above it), the flag's hollow under the crucible's first basin,
# the crucible's hollow, and the landing over the last floor; the bridge
# crossed slowly, held out by the water on it; the first basin held, the
# block going back into the wall, the crucible held, the piston up, the
# water crossing it slowly, and the water on its way up the ramp to the
# whirlpool.
shot 'maps\trial6_foundry.brel' "$out/foundry_basin.tga" -30:6.5,0:8
shot 'maps\trial6_foundry.brel' "$out/foundry_bridge_slowly.tga" -30:6.5,40:25,-15:7
shot 'maps\trial6_foundry.brel' "$out/foundry_first_basin.tga" -30:6.5,40:23.3,-40:4.7,-30:3.1,0:8
shot 'maps\trial6_foundry.brel' "$out/foundry_block.tga" -30:6.5,40:23.3,-40:4.7,-30:3.1,40:12
shot 'maps\trial6_foundry.brel' "$out/foundry_crucible.tga" -30:6.5,40:23.3,-40:4.7,-30:3.1,40:23.4,-40:6.5,0:8
shot 'maps\trial6_foundry.brel' "$out/foundry_piston.tga" -30:6.5,40:23.3,-40:4.7,-30:3.1,40:23.4,-40:6.5,40:18
shot 'maps\trial6_foundry.brel' "$out/foundry_piston_slowly.tga" -30:6.5,40:23.3,-40:4.7,-30:3.1,40:23.4,-40:6.5,40:30,-15:4
shot 'maps\trial6_foundry.brel' "$out/foundry_landing.tga" -30:6.5,40:23.3,-40:4.7,-30:3.1,40:23.4,-40:6.5,40:23.3,-40:1.8,0:8
shot 'maps\trial6_foundry.brel' "$out/foundry_ramp.tga" -30:6.5,40:23.3,-40:4.7,-30:3.1,40:23.4,-40:6.5,40:23.3,-40:1.8,0:8,-30:3
shot 'maps\trial6_foundry.brel' "$out/foundry_overview.tga" 0:0.1 overview 2750 800 0.13
echo "Screenshots in $out"
