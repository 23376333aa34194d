#!/usr/bin/env python3
# Writes data/maps/trial3_steamworks.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *

lv = L("""Steamworks - heat that lifts, heat that scalds.

The new idea: a heater can be the way up, and it need not lie where the
slope pulls. The start's floor runs right to a pit of spikes; the way on is
behind the start, in a heated well to the left: boil the water there, then
tilt right while the steam rises up the chimney. At the top a fan blows it
under cold pipes, which drip: there it turns back into water, on the loft
above the start, and the view widens while the steam is up there so that
the pipes and the loft are seen. Tilted left, the loft drains back down the
chimney and the water only goes round.
Off the end of the loft the water lands on a slope and comes to rest in a
hollow at its foot. Up the slope to the left, under a valve, is a basin;
ahead to the right, a pit with a piston at its bottom, too wide to leap.
The piston rises only while water lies in the basin, and sinks a second
after the water leaves it, or at once when water reaches the edge of the
pit: hold the water up there until the gauge is full, then go right at
once; the floor beyond is a step lower, so water that goes at once is over
before the piston has sunk far. Water that goes sooner falls onto the
piston at the bottom of the pit and stays there for good: no flag brings
it back to try again, so the level must be restarted. The view is wide in
the hollow and in the basin: the piston is in sight all the while.
Beyond the pit a long shelf, then a step down into a hollow by a flag,
where the water rests with the two hot plates under their hood in view;
then a run-up to them. Water that lingers on them boils into the hood and
is lost: cross them in one go. Off the plates the water falls into a
second hollow, whose basin lies up the slope under the plates, and a
second piston; then a flag and a third hollow, basin and piston. Last, a
well like the first: its steam rises to dripping pipes over a loft that
runs back left, over the way in, to the whirlpool.
The opening tour glides from the whirlpool over the pistons to the start.

Ids: 41 and 46 the wells' fan forces, 44, 47 and 49 the pistons, 12, 13
and 14 the checkpoint bells, 18 the sparkle burst, 19 the gong, 20 the
objects that animate from the start.""")
lv.backdrop = 'gfx\\backgrounds\\brick.tga'

def pipes_in_view(x, y, s):
    """Where a well's steam turns back into water (its boiler at x, y,
    facing s): the cold pipes drip, and the view widens while the steam is
    up there, so that the pipes and the loft under them are seen."""
    for k in range(4):
        lv.emitter('drips', x + s * (112 + 64 * k), y - 300, 0, 1)
    lv.trig(602, min(x - s * 120, x + s * 400), y - 336, max(x - s * 120, x + s * 400), y - 256, 0)


def sump_piston(lv, x, y, mid, basin, width=500, depth=230, speed=11.6, step=50):
    """A piston held up from a basin, as pieces.held_piston, over a sump
    rather than spikes: water that goes before the piston is up falls onto
    it at the bottom and stays there, alive, for good; no flag brings it
    back to try again. The piston rises only while water lies in the basin,
    so a few drops fallen in are lifted out with it when the rest is held
    there. Returns the cursor on the lower floor beyond the pit."""
    lv.c('--- The piston: it rises only while water is held in the basin up the slope; its pit keeps what falls in ---')
    lv.box(x + width, y + step, x + width + 40, y + depth + 40, 'stone')  # pit's far wall, a step down
    lv.box(x, y + depth, x + width, y + depth + 20, 'metal', id=mid)
    lv.mover(mid, speed, 0, -depth)
    h1, h2, lip = basin_slope(lv, x, y, mid, basin)
    # A low ceiling from the hollow to the pit: water coming fast out of the
    # hollow is not thrown over the pit.
    lv.box(lip - 40, y - 90, x, y - 50, 'stone')
    lv.box(x - 40, y + 40, x, y + depth + 40, 'stone')                   # pit's near wall
    lv.box(x - 40, y + depth + 20, x + width + 40, y + depth + 60, 'stone')  # pit floor
    # Water on the way to the pit sends the piston down at once.
    lv.trig(Mover_goto_start_a, x - 100, y - 80, x, y, mid)
    lv.obj('warning', x + width / 2, y - 60)
    lv.sound('machine', x + width / 2, y + depth / 2, 450, 1)
    return x + width, y + step


