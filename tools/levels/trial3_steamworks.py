#!/usr/bin/env python3
# Writes data/maps/trial3_steamworks.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *

lv = L("""Steamworks - heat that lifts, heat that scalds.

The new idea: a heater can be the way up, and it need not lie where the
slope pulls. The start's floor runs right to a pit of spikes; the way on is
behind the start, in a heated well to the left: boil the water there, then
tilt right while the steam rises up the chimney, condenses under the cold
pipes (they drip) and runs along the loft above the start (tilted left, the
loft drains back down the chimney and the water only goes round). The view
widens while the steam is up there, so the pipes and the loft are seen.
Off the end of the loft the water lands on a slope and comes to rest in a
hollow at its foot. Up the slope to the left, under a valve, is a basin;
ahead to the right, a pit of spikes with a piston at its bottom, too wide
to leap. The piston rises only while water lies in the basin, and sinks as
soon as the water leaves it or reaches the edge of the pit: hold the water
up there until the gauge is full, then go right at once; the floor beyond
is a step lower, so water that goes at once is over before the piston has
sunk far. The view is wide in the hollow and in the basin: the piston is
in sight all the while.
Beyond it two hot plates boil water that lingers on them (cross them
without stopping, or the steam is lost out of the hood), and the floor
steps down into a dip before a heated well. Its steam rises up a tall
shaft to a fork: steam goes to the raised side. On the left a hot vent
takes it away; on the right cold pipes turn it back into water over a
trough. So the water is let into the well (right), and the level tilted
left while the steam rises, held so until the steam has come down as water
in the trough, and then tilted right along the loft. The loft ends over a
floor that runs back left under it to the whirlpool; to the right that
floor ends in a scalding well under a vent.
The opening tour glides from the whirlpool over the fork, the hot plates
and the piston to the start.

Ids: 41 the well's fan force, 44 the piston, 12 and 13 the checkpoint
bells, 18 the sparkle burst, 19 the gong, 20 the objects that animate from
the start.""")
lv.backdrop = 'gfx\\backgrounds\\brick.tga'


def landing(L, x, y, run, baffle=True):
    """The floor beyond a piston's pit, from x at y: a short shelf, then a
    drop into a hollow under a baffle that stops water flying off the shelf,
    so that it comes to rest there, and a ramp up to the floor on, `run`
    long from the pit. Tilted back, the water in the hollow meets the
    shelf's face rather than running into the pit. Returns the hollow's
    ends."""
    L.poly([x, y, x + 120, y, x + 120, y + 40, x + 240, y + 40, x + 400, y, x + run, y,
            x + run, y + 100, x, y + 100], 'stone')
    if baffle:
        L.box(x + 150, y - 120, x + 180, y + 10, 'stone')                # the baffle
    return x + 120, x + 240


