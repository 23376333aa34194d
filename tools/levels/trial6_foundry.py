#!/usr/bin/env python3
# Writes data/maps/trial6_foundry.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *

lv = L("""The Foundry - everything in turn.

A chimney to boil up, a grate to cross as ice, a bridge that slides out from
a checkpoint, a fan shaft, a ferry and a lift, and a last frozen crossing
into the whirlpool. Every pit has spikes: a careless tilt loses water.

Ids: 71 the chimney's fan force, 72 and 172 the ferry's tray and wall, 73
the held bridge, 74 the fan shaft's force, 12 and 13 the checkpoint bells,
18 the sparkle burst, 19 the gong, 20 the objects that animate from the start.""")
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
checkpoint(lv, x + 100, x + 260, y, [73], bell=12)
plan(lv, 'on to the drop', -30, 'xright', x + 500)
x, y = held_bridge(lv, x + 700, y, 500, 73)
floor(lv, x, x + 300, y)
x, y = updraft(lv, x + 300, y, 300, 74, label='fan shaft')
floor(lv, x + 520, x + 900, y)
checkpoint(lv, x + 560, x + 700, y, [72, 172], bell=13)
plan(lv, 'on to the ferry', -30, 'xright', x + 800)
ex, ey, _ = ferry(lv, x + 900, y, 480, 72)
plan(lv, 'pour out of the ferry', -35, 'xright', ex + 80, cont=True)
finish(lv, ex, ey)
write(lv, 'trial6_foundry')
