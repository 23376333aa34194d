#!/usr/bin/env python3
# Writes data/maps/trial3_steamworks.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *

lv = L("""Steamworks - heat that lifts, heat that scalds.

The new idea: a heater can be the way up, and it need not lie where the
slope pulls. The start's floor runs right to a pit of spikes; the way on is
behind the start, in a heated well to the left: boil the water there, then
tilt right while the steam rises up the chimney, condenses under the cold
pipes and runs along the loft above the start (tilted left, the loft drains
back down the chimney and the water only goes round).
Off the end of the loft the water lands at the foot of a slope. Up the slope
to the left, under a valve, is a basin; ahead to the right, a pit of spikes
with a piston at its bottom, too wide to leap. The piston rises only while
water lies in the basin, and it sinks as soon as water reaches the edge of the
pit: hold the water up there until the piston is level with the floor, then go
right at once; the floor beyond is a step lower, so water that goes at once is
over before the piston has sunk far. Water that comes and goes from the basin
sinks the piston each time it runs down to the pit, and so does water that
falls into the pit or comes back to the start.
Beyond it two hot plates boil water that lingers on them (cross them without
stopping, or the steam is lost out of the hood), hot stairs lead down to a
ferry over a pit, a lift climbs to a last heated well, and that well lifts
the water to a loft whose whirlpool lies back to the left, over the lift:
the way the water came.
The opening tour glides from the whirlpool over the hot plates and the piston to
the start.

Ids: 41 and 46 the fans' forces, 42 and 142 the ferry's tray and wall, 44 the
piston, 45 the lift, 12 and 13 the checkpoint bells, 18 the sparkle burst, 19 the gong, 20
the objects that animate from the start.""")
lv.backdrop = 'gfx\\backgrounds\\brick.tga'
BX = -100                                     # the well lies left of here
start(lv, 150, 0, left=BX - 80, sign=-1)
floor(lv, BX, 400, 0)
dead_end_pit(lv, 400, 0, 200, -216, label='the pull of the slope')
cy = boiler(lv, BX, 0, 41, reach=920, label='the well behind the start')
lv.box(BX + 1000, cy - 80, BX + 1040, cy + 40, 'stone')   # the loft's end: the water drops through the gap before it
plan(lv, 'back into the heated well', 30, 'xleft', BX + 20, maxs=30)
plan(lv, 'boil up behind the start', -20, 'ybelow', cy + 30, maxs=60)
plan(lv, 'along the loft', -30, 'yabove', cy + 120, maxs=40)
# Off the loft's end onto the slope: the basin lies under the loft, against
# the dead-end pit's far wall; the piston's pit ahead.
px, py = held_piston(lv, 1300, 0, 44, basin=640, width=480, slope=115)
# Drops left behind in the basin while the rest goes round are lost, and come
# back here, where the water started: they call the piston down as they come.
lv.trig(404, 120, -45, 180, -15, 44)
plan(lv, 'hold the water in the basin', 40, 'mover', 44, 219, maxs=40)
plan(lv, 'over the piston at once', -30, 'xright', px + 60, maxs=30)
x, y = hot_plates(lv, px, py)
plan(lv, 'over the hot plates', -30, 'xright', x, maxs=30)
floor(lv, x, x + 40, y)
# Hot stairs: shelves down to the ferry, heated at their far ends.
zx, zy = zigzag(lv, x + 40, y + 100, 4, 560, ['metal', 'wood', 'metal', 'stone'], first=False, label='stair')
floor(lv, zx, zx + 1100, zy)
checkpoint(lv, zx + 800, zx + 920, zy, [42, 142], bell=12)
plan(lv, 'on to the ferry', -30, 'xright', zx + 900, maxs=30)
ex, ey, _ = ferry(lv, zx + 1100, zy, 480, 42)
plan(lv, 'pour out of the ferry', -35, 'xright', ex + 80, cont=True)
floor(lv, ex, ex + 400, ey)
checkpoint(lv, ex + 200, ex + 320, ey, [45], bell=13)
lx, ly = lift(lv, ex + 400, ey, 300, 45)
plan(lv, 'off the lift', -30, 'xright', lx + 100, cont=True)
floor(lv, lx, lx + 300, ly)
ex, ey = lx - 100, ly
# The last well: its loft runs back left over the ferry to the whirlpool.
WX = ex + 400
cy = boiler(lv, WX, ey, 46, s=-1, reach=900, label='the last chimney')
plan(lv, 'boil up the last chimney', -20, 'ybelow', cy + 30, maxs=60)
finish_left(lv, WX - 900, cy)
plan(lv, 'back left to the whirlpool', 30, 'finished', maxs=60)
write(lv, 'trial3_steamworks')