def piston_pool(L, x, y, mid, basin, rise=80, width=500, depth=230, speed=11.6, step=50, kettle=None):
    """The water lands on a slope that rises left from a hollow to a basin
    against a wall at `basin` (the wall must stand there); right of the
    hollow the floor runs to the edge of a pit of spikes, `width` wide, with
    a piston at its bottom, and beyond it a floor `step` lower. Level, the
    water rests in the hollow. The piston rises only while water lies in the
    basin and sinks as soon as it leaves, and at once when water reaches the
    pit's edge: hold the water up there the whole way, then go at once; the
    step gives the water time to cross while the piston begins to sink.
    The view is wide while the water is in the hollow or the basin, so the
    piston is in sight. Returns the cursor on the lower floor beyond the
    pit and the hollow's middle.
    With kettle (the underside of the floor above), the basin is a kettle:
    a heater under it boils the water held there, the steam rises into a
    chamber under cold pipes and drips back: water or steam anywhere in
    the chamber keeps the piston rising."""
    L.c('--- The piston: it rises only while water is held in the basin up the slope ---')
    top = basin + 80                      # the basin's floor, against the wall
    foot = basin + 320                    # the foot of the slope
    h1, h2 = foot + 80, foot + 150        # the hollow's floor: as wide as the water
    lip = foot + 250
    by = y - rise
    # The slope runs up to the wall: with no flat at the top, water left to
    # itself runs back down, and only a tilt steeper than the slope holds it.
    L.poly([basin, by, foot, y, h1, y + 30, h2, y + 30, lip, y, x, y, x, y + 40, basin, y + 40], 'stone')
    L.box(h1, y + 30, h2, y + 36, 'cloth', layer=3)                     # cloth: the water settles in the hollow
    # A low ceiling from the hollow to the pit: water coming fast out of the
    # hollow is not thrown over the pit.
    L.box(lip - 40, y - 90, x, y - 50, 'stone')
    L.box(x - 40, y + 40, x, y + depth + 40, 'stone')                   # pit's near wall
    L.box(x - 40, y + depth + 20, x + width + 40, y + depth + 60, 'stone')  # pit floor
    L.box(x + width, y + step, x + width + 40, y + depth + 40, 'stone')  # pit's far wall, a step down
    L.box(x, y + depth, x + width, y + depth + 20, 'metal', id=mid)
    L.mover(mid, speed, 0, -depth)
    # Held in the basin, the water keeps the piston rising; every moment it
    # is there also sends it down a moment later, which the water still
    # there overrides: gone, it leaves only the way down.
    held = (basin, by - 80, top + 20, by)
    if kettle is not None:
        # The chamber: closed above by the floor over it, and on the slope's
        # side by a baffle that lets the water in under it.
        L.box(top + 20, kettle, top + 40, by - 24, 'metal')
        L.trig(1, top + 40, by - 160, top + 160, by, 0)                # steam that slips out under it turns to water
        L.trig(2, basin, by - 12, top, by, 0)
        L.obj('heater_frame00', basin + 40, by + 20, id=20, layer=3)
        L.emitter('sparks', basin + 40, by + 30, 0, -1)
        L.sound('fire', basin + 40, by, 450, 1)
        L.trig(1, basin, kettle, top + 20, kettle + 40, 0)
        for k in range(2):
            L.obj('pipe', basin + 24 + 36 * k, kettle + 14, layer=3)
            L.emitter('drips', basin + 24 + 36 * k, kettle + 30, 0, 1)
        held = (basin, kettle, top + 20, by)
    L.trig(405, *held, target=mid)
    L.trig(404, *held, target=mid, delay=1)
    L.trig(602, basin, min(held[1], by - 80), top + 20, by, 0)          # the view stays wide to show the piston
    L.trig(602, h1, y - 60, h2, y + 30, 0)                              # and while the water waits in the hollow
    # Water on the way to the pit sends the piston down at once.
    L.trig(404, x - 100, y - 80, x, y, mid)
    # and so does water that falls into the pit. A trigger wakes only near
    # the view: this one reaches back under the slope, so that it is awake
    # whenever the basin's is.
    L.out.append('trigger target=%d type=404 corners=%g,%g,%g,%g,%g,%g,%g,%g' % (
        mid, basin, y + 40, x + width, y + 4, x + width, y + depth, x, y + depth))
    L.trig(701, x, y + step + 24, x + width, y + depth, 0)
    gauge(L, mid, top + 40, y + 30, height=110)
    L.spikes(x, x + width, y + depth - 16)
    L.obj('valve', basin + 40, by - 60, layer=1)
    back_sign(L, top + 90, by + 30)                                      # hold the water up here
    L.obj('warning', x + width / 2, y - 60)
    L.sound('machine', x + width / 2, y + depth / 2, 450, 1)
    return x + width, y + step, (h1 + h2) / 2


start(lv, 150, 0, left=-180, sign=-1)
BX = -100                                     # the well lies left of here
floor(lv, BX, 400, 0)
dead_end_pit(lv, 400, 0, 200, -216, label='the pull of the slope')
cy = boiler(lv, BX, 0, 41, reach=1100, label='the well behind the start')
# The loft's end: the water drops through the gap before it, straight down
# into the hollow at the foot of the slope below.
lv.box(BX + 1190, cy - 80, BX + 1230, -40, 'stone')
# Where the steam turns back into water: the pipes drip, and the view widens
# while the steam is up there.
for k in range(4):
    lv.emitter('drips', BX + 112 + 64 * k, -300, 0, 1)
