#!/usr/bin/env python3
# Writes data/maps/trial6_foundry.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *

lv = L("""The Foundry - the ideas of the earlier levels, together.

The water boils up a chimney from a heated well and condenses in the loft
above (boiling on purpose to rise), freezes before a grate over spikes and
thaws beyond it. Past the first checkpoint it drops to a floor
whose arm climbs back LEFT, under the floor it came along, to a basin: a
bridge comes out over the spiked pit at the right only while water stands
in that basin, and it takes 20 s. Hold the water up there (tilted left,
against the way on) until the bridge is out, then go right at once: the
bridge draws back a few seconds after the water has run down out of the
basin. A water that is swung to and fro never stays long enough, and comes
to the pit with no bridge. Then a fan shaft, and a ferry over spikes held
level while it crosses. Past the third checkpoint the same machine is turned
about: the basin is up the slope at the RIGHT, the way the water has always
gone, and the way on is back LEFT, down a chute and over a pit whose bridge
comes only while the water is held at the right. Over it, the water drops to
the last floor, a fork: left, the way it is going, the floor ends in spikes;
right, under all of the turn, lies the whirlpool. Turn as it lands.

Ids: 71 the chimney's fan force, 72 and 172 the ferry's tray and wall, 73
the first held bridge, 74 the fan shaft's force, 75 the turned bridge, 12 to
14 the checkpoint bells, 18 the sparkle burst, 19 the gong, 20 the objects
that animate from the start.""")
lv.matmap = {'metal': 'gfx\\surfaces\\iron.tga'}
lv.backdrop = 'gfx\\backgrounds\\foundry.tga'
start(lv, -100, 0)
floor(lv, -240, 400, 0)
x, y = chimney(lv, 400, 0, 71, label='first chimney')
lv.sound('furnace', 440, 60, 700, 1)
lv.emitter('embers', 420, 90, 0, -1)
lv.emitter('embers', 460, 90, 0, -1)
floor(lv, x + 560, x + 800, y)
x, y = freeze_grate(lv, x + 800, y, label='grate')
floor(lv, x, x + 700, y)
checkpoint(lv, x + 400, x + 540, y, [73], bell=12)
plan(lv, 'on to the drop', -30, 'xright', x + 600)
x, y = held_bridge(lv, x + 700, y, 500, 73)
floor(lv, x, x + 300, y)
x, y = updraft(lv, x + 300, y, 300, 74, label='fan shaft')
floor(lv, x + 520, x + 900, y)
checkpoint(lv, x + 560, x + 700, y, [72, 172], bell=13)
plan(lv, 'on to the ferry', -30, 'xright', x + 800)
ex, ey, _ = ferry(lv, x + 900, y, 480, 72)
plan(lv, 'pour out of the ferry', -35, 'xright', ex + 80, cont=True)
floor(lv, ex, ex + 1300, ey)
checkpoint(lv, ex + 200, ex + 340, ey, [75], bell=14)
plan(lv, 'on to the turn', -30, 'xright', ex + 1100)
x, y = held_turn(lv, ex + 1300, ey, 400, 75)
x, y = last_fork(lv, x, y, 1600)
finish(lv, x, y)
write(lv, 'trial6_foundry')
