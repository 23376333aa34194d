#!/usr/bin/env python3
# Writes data/maps/testLevel.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *

lv = L("""The Long Tilt - the first level, and the one the game starts with.

Teaches tilting, the water's cling and checkpoints. The water starts on the
top of four shelves and is tilted right, left, right and left down them: the
cloth and sand shelves hold it back (the water clings to them, so tilt
harder there), the wood and stone ones let it run. A flag on the floor below
is the first checkpoint. A sandy stretch slows the water before a ferry: a
tray over a pit of spikes that sets off a moment after the water is in it;
held level (a touch to the left), it carries the water across, and at the
far side its right wall slides on without it, so the water runs out onto the
floor.
A second flag, a bucket lift up to a high ledge, four more shelves, a third
flag, a second ferry, and the whirlpool.

Ids: 21 and 121 the first ferry's tray and wall, 22 the lift, 23 and 123 the
second ferry, 12 to 14 the checkpoint bells, 18 the sparkle burst at the end,
19 the gong, 20 the objects that animate from the start.""")
start(lv, 80, 0, left=-40)
x, y = zigzag(lv, 0, 0, 4, 640, ['cloth', 'wood', 'sand', 'stone'])
floor(lv, -40, 1100, y)
checkpoint(lv, 800, 960, y, [21, 121], bell=12)
plan(lv, 'out along the floor', -30, 'xright', 1000)
ex, ey, _ = ferry(lv, 1100, y, 500, 21)
plan(lv, 'pour out of the ferry', -35, 'xright', ex + 80, cont=True)
floor(lv, ex, 2000, ey)
checkpoint(lv, 1820, 1940, ey, [22], bell=13)
lx, ly = lift(lv, 2000, ey, 440, 22)
plan(lv, 'pour onto the ledge', -40, 'xright', lx + 120, cont=True)
floor(lv, lx, 2300, ly)
x2, y2 = zigzag(lv, 2300, ly, 4, 600, ['wood', 'sand', 'cloth', 'stone'], first=False)
floor(lv, 2260, 3100, y2)
checkpoint(lv, 2900, 3040, y2, [23, 123], bell=14)
plan(lv, 'out along the floor', -30, 'xright', 2980)
ex, ey, _ = ferry(lv, 3100, y2, 400, 23, label='second ferry')
plan(lv, 'pour out of the second ferry', -35, 'xright', ex + 80, cont=True)
finish(lv, ex, ey)
write(lv, 'testLevel')