lv.trig(602, BX - 120, -336, BX + 400, -256, 0)
checkpoint(lv, 560, 700, cy, [44], bell=12)
plan(lv, 'back into the heated well', 30, 'xleft', BX + 20, maxs=30)
plan(lv, 'boil up behind the start', -20, 'ybelow', cy + 30, maxs=60)
plan(lv, 'along the loft', -30, 'yabove', cy + 120, maxs=40)
px, py, hollow = piston_pool(lv, 1300, 0, 44, basin=640)
# Drops left behind in the basin while the rest goes round are lost, and come
# back here, where the water started: they call the piston down as they come.
lv.trig(404, 120, -45, 180, -15, 44)
plan(lv, 'down to the hollow', -20, 'yabove', -60, maxs=30)
plan(lv, 'hold the water in the basin', 40, 'mover', 44, 229, maxs=40, think=True)
plan(lv, 'over the piston at once', -40, 'xright', px + 60, maxs=30)
# Beyond the pit a trough, where water that comes back at the flag waits;
# then a long run-up to the plates: water that comes slowly onto them boils.
landing(lv, px, py, 400, baffle=False)
floor(lv, px + 400, px + 1100, py)
checkpoint(lv, px + 600, px + 740, py, [47], bell=13)
x, y = hot_plates(lv, px + 1100, py, plate=24)
plan(lv, 'over the hot plates', -30, 'xright', x, maxs=30)
# Off the end of the plates the water falls against a wall into the hollow
# of a second piston, whose basin lies up the slope under the plates.
lv.box(x + 80, y - 260, x + 120, 340, 'stone')
lv.box(x, y - 260, x + 80, y - 220, 'stone')                  # the hood reaches the wall
lv.box(x - 420, y + 40, x - 380, 440, 'stone')                # the basin's back wall
px2, py2, hollow2 = piston_pool(lv, x + 270, 400, 47, basin=x - 380)
plan(lv, 'down into the second hollow', -20, 'yabove', 380, maxs=30)
plan(lv, 'hold the water in the second basin', 40, 'mover', 47, 229, maxs=40, think=True)
plan(lv, 'over the second piston at once', -40, 'xright', px2 + 130, maxs=30)
# Beyond it a flag, and the floor ends over the third piston's hollow: its
# basin lies up the slope under the floor the water came along.
t1, t2 = landing(lv, px2, py2, 700, baffle=False)
checkpoint(lv, t1, t2, py2 + 40, [49], bell=14)
E = px2 + 700
lv.box(E + 80, py2 - 100, E + 120, py2 + 340, 'stone')
lv.box(E - 420, py2 + 100, E - 380, py2 + 440, 'stone')      # the basin's back wall
px3, py3, hollow3 = piston_pool(lv, E + 270, py2 + 400, 49, basin=E - 380)
plan(lv, 'down into the third hollow', -40, 'yabove', py2 + 380, maxs=30)
plan(lv, 'hold the water in the third basin', 40, 'mover', 49, 229, maxs=40, think=True)
plan(lv, 'over the third piston at once', -40, 'xright', px3 + 130, maxs=30)
# The last well: its loft runs back left to the whirlpool.
WX = px3 + 1000
landing(lv, px3, py3, WX - px3, baffle=False)
cy2 = boiler(lv, WX, py3, 46, s=-1, reach=900, label='the last chimney')
finish_left(lv, WX - 900, cy2)
plan(lv, 'into the last well', -30, 'xright', WX + 30, maxs=60)
plan(lv, 'boil up the last chimney', 20, 'ybelow', cy2 + 30, maxs=60)
plan(lv, 'back left to the whirlpool', 30, 'finished', maxs=60)
write(lv, 'trial3_steamworks')
