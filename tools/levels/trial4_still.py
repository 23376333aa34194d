#!/usr/bin/env python3
# Writes data/maps/trial4_still.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *

lv = L("""The Still - freezing, boiling and a bridge.

Two shelves of cloth and sand lead down to a freezer and a grate over
spikes: the water crosses it as ice, thaws, and falls into a well with a
heater, boils up a shaft and is condensed by a cold pipe in the loft above.
There a checkpoint slides a bridge out over the next pit; a gate holds the
water at the edge until the bridge is out. A ferry and a bucket lift take
the water up to the whirlpool.

Ids: 51 the loft's fan force, 52 and 152 the ferry's tray and wall, 53 and
153 the bridge and its gate, 54 the lift, 12 and 13 the checkpoint bells, 18 the sparkle burst,
19 the gong, 20 the objects that animate from the start.""")
lv.backdrop = 'gfx\\backgrounds\\panels.tga'
start(lv, 60, 0, left=-40)
x, y = zigzag(lv, 0, 0, 2, 640, ['cloth', 'sand'])
floor(lv, -40, 900, y)
x, y = freeze_grate(lv, 900, y, label='grate')
floor(lv, x, x + 400, y)
x, y = chimney(lv, x + 400, y, 51, label='shaft')
floor(lv, x + 560, x + 1200, y)
checkpoint(lv, x + 640, x + 760, y, [52, 152], bell=12)
x, y = bridge(lv, x + 1200, y, 200, 53)
floor(lv, x, x + 500, y)
plan(lv, 'on to the ferry', -30, 'xright', x + 400)
ex, ey, _ = ferry(lv, x + 500, y, 480, 52)
plan(lv, 'pour out of the ferry', -35, 'xright', ex + 80, cont=True)
floor(lv, ex, ex + 400, ey)
checkpoint(lv, ex + 200, ex + 340, ey, [54], bell=13)
lx, ly = lift(lv, ex + 400, ey, 360, 54)
plan(lv, 'off the lift', -30, 'xright', lx + 100, cont=True)
finish(lv, lx, ly)
write(lv, 'trial4_still')
