#!/usr/bin/env python3
# Writes data/maps/testLevel.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *
import math

# The slope the water is held against at both valves: steeper than a gentle
# tilt of 20 degrees, so only a firm tilt keeps the water there.
HOLD_SLOPE = math.radians(22)

lv = L("""The Long Tilt - the first level, and the one the game starts with.

Teaches tilting both ways, and the valve. The water starts on the top of
three shelves and is tilted right, left and right down them; a flag on the
middle shelf is the checkpoint (water that comes back there waits against
the wall or on the shelf below, whichever way the level is held).
The floor below ends in a step down into a valley, where the water comes to
rest. Right of the valley a shaft: its bucket waits at the top. Left, up a
ramp under the floor, a basin with a valve and a gauge, whose floor climbs
on to its back wall at 22 degrees: held there (tilted left harder than
that; a gentle tilt of 20 lets it go), the water calls the bucket down, and
the gauge fills as it comes (about 20 s; the view widens over the valley).
Let go of too soon, or levelled, the water runs back into the valley, and a
moment later the bucket goes back up; tilted right before it is down, the
water falls down the empty shaft onto spikes. Held until the gauge is full,
then tilted right at once, the water runs into the bucket, which carries it
up to a ledge over the valley, open on the left.
Tilted left, the water drops off a step into a dip at the foot of it; the
ferry's tray waits on the far side of a pit beyond the dip. The dip's far
rim climbs high: water that comes off the ledge at any tilt and is levelled
within a second or so runs back from it and rests in the dip. The valve is
the other way round now: held right, against the step (up a slope of 22
degrees from the dip), the water calls the tray over (about 17 s, a second
gauge), and water back in the dip sends it home a moment later. Tilted left
at once, the water drops into the tray and rides it over to the whirlpool.
Water that misses the tray falls onto the spikes in the pit and comes back
at the flag.
Thoughtless tilting loses: the shelves need both ways in turn, each valve
needs the water held one way for longer than a regular swing holds it and
then sent the other way at once, and a miss at the ferry is final.

In the water's way, gold is what moves (the bucket, the tray); what stays
put is stone.

Ids: 22 the bucket, 23 and 123 the ferry's tray and wall, 12 the checkpoint
bell, 18 the sparkle burst at the end, 19 the gong, 20 the objects that
animate from the start.""")


def valley_bucket(L, x0, yf, height, mid, speed, grace=3.0):
    """The floor at yf ends at x0 in a step down into a valley where the
    water comes to rest. Up a ramp to the left, under the floor, a basin with
    a valve, whose floor climbs on to its back wall; to the right a landing
    and a shaft whose bucket waits at the top. While water stays in the
    basin the bucket comes down, and grace seconds after it leaves the
    bucket goes back up; water in the bucket
    rides it up, and the bucket is open on the left at the top, where a
    ledge runs on to the left. Returns the shaft's left edge, the valley's
    bottom, and the ledge's top."""
    L.c('--- A valley: water held in the basin at the left calls the bucket down ---')
    yv = yf + 160                   # the landing, level with the bucket's floor when it is down
    yb = yv + 20                    # the valley's bottom
    by = yb - 51                    # the ramp's top, up a slope of 20 degrees (51 over 140)
    bx0, bx1 = x0 - 280, x0 - 140   # the basin, from its back wall to the ramp's top
    # The basin's floor goes on climbing to the back wall: the water stays
    # there only while it is held there, tilted left harder than the slope
    # (22 degrees: a gentle tilt of 20 lets it go); level, it runs back
    # down into the valley.
    bb = by - round(140 * math.tan(HOLD_SLOPE))
    xs = x0 + 300                   # the shaft's left edge
    yt = yv - height                # the ledge at the top
    L.box(bx0 - 40, yf + 40, bx0, yb + 40, 'stone')                  # the basin's back wall
    L.poly([bx0, bb, bx1, by, x0, yb, x0 + 120, yb, x0 + 220, yv, xs, yv,
            xs, yv + 40, bx0, yv + 40], 'stone')                      # basin, ramp, valley and landing
    L.box(xs - 40, yv + 40, xs, yv + 120, 'stone')                   # under the landing
    L.box(xs - 40, yv + 80, xs + 140, yv + 120, 'stone')             # the shaft's floor
    L.box(xs + 100, yt - 200, xs + 140, yv + 80, 'stone')            # the shaft's right wall
    L.box(xs - 40, yt + 40, xs, yv - 70, 'stone')                    # its left wall, between the ledge and the landing
    # the bucket, drawn at the top: a floor and a right rim, open to the left
    L.poly([xs, yt, xs + 92, yt, xs + 92, yt - 20, xs + 100, yt - 20,
            xs + 100, yt + 12, xs, yt + 12], 'metal', id=mid)
    L.mover(mid, speed, 0, height)
    L.trig(405, bx0, bb - 70, bx1, by, mid)                           # held in the basin: the bucket comes down
    # Water in the valley sends the bucket back up a moment later, unless
    # water is still held in the basin: water let go of too soon leaves it
    # going back, and water that goes on at once is in it before it goes.
    L.trig(404, x0 - 20, by - 70, x0 + 220, yb, mid, delay=grace)
    L.box(x0, yb, x0 + 120, yb + 20, 'sand')                         # sand in the valley: the water settles there
    # Stone, not metal, for what stays put: gold is what moves.
    L.box(x0 + 110, yf - 100, x0 + 125, yv - 30, 'stone')           # water coming off the step fast meets it
    L.box(x0 + 110, yf - 140, xs, yf - 100, 'stone')
    L.box(x0 + 220, yv, xs, yv + 6, 'sand', layer=3)
    L.trig(602, bx0, bb - 70, x0 + 220, yb, 0)                        # the view widens over the valley and the basin
    gauge(L, mid, bx0 - 60, yb + 20, height=140)
    L.trig(404, xs + 8, yv - 24, xs + 92, yv, mid, delay=3)     # water in the bucket: up it goes
    L.trig(701, xs, yv + 48, xs + 100, yv + 80, 0)
    L.obj('valve', bx0 + 60, bb - 10, layer=1)
    back_sign(L, x0 + 80, yb)
    L.obj('warning', xs + 50, yv + 40)
    L.sound('motor', xs + 50, yv - height / 2, 450, 1)
    L.obj('pulley', xs + 50, yt - 170)
    return xs, yb, yt


