#!/usr/bin/env python3
# Writes data/maps/trial4_still.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *

lv = L("""The Still - water held still, frozen and boiled.

New here: water HELD in a cup moves a bridge. Eight shelves of cloth and sand
lead down to a freezer and a grate over spikes: the water crosses it as
ice and thaws, falls into a well with a heater, boils up a shaft and is
condensed by a cold pipe in the loft above. Past a checkpoint it runs down
a chute, under a baffle that takes the rush out of it, into a cup before
a pit of spikes. While water lies in the cup's deep end, a bridge slides
out over the pit, slowly: the cup drains towards the pit unless the water
is tilted LEFT, against the way on, and held there (a sign shows it) until
the bridge is all the way out, twenty seconds. Then go RIGHT at once:
water draining from the deep end stops the bridge, and a moment after it
reaches the ledge the bridge goes back. A swing spills the water early,
the bridge stops short and most of the water falls on the spikes; the
far side stands higher behind a lintel, so no rush flies the gap. Past a
second checkpoint a second, wider cup holds it for a longer bridge, and a
bucket lift takes it up to the whirlpool.

Ids: 51 the loft's fan force, 53 and 55 the bridges, 54 the lift, 12 and 13 the
checkpoint bells, 18 the sparkle burst, 19 the gong, 20 the objects that
animate from the start.""")
lv.backdrop = 'gfx\\backgrounds\\panels.tga'
start(lv, 60, 0, left=-40)
x, y = zigzag(lv, 0, 0, 8, 640, ['cloth', 'sand'])
floor(lv, -40, 900, y)
x, y = freeze_grate(lv, 900, y, label='grate')
floor(lv, x, x + 400, y)
x, y = chimney(lv, x + 400, y, 51, label='shaft')
floor(lv, x + 560, x + 1000, y)
checkpoint(lv, x + 620, x + 740, y, [53], bell=12)
x, y = cup_bridge(lv, x + 1000, y, 53, label='first cup', gap=300, hold=20)
floor(lv, x, x + 800, y)
checkpoint(lv, x + 440, x + 560, y, [55], bell=13)
x, y = cup_bridge(lv, x + 800, y, 55, label='second cup', width=240, slope=38, gap=320, hold=20)
floor(lv, x, x + 400, y)
plan(lv, 'on to the lift', -20, 'xright', x + 250)
lx, ly = lift(lv, x + 400, y, 300, 54)
plan(lv, 'off the lift', -30, 'xright', lx + 100, cont=True)
finish(lv, lx, ly)
write(lv, 'trial4_still')
