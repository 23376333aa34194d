#!/usr/bin/env python3
# Writes data/maps/trial5_fans.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *

lv = L("""Fan Shafts - blown upwards, timed and forked.

New here: timing, and a fork. Eight shelves lead down to the first shaft.
Shafts with a fan at the foot blow the water
up to a loft; on each loft a press rises and falls for ever: hold the
water back (tilt a little left) until the press goes up, then run under it
at once, or it crushes what lies beneath. Past each press a gantry (a checkpoint only
before the first, so water lost at the second goes back over both): a cup before a pit of spikes whose bridge slides out only while
the water is held in the cup, tilted LEFT against the way on, for twenty
seconds; then go RIGHT at once. A third shaft, and last a tall shaft
that forks at the top: the loft to the right, the way every shaft has
gone so far, ends on spikes; the sign points left, over the way in, to
the whirlpool.

Ids: 61, 63, 68 and 65 the fans' forces, 62 and 64 the gantries' bridges, 66
and 67 the presses, 12 and 14 the checkpoint bells, 18 the sparkle
burst, 19 the gong, 20 the objects that animate from the start.""")
lv.backdrop = 'gfx\\backgrounds\\vents.tga'
start(lv, 60, 0, left=-40)
start_area = (-40, -160, 260, 0)
x, y = zigzag(lv, 0, 0, 8, 640, ['wood', 'stone'])
floor(lv, -40, 1000, y)
x, y = updraft(lv, 1000, y, 300, 61, label='first fan shaft')
floor(lv, x + 520, x + 1300, y)
press(lv, x + 640, y, 66, start_area, label='first press')
checkpoint(lv, x + 900, x + 1020, y, [62], bell=12)
x, y = cup_bridge(lv, x + 1300, y, 62, way_in=x + 760, label='first gantry', gap=240, hold=20, overlap=120, drain_back=True)
floor(lv, x, x + 300, y)
x, y = updraft(lv, x + 300, y, 300, 63, label='second fan shaft')
floor(lv, x + 520, x + 1300, y)
press(lv, x + 640, y, 67, start_area, label='second press')
x, y = cup_bridge(lv, x + 1300, y, 64, way_in=x + 760, label='second gantry', width=240, slope=38, gap=260, hold=20, overlap=120, drain_back=True)
floor(lv, x, x + 300, y)
x, y = updraft(lv, x + 300, y, 300, 68, label='third fan shaft')
floor(lv, x + 520, x + 1100, y)
checkpoint(lv, x + 620, x + 740, y, [], bell=14)
x += 400
x, y = fork_shaft(lv, x + 700, y, 460, 65)
floor(lv, x - 600, x, y)
finish_left(lv, x - 600, y)
plan(lv, 'into the whirlpool', 30, 'finished', maxs=60)
write(lv, 'trial5_fans')