def step_ferry(L, xs, yt, mid, length, speed, grace=3.0):
    """The ledge at yt runs left from xs to a step down into a dip; beyond
    the dip's far lip lies a pit, and the way on is its far side, to the
    left, where a ferry's tray waits. Held right, up against the step, the
    water calls the tray over to the lip; water in the dip sends it back a
    moment later, so water let go of too soon finds it going, and water
    that goes on at once is in it before it goes, and rides it back over.
    Water that falls into the pit is lost on the spikes at its foot.
    Returns the far floor's right end and its top."""
    L.c('--- A dip over a pit: held against the step, the water calls the ferry ---')
    xe = xs - 120                  # the step
    yd = yt + 80                   # its foot
    xm = xe - 100                  # the dip's bottom, from xm - 80 to xm
    ym = yd + round(100 * math.tan(HOLD_SLOPE))
    # The far rim climbs 48 from the dip's bottom, as steeply as the slope
    # up to the step: water that drops in off the ledge at full tilt, and is
    # levelled within a second or so, spends itself on the way up and comes
    # back; water at rest holds well below the lip; and water tipped left
    # and held there goes over it all the same.
    rim = 48
    xp = xm - 100 - round(2.5 * rim)   # the lip's edge, over the pit
    ylip = ym - rim
    L.box(xe, yt, xs, yt + 40, 'stone')                               # the ledge
    L.box(xe + 10, yt, xs, yt + 6, 'sand', layer=3)
    L.poly([xe, yd, xm, ym, xm - 80, ym, xp + 20, ylip, xp, ylip, xp, ym + 100, xe + 40, ym + 100,
            xe + 40, yt + 40, xe, yt + 40], 'stone')                  # the step, the dip and the lip
    L.box(xm - 80, ym, xm, ym + 30, 'cloth')                          # cloth in the dip: water coming fast stops there
    L.box(xm - 30, yt - 80, xm - 15, ym - 36, 'stone')               # and water flying off the step meets this
    L.box(xm - 30, yt - 120, xe + 20, yt - 80, 'stone')
    # The tray, drawn at the far side: a floor and a rim at its right end,
    # over which the water drops in at the lip. Its left wall rides with it
    # and waits 30 further on at the far side, where the water pours out.
    tx2 = xp - length
    tx1 = tx2 - 98
    L.poly([tx2, ylip + 8, tx2 - 6, ylip + 8, tx2 - 6, ylip + 28, tx1, ylip + 28, tx1, ylip + 36,
            tx2, ylip + 36], 'metal', id=mid)
    L.mover(mid, speed, length, 0)
    wid = mid + 100
    L.box(tx1 - 36, ylip - 60, tx1 - 30, ylip + 30, 'metal', id=wid)
    L.mover(wid, speed, length + 30, 0)
    xf = tx1 + 2                    # the far floor, under the tray's end: no slit to fall through
    for m in (mid, wid):
        L.trig(405, xe - 70, yd - 60, xe, yd + 14, m)                # held against the step: over it comes
        L.trig(404, xp, yd - 60, xe - 75, ym, m, delay=grace)         # in the dip: back it goes, a moment later
        L.trig(404, xp - 98, ylip - 4, xp - 6, ylip + 28, m, delay=grace)  # and with the water in it
        L.trig(404, tx2 + 10, ylip + 60, xp, ylip + 118, m)           # fallen into the pit: back at once
    # The pit's floor, spiked, over the floor that runs below it: water
    # that misses the tray is lost, and comes back at the flag. Under the
    # tray's place at the far side a sill keeps the spikes from the drops
    # that drip off the tray's end as it is poured out.
    L.box(xf - 40, ylip + 84, xf, ylip + 118, 'stone')
    L.box(xf - 40, ylip + 118, xp, ylip + 138, 'stone')
    L.box(tx2, ylip + 98, tx2 + 10, ylip + 118, 'stone')
    L.spikes(tx2 + 10, xp, ylip + 102)
    L.trig(701, tx2 + 10, ylip + 78, xp, ylip + 118, 0)
    L.trig(602, xp, yd - 80, xe, ym, 0)
    gauge(L, mid, xe + 60, yt - 20, height=130)
    L.obj('valve', xe - 40, yd - 40, layer=1)
    tilt_sign(L, xm - 20, ym)
    L.obj('warning', (tx2 + xp) / 2, ylip + 100)
    L.sound('chain', (tx2 + xp) / 2, ylip - 20, 500, 1)
    return xf, ylip + 44


