#!/usr/bin/env python3
# Writes data/maps/trial6_foundry.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *

lv = L("""The Foundry - the last level: the earlier ideas together, and a machine
that wants two things in turn.

The water runs off the start's floor and falls into a hollow. Up the slope
to the left, under the floor it came along, is a basin: held there, it
brings a bridge slowly out over the spiked pit on the right (its gauge
fills as it comes); let go of, the bridge draws back, so once it is across
the water goes at once.
Beyond the bridge the floor ends over a second hollow, by a flag. Up the
slope to its left is the crucible's first basin; below lies the crucible, a
third hollow whose basin, up the slope under the floor above, raises a
piston in the last pit. An iron block fills the corner of the crucible's
basin, where the water would be held: water held in the first basin slides
the block back into the wall (the first gauge fills as it goes); let go of,
the block comes back a second later, slowly. So the first basin is held
until its gauge is full and the water dropped at once into the crucible.
Resting in the crucible's hollow, the water stops the block where it is;
held up in the corner, it keeps the block back and raises the piston; once
the piston is up it goes over it at once. Water that comes to the crucible
too late finds the corner shut, and is lost to the spikes to come back at
the flag.
Over the piston the water rests in a hollow on the landing, by the second
flag, with the last floor in view below. The landing's floor ends, and the
water falls to the last floor, where spikes lie to the right, the way it
is going, and the whirlpool to the left, under the crucible: it is turned
as it lands.
The opening tour glides from the whirlpool, under the crucible, to the start.

Ids: 73 the bridge, 75 the piston, 77 the block, 12 and 13 the checkpoint
bells, 18 the sparkle burst, 19 the gong, 20 the objects that animate from
the start.""")
lv.matmap = {'metal': 'gfx\\surfaces\\iron.tga'}
lv.backdrop = 'gfx\\backgrounds\\foundry.tga'


def turn_below(L, x, y, run, drop=400, pit=300):
    """The floor at y ends at x with the water going right; it falls past a
    wall onto a floor below: to the right, the way it is going, that floor
    ends in a pit of spikes; to the left, `run` long, it goes on. The water
    is turned as it comes down. Returns the lower floor's left end and top."""
    L.c('--- The turn: spikes the way the water falls, the way on behind it ---')
    fy = y + drop
    px = x + 400                   # the pit's left edge
    L.box(x - run, fy, px, fy + 40, 'stone')
    L.box(x + 100, y - 300, x + 140, fy - 80, 'stone')          # the falling water meets it
    L.box(px, fy + 40, px + 40, fy + 200, 'stone')
    L.box(px, fy + 200, px + pit + 40, fy + 240, 'stone')
    L.box(px + pit, y - 300, px + pit + 40, fy + 240, 'stone')
    L.spikes(px, px + pit, fy + 184)
    L.trig(701, px, fy + 120, px + pit, fy + 200, 0)
    L.obj('warning', px + pit / 2, fy - 60)
    back_sign(L, x + 60, fy)
    return x - run, fy


start(lv, 150, 0, left=-100)
E0 = 900                                      # where the start's floor ends
floor(lv, -100, E0, 0)
# Off the end of the start's floor the water falls against a wall into the
# first hollow; the basin up the slope to the left calls the bridge.
lv.box(E0 + 80, -100, E0 + 120, 340, 'stone')
lv.box(E0 - 420, 40, E0 - 380, 440, 'stone')
bx, by, hollow = held_piston(lv, E0 + 270, 400, 73, basin=E0 - 380, bridge=True)
plan(lv, 'off the start', -30, 'yabove', 380, maxs=30)
plan(lv, 'hold the water in the basin', 40, 'mover', 73, 579, maxs=40, think=True)
plan(lv, 'over the bridge at once', -40, 'xright', bx + 200, maxs=30)
# The crucible: the far floor ends over the hollow of the first basin, which
# slides the block out of the crucible's corner; on past it, the floor ends
# over the crucible's hollow, whose basin raises the piston.
E1 = bx + 620
E2 = E1 + 700
lv.box(E1 + 80, by - 100, E1 + 120, by + 340, 'stone')
lv.box(E1 - 420, by + 40, E1 - 380, by + 440, 'stone')
lv.box(E2 + 80, by + 300, E2 + 120, by + 740, 'stone')
lv.box(E2 - 620, by + 440, E2 - 380, by + 840, 'stone')       # the crucible's back wall, where the block goes
px, py, crucible = held_piston(lv, E2 + 270, by + 800, 75, basin=E2 - 380, lid=77)
# Water that rests in the crucible's hollow stops the block where it is: come
# in time, it may wait there with the corner still open; come too late, it
# finds the corner shut, and only the first basin opens it again.
lv.trig(406, crucible - 35, by + 740, crucible + 35, by + 830, 77)
# Water that falls into the piston's pit sends the block back at once, so
# that by the time the water has come back at the flag and down again the
# corner is shut.
lv.trig(404, E2 + 270, by + 824, E2 + 770, by + 1030, 77)
h1, h2, lip = basin_slope(lv, E2, by + 400, 77, basin=E1 - 380)
# Water that comes back here finds the block in the corner again, even if
# water that rested in the crucible had stopped it open before it was lost.
checkpoint(lv, h1, h2, by + 430, [73, 77], bell=12)
plan(lv, 'down to the first basin of the crucible', -30, 'yabove', by + 380, maxs=30)
plan(lv, 'hold the water in the first basin', 40, 'mover', 77, 239, maxs=40, think=True)
plan(lv, 'down into the crucible at once', -40, 'yabove', by + 780, maxs=30)
plan(lv, 'hold the water in the crucible', 40, 'mover', 75, 229, maxs=40, think=True)
plan(lv, 'over the piston at once', -40, 'xright', px + 130, maxs=30)
t1, t2 = landing(lv, px, py, 500)
checkpoint(lv, t1, t2, py + 40, [], bell=13)
lv.trig(602, t1, py - 60, t2, py + 40, 0)        # waiting there, the floor below, its spikes and the whirlpool in view
x, y = turn_below(lv, px + 500, py, 1200)
plan(lv, 'off the end of the floor', -30, 'yabove', y - 60, maxs=30, think=True)
plan(lv, 'turned as it lands', 30, 'xleft', px + 300, maxs=30)
finish_left(lv, x + 500, y)
plan(lv, 'back left to the whirlpool', 30, 'finished', maxs=60)
# The opening tour starts over the whirlpool, under the crucible, and on its
# way to the water passes the crucible's two basins and the bridge's pit.
lv.camera = (x + 140, y - 250)
write(lv, 'trial6_foundry')
