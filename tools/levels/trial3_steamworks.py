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
chimney and the water only goes round. A draught through the well's way in
blows into the shaft: whatever the tilt while the water boils, the steam
goes up the chimney, not out under the loft.
Off the end of the loft the water lands on a slope and comes to rest in a
hollow at its foot. Up the slope to the left, under a valve, is a basin;
ahead to the right, a pit of spikes with a piston at its bottom, too wide
to leap. The piston rises only while water lies in the basin, and sinks a
second after the water leaves it, or at once when water reaches the edge of
the pit: hold the water up there until the gauge is full, then go right at
once; the floor beyond is a step lower, so water that goes at once is over
before the piston has sunk far. The view is wide in the hollow and in the
basin: the piston is in sight all the while.
Beyond the pit, behind a shelf, a hollow where the water rests by a flag;
then a long run-up to two hot plates under a hood. Water that lingers on
them boils into the hood and is lost: cross them in one go. Off the plates
the water falls into a second hollow, whose basin lies up the slope under
the plates, and a second piston; then a flag and a third hollow, basin and
piston. The wall the water falls down to each of these hollows comes down
close over the hollow's far end, and past the hollow the floor goes on
rising, gently and under cloth, before it drops to the pit: water that
lands at full tilt, brought level as much as a second after it lands, rolls
back and settles in the hollow rather than coasting on into the pit, while
a tilt right steeper than the rise carries it over. The floor beyond these
two pits lies lower than beyond the first, so that water that goes at once
is over before the piston has sunk too far even at a gentle tilt; the
longer way to the pit costs it some speed. These two pits have no spikes: water that goes before the piston is up lies at the
bottom, in sight, holding the piston down, and no flag gives it back; the
level is then lost and must be begun again. The first pit taught the piston
with a flag behind it; here going too soon is final, so that only water
held until the gauge is full goes on.
Last, a well like the first: its steam rises to dripping pipes over
a loft that runs back left, over the way in, to the whirlpool.
The opening tour glides from the whirlpool over the pistons to the start.

