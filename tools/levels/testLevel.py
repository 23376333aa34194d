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
up a ramp under the floor above is a basin, and only while the water is
held in it does the bucket come down (about 19 s; the view widens to show
it). Tilted right too soon, the water falls down the empty shaft; held, it
runs into the bucket, which rises to a high ledge.
Four more shelves, a second flag, and the last wait: before a pit of spikes
the floor dips into a hollow against a lip. While the water rests in it
(level, or a touch to the right), a bridge slides slowly out of the far
side; tilted back left out of the hollow, the bridge goes back; tilted hard
right over the lip too soon, the water is lost. Once the bridge is across,
over the lip and on to the whirlpool.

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
plan(lv, 'up into the basin', 30, 'mover', 22, 570, 40)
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
plan(lv, 'hold at the foot of the step', 30, 'mover', 23, 380, 40)
plan(lv, 'down the slope and over the bridge', -30, 'xright', ex + 330, 40, carrier=0)
finish(lv, bx, by)
# The opening tour starts over the bridge's pit rather than at the whirlpool:
# on its way to the water it shows the step where the water waits for the
# bridge, and the bucket at the top of its shaft.
lv.camera = (ex + 40, by - 150)
write(lv, 'testLevel')