start(lv, 150, 0, left=-180, sign=-1)
BX = -100                                     # the well lies left of here
floor(lv, BX, 400, 0)
dead_end_pit(lv, 400, 0, 200, -216, label='the pull of the slope')
cy = boiler(lv, BX, 0, 41, reach=1100, label='the well behind the start')
# The loft's end: the water drops through the gap before it, straight down
# into the hollow at the foot of the slope below.
lv.box(BX + 1190, cy - 80, BX + 1230, -40, 'stone')
pipes_in_view(BX, 0, 1)
checkpoint(lv, 560, 700, cy, [44], bell=12)
plan(lv, 'back into the heated well', 30, 'xleft', BX + 20, maxs=30)
plan(lv, 'boil up behind the start', -20, 'ybelow', cy + 30, maxs=60)
plan(lv, 'along the loft', -30, 'yabove', cy + 120, maxs=40)
px, py = sump_piston(lv, 1300, 0, 44, basin=640)
# Drops left behind in the basin while the rest goes round are lost, and come
# back here, where the water started: they call the piston down as they come.
lv.trig(404, 120, -45, 180, -15, 44)
plan(lv, 'down to the hollow', -20, 'yabove', -60, maxs=30)
plan(lv, 'hold the water in the basin', 40, 'mover', 44, 229, maxs=40, think=True)
plan(lv, 'over the piston at once', -40, 'xright', px + 60, maxs=30)
# Beyond the pit a long shelf, then a step down into a hollow by a flag,
# where water that comes back waits, and a ramp up to the run-up to the
# plates: water that comes slowly onto them boils. Tilted back, the water
# in the hollow meets the shelf's face rather than running on to the pit;
# resting there, the view widens over the plates and the hood.
h1, h2 = px + 520, px + 640
lv.poly([px, py, h1, py, h1, py + 40, h2, py + 40, h2 + 160, py, px + 1100, py,
         px + 1100, py + 100, px, py + 100], 'stone')
lv.trig(602, h1, py - 60, h2, py + 40, 0)
checkpoint(lv, h1, h2, py, [47], bell=13)
x, y = hot_plates(lv, px + 1100, py, plate=24)
plan(lv, 'ease off by the flag', 30, 'xright', h1 + 40, maxs=30)
plan(lv, 'back to the flag', 30, 'xleft', h1 + 40, maxs=30)
plan(lv, 'over the hot plates', -30, 'xright', x, maxs=30, think=True)
# Off the end of the plates the water falls against a wall into the hollow
# of a second piston, whose basin lies up the slope under the plates.
lv.box(x + 80, y - 260, x + 120, 340, 'stone')
lv.box(x, y - 260, x + 80, y - 220, 'stone')                  # the hood reaches the wall
lv.box(x - 420, y + 40, x - 380, 440, 'stone')                # the basin's back wall
px2, py2 = sump_piston(lv, x + 270, 400, 47, basin=x - 380)
plan(lv, 'down into the second hollow', -20, 'yabove', 380, maxs=30)
plan(lv, 'hold the water in the second basin', 40, 'mover', 47, 229, maxs=40, think=True)
plan(lv, 'over the second piston at once', -40, 'xright', px2 + 130, maxs=30)
# Beyond it a flag, and the floor ends over the third piston's hollow: its
# basin lies up the slope under the floor the water came along.
t1, t2 = landing(lv, px2, py2, 700)
checkpoint(lv, t1, t2, py2 + 40, [49], bell=14)
E = px2 + 700
lv.box(E + 80, py2 - 100, E + 120, py2 + 340, 'stone')
lv.box(E - 420, py2 + 100, E - 380, py2 + 440, 'stone')      # the basin's back wall
px3, py3 = sump_piston(lv, E + 270, py2 + 400, 49, basin=E - 380)
plan(lv, 'down into the third hollow', -40, 'yabove', py2 + 380, maxs=30)
plan(lv, 'hold the water in the third basin', 40, 'mover', 49, 229, maxs=40, think=True)
plan(lv, 'over the third piston at once', -40, 'xright', px3 + 130, maxs=30)
# The last well: its loft runs back left to the whirlpool.
WX = px3 + 1000
landing(lv, px3, py3, WX - px3)
cy2 = boiler(lv, WX, py3, 46, s=-1, reach=900, label='the last chimney')
pipes_in_view(WX, py3, -1)
finish_left(lv, WX - 900, cy2)
# The opening glide starts below the whirlpool, so that on its way to the
# start it passes over all three pistons' hollows.
lv.camera = (lv.camera[0], lv.camera[1] + 200)
plan(lv, 'into the last well', -30, 'xright', WX + 30, maxs=60)
plan(lv, 'boil up the last chimney', 20, 'ybelow', cy2 + 30, maxs=60)
plan(lv, 'back left to the whirlpool', 30, 'finished', maxs=60)
write(lv, 'trial3_steamworks')
