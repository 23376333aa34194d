#!/usr/bin/env python3
# Writes data/maps/trial3_steamworks.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *

lv = L("""Steamworks - climbing by steam.

Four heated wells: the water falls into each, boils, and rises as steam up a
chimney into a loft, where a fan blows it off the hole and a cold pipe turns
it back into water on a wooden floor. Steam goes where it likes; only cold
water can be steered, so let it settle before tilting on. Between the
chimneys a ferry crosses a pit of spikes (a cold stretch before it makes
sure no steam rides along) and a lift climbs to the last two, which stand
one above the other.

Ids: 41, 43, 45 and 46 the fans' forces, 42 and 142 the ferry's tray and wall,
44 the lift, 12 and 13 the checkpoint bells, 18 the sparkle burst, 19 the
gong, 20 the objects that animate from the start.""")
lv.backdrop = 'gfx\\backgrounds\\brick.tga'
start(lv, -100, 0)
floor(lv, -240, 400, 0)
x, y = chimney(lv, 400, 0, 41, label='first chimney')
floor(lv, x + 560, 1500, y)
checkpoint(lv, 1340, 1460, y, [42, 142], bell=12)
plan(lv, 'on to the ferry', -30, 'xright', 1400)
ex, ey, _ = ferry(lv, 1500, y, 480, 42)
plan(lv, 'pour out of the ferry', -35, 'xright', ex + 80, cont=True)
floor(lv, ex, ex + 300, ey)
x, y = chimney(lv, ex + 300, ey, 43, label='second chimney')
floor(lv, x + 560, x + 1000, y)
checkpoint(lv, x + 840, x + 960, y, [44], bell=13)
plan(lv, 'on to the lift', -30, 'xright', x + 900)
lx, ly = lift(lv, x + 1000, y, 360, 44)
plan(lv, 'off the lift', -30, 'xright', lx + 100, cont=True)
floor(lv, lx, lx + 300, ly)
x, y = chimney(lv, lx + 300, ly, 45, label='third chimney')
floor(lv, x + 560, x + 960, y)
x, y = chimney(lv, x + 960, y, 46, label='fourth chimney')
finish(lv, x + 560, y)
write(lv, 'trial3_steamworks')