def whirlpool_left(L, x, y, length=320, gong=19, burst=18):
    """The whirlpool at the left end of a short floor at y that ends at x."""
    L.c('--- The whirlpool ---')
    L.box(x - length, y, x, y + 40, 'stone')
    L.box(x - length - 40, y - 300, x - length, y + 40, 'stone')
    w0 = x - length
    L.trig(801, w0, y - 140, w0 + 200, y, 0)
    L.trig(501, w0, y - 140, w0 + 200, y, burst)
    L.trig(100, w0, y - 140, w0 + 200, y, gong)
    L.obj('exit_frame00', w0 + 100, y - 64, id=20)
    L.emitter('sparkle', w0 + 100, y - 40, 0, -1, id=burst)
    L.emitter('bubbles', w0 + 100, y - 10, 0, -1)
    L.sound('gong', w0 + 100, y - 60, 600, 0, id=gong)


# Cloth keeps its grip but is drawn as sand: its red mesh reads as a grate
# the water might fall through, and this level has none.
lv.matmap = {'cloth': 'gfx\\surfaces\\sand.tga'}
start(lv, 80, 0, left=-40)
x, y = zigzag(lv, 0, 0, 3, 340, ['wood', 'cloth', 'stone'])
# The flag is on the middle shelf: water that comes back there waits at the
# right wall or on the shelf below, whichever way the level is held.
checkpoint(lv, 250, 390, 140, [22, 23, 123], bell=12)
X0 = 1136
floor(lv, -40, X0, y)
lv.box(X0 - 250, y, X0, y + 6, 'sand', layer=3)
plan(lv, 'along the floor', -25, 'xright', X0 - 100)
plan(lv, 'over the step', -10, 'yabove', y + 150)
xs, yb, yt = valley_bucket(lv, X0, y, 460, 22, 23.6)
plan(lv, 'up into the basin', 40, 'mover', 22, 459, 40, think=True)
plan(lv, 'into the bucket', -30, 'xright', xs + 30, 10, carrier=22)
plan(lv, 'ride the bucket', -10, 'moverback', 22, 0, 25, cont=True)
plan(lv, 'pour out of the bucket', 30, 'xleft', xs - 150, 20, cont=True)
xw, yw = step_ferry(lv, xs, yt, 23, 200, 11.7)
plan(lv, 'hold against the step', -40, 'mover', 23, 199, 40, think=True)
plan(lv, 'into the ferry', 30, 'moverback', 23, 198, 10, carrier=23)
plan(lv, 'ride the ferry', 6, 'moverback', 123, 0, 25, cont=True)
plan(lv, 'pour out of the ferry', 30, 'xleft', xw - 40, 20, cont=True)
whirlpool_left(lv, xw, yw, length=280)
plan(lv, 'into the whirlpool', 30, 'finished', maxs=60)
lv.camera = (1600, 600)
write(lv, 'testLevel')