Ids: 41 and 46 the wells' fan forces, 42 and 43 the draughts into the
wells, 44, 47 and 49 the pistons, 12, 13 and 14 the checkpoint bells, 18
the sparkle burst, 19 the gong, 20 the objects that animate from the start.""")
lv.backdrop = 'gfx\\backgrounds\\brick.tga'

def pipes_in_view(x, y, s):
    """Where a well's steam turns back into water (its boiler at x, y,
    facing s): the cold pipes drip, and the view widens while the steam is
    up there, so that the pipes and the loft under them are seen."""
    for k in range(4):
        lv.emitter('drips', x + s * (112 + 64 * k), y - 300, 0, 1)
    lv.trig(602, min(x - s * 120, x + s * 400), y - 336, max(x - s * 120, x + s * 400), y - 256, 0)


def mouth_draught(x, y, s, fid):
    """A draught through a well's way in (the floor at y ends at x, the
    shaft beyond it, facing s), blowing into the shaft. Steam rises against
    the tilt: tilted towards the way in, it hugs that side of the shaft and
    would drift out under the loft, turn back into water there and run off
    out of reach. The draught turns it back up the chimney, at any tilt;
    it blows hard enough that not even a stray drop gets past it."""
    lv.force(fid, x, y - 40, -s, 0, 320)
    lv.trig(Force_directional_a, min(x - s * 80, x + s * 100), y - 76, max(x - s * 80, x + s * 100), y, fid)


# Where the second and third hollows' water goes on: the pit lies this much
# further on than the first's, and the wall the water falls down reaches
# this much lower, close over the hollow's far end, so that the water that
# lands at full tilt right is let through only slowly. Brought level within
# a second or so it settles in the hollow instead of coasting up the far
# arm and over to the pit, which gives nothing back.
PIT_FURTHER = 40
WALL_LOWER = 70

# Water let through under the wall before the keys bring the view level
# coasts on over a flat floor as if it would never stop. So past each
# hollow's lip the floor goes on rising, a little less steeply than the
# hollow's far arm, before it drops to the pit: water left to itself runs
# back into the hollow, while a tilt that the arm would not hold carries it
# over. The rise is cloth, so that water rolling back off it does not swing
# to and fro in the hollow for long, and low enough to leave the water a way
# under the ceiling over it; the pit lies that much further on.
RISE_HIGH = 22
RISE_RUN = 76
RISE_ROOM = 130
# The floor beyond the second and third pits lies this much lower than the
# near side: the way to them is longer than to the first and the rise slows
# the water, so a player who goes at once at a gentle tilt needs the extra
# time before the sinking piston drops below the far floor.
FAR_STEP = 80


def rise_past_lip(basin, y):
    """A rise on the floor at y from the lip of the hollow whose basin's
    wall stands at `basin` (the basin's slope puts the lip 570 past it),
    with a short top and a steep fall."""
    lip = basin + 570
    top = lip + RISE_RUN
    lv.poly([lip, y, top, y - RISE_HIGH, top + 12, y - RISE_HIGH, top + 12 + RISE_HIGH, y,
             top + 12 + RISE_HIGH, y + 20, lip, y + 20], 'cloth')


start(lv, 150, 0, left=-180, sign=-1)
BX = -100                                     # the well lies left of here
floor(lv, BX, 400, 0)
dead_end_pit(lv, 400, 0, 200, -216, label='the pull of the slope')
cy = boiler(lv, BX, 0, 41, reach=1100, label='the well behind the start')
# The loft's end: the water drops through the gap before it, straight down
# into the hollow at the foot of the slope below.
lv.box(BX + 1190, cy - 80, BX + 1230, -40, 'stone')
pipes_in_view(BX, 0, 1)
mouth_draught(BX, 0, 1, 42)
checkpoint(lv, 560, 700, cy, [44], bell=12)
plan(lv, 'back into the heated well', 30, 'xleft', BX + 20, maxs=30)
plan(lv, 'boil up behind the start', -20, 'ybelow', cy + 30, maxs=60)
plan(lv, 'along the loft', -30, 'yabove', cy + 120, maxs=40)
px, py, hollow = held_piston(lv, 1300, 0, 44, basin=640)
# Drops left behind in the basin while the rest goes round are lost, and come
# back here, where the water started: they call the piston down as they come.
lv.trig(404, 120, -45, 180, -15, 44)
plan(lv, 'down to the hollow', -20, 'yabove', -60, maxs=30)
plan(lv, 'hold the water in the basin', 40, 'mover', 44, 229, maxs=40, think=True)
plan(lv, 'over the piston at once', -40, 'xright', px + 60, maxs=30)
# Beyond the pit a trough, where water that comes back at the flag waits;
# then a long run-up to the plates: water that comes slowly onto them boils.
h1, h2 = landing(lv, px, py, 400)
# Resting in the hollow behind the shelf, the view widens to show the flag
# and the floor on towards the plates.
lv.trig(602, h1, py - 60, h2, py + 40, 0)
floor(lv, px + 400, px + 1100, py)
checkpoint(lv, px + 600, px + 740, py, [47], bell=13)
x, y = hot_plates(lv, px + 1100, py, plate=24)
# Tilted back, the water comes to rest in the hollow behind the shelf, by
# the flag: from there the run-up is long enough to cross the plates in one go.
plan(lv, 'ease off before the flag', 20, 'xright', px + 400, maxs=30)
plan(lv, 'back behind the shelf', 30, 'xleft', px + 350, maxs=30)
plan(lv, 'over the hot plates', -30, 'xright', x, maxs=30, think=True)
# Off the end of the plates the water falls against a wall into the hollow
# of a second piston, whose basin lies up the slope under the plates. From
# here on no pit gives water back: a pit that always returns the water can
# be crossed by tilting at random until it happens to work.
lv.box(x + 80, y - 260, x + 120, 340 + WALL_LOWER, 'stone')
lv.box(x, y - 260, x + 80, y - 220, 'stone')                  # the hood reaches the wall
lv.box(x - 420, y + 40, x - 380, 440, 'stone')                # the basin's back wall
px2, py2, hollow2 = held_piston(lv, x + 270 + PIT_FURTHER + RISE_ROOM, 400, 47, basin=x - 380, sump=True, step=FAR_STEP)
rise_past_lip(x - 380, 400)
plan(lv, 'down into the second hollow', -20, 'yabove', 380, maxs=30)
plan(lv, 'hold the water in the second basin', 40, 'mover', 47, 229, maxs=40, think=True)
plan(lv, 'over the second piston at once', -40, 'xright', px2 + 130, maxs=30)
# Beyond it a flag, and the floor ends over the third piston's hollow: its
# basin lies up the slope under the floor the water came along.
t1, t2 = landing(lv, px2, py2, 700)
checkpoint(lv, t1, t2, py2 + 40, [49], bell=14)
E = px2 + 700
lv.box(E + 80, py2 - 100, E + 120, py2 + 340 + WALL_LOWER, 'stone')
lv.box(E - 420, py2 + 100, E - 380, py2 + 440, 'stone')      # the basin's back wall
px3, py3, hollow3 = held_piston(lv, E + 270 + PIT_FURTHER + RISE_ROOM, py2 + 400, 49, basin=E - 380, sump=True, step=FAR_STEP)
rise_past_lip(E - 380, py2 + 400)
plan(lv, 'down into the third hollow', -40, 'yabove', py2 + 380, maxs=30)
plan(lv, 'hold the water in the third basin', 40, 'mover', 49, 229, maxs=40, think=True)
plan(lv, 'over the third piston at once', -40, 'xright', px3 + 130, maxs=30)
# The last well: its loft runs back left to the whirlpool.
WX = px3 + 1000
landing(lv, px3, py3, WX - px3)
cy2 = boiler(lv, WX, py3, 46, s=-1, reach=900, label='the last chimney')
pipes_in_view(WX, py3, -1)
mouth_draught(WX, py3, -1, 43)
finish_left(lv, WX - 900, cy2)
# The opening glide starts below the whirlpool, so that on its way to the
# start it passes over all three pistons' hollows.
lv.camera = (lv.camera[0], lv.camera[1] + 200)
plan(lv, 'into the last well', -30, 'xright', WX + 30, maxs=60)
plan(lv, 'boil up the last chimney', 20, 'ybelow', cy2 + 30, maxs=60)
plan(lv, 'back left to the whirlpool', 30, 'finished', maxs=60)
write(lv, 'trial3_steamworks')
