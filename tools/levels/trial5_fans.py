#!/usr/bin/env python3
# Writes data/maps/trial5_fans.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *

lv = L("""Fan Shafts - blown upwards.

Four shafts with a fan at the foot, each blowing harder than the water
falls: tilt the water in and it rises to the top, where a tilt to the right
spills it onto the loft. Drops that hang back in the draught are left
behind, so tilt firmly. A ferry and a lift join the shafts; the last shaft,
a third taller than the others, leads to the whirlpool.

Ids: 61, 63, 65 and 66 the fans' forces, 62 and 162 the ferry's tray and wall,
64 the lift, 12 and 13 the checkpoint bells, 18 the sparkle burst, 19 the
gong, 20 the objects that animate from the start.""")
lv.backdrop = 'gfx\\backgrounds\\vents.tga'
start(lv, -100, 0)
floor(lv, -240, 400, 0)
x, y = updraft(lv, 400, 0, 300, 61, label='first fan shaft')
floor(lv, x + 520, x + 900, y)
checkpoint(lv, x + 640, x + 760, y, [62, 162], bell=12)
plan(lv, 'on to the ferry', -30, 'xright', x + 800)
ex, ey, _ = ferry(lv, x + 900, y, 480, 62)
plan(lv, 'pour out of the ferry', -35, 'xright', ex + 80, cont=True)
floor(lv, ex, ex + 300, ey)
x, y = updraft(lv, ex + 300, ey, 300, 63, label='second fan shaft', ceiling=740)
floor(lv, x + 520, x + 700, y)
checkpoint(lv, x + 420, x + 540, y, [64], bell=13)
plan(lv, 'on to the lift', -30, 'xright', x + 600)
lx, ly = lift(lv, x + 700, y, 360, 64)
plan(lv, 'off the lift', -30, 'xright', lx + 100, cont=True)
floor(lv, lx, lx + 300, ly)
x, y = updraft(lv, lx + 300, ly, 300, 65, label='third fan shaft')
floor(lv, x + 520, x + 820, y)
x, y = updraft(lv, x + 820, y, 400, 66, label='tall fan shaft')
finish(lv, x + 520, y)
write(lv, 'trial5_fans')
