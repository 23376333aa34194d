#!/usr/bin/env python3
# Writes data/maps/testLevel.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *

lv = L("""The Long Tilt - the first level, and the one the game starts with.

Teaches tilting both ways, and waiting. The water starts on the top of four
shelves and is tilted right, left, right and left down them: the cloth and
sand shelves hold it back, the wood and stone ones let it run. A flag on the
floor below is the first checkpoint.
Then the floor ends over a step; below it the way on runs right to a shaft,
but the bucket that crosses it waits at the top. A sign says to tilt left:
up a ramp under the floor above is a basin, and water in it calls the
bucket down (about 19 s; the view widens to show it coming). Tilted right
before the bucket is down, the water falls down the empty shaft; held until
then, it runs into the bucket, which rises to a high ledge, where a second
flag is the second checkpoint.
Four more shelves, and the last wait: the floor ends in a step down to a
long slope that runs down to a pit of spikes. Held left at the foot of the
step (harder than the slope, so the water does not run down it), the water
brings a bridge slowly out over the pit (19 s), and the bridge draws back
the moment the water leaves; a second sign points left there. Let go too
soon, the water runs into the pit. Once the bridge is across, down the slope,
over it and on to the whirlpool.
Thoughtless tilting loses: the shelves need both ways in turn, and each wait
needs the water held left in one place for longer than a regular swing
holds it.

Ids: 22 the bucket, 23 the bridge, 12 and 13 the checkpoint bells, 18 the
sparkle burst at the end, 19 the gong, 20 the objects that animate from the
start.""")
start(lv, 80, 0, left=-40)
x, y = zigzag(lv, 0, 0, 4, 640, ['cloth', 'wood', 'sand', 'stone'])
edge = 1400
floor(lv, -40, edge, y)
checkpoint(lv, 800, 960, y, [22], bell=12)
plan(lv, 'along the floor', -20, 'xright', edge - 600)
plan(lv, 'over the step', -8, 'yabove', y + 100)
sx, y2, ly = basin_lift(lv, edge, y, 570, 22)
plan(lv, 'up into the basin', 30, 'mover', 22, 570, 40, think=True)
plan(lv, 'down into the bucket', -30, 'moverback', 22, 540, 30, carrier=22)
plan(lv, 'ride the bucket', 0, 'moverback', 22, 0, 25, cont=True)
plan(lv, 'pour onto the ledge', -40, 'xright', sx + 220, cont=True)
floor(lv, sx + 100, sx + 400, ly)
checkpoint(lv, sx + 180, sx + 320, ly, [23], bell=13)
x2, y3 = zigzag(lv, sx + 400, ly, 4, 600, ['wood', 'sand', 'cloth', 'stone'], first=False)
crest = x2 + 1000
floor(lv, x2, crest, y3)
plan(lv, 'over the step', -15, 'xright', crest + 20, 40)
bx, by, kx, ex = slope_bridge(lv, crest, y3, 23)
plan(lv, 'hold at the foot of the step', 30, 'mover', 23, 380, 40, think=True)
plan(lv, 'down the slope and over the bridge', -30, 'xright', ex + 330, 40, carrier=0)
finish(lv, bx, by)
# The opening tour starts over the bridge's pit rather than at the whirlpool:
# on its way to the water it shows the step where the water waits for the
# bridge, and the bucket at the top of its shaft.
lv.camera = (ex + 40, by - 150)
write(lv, 'testLevel')
