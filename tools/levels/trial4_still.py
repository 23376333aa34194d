#!/usr/bin/env python3
# Writes data/maps/trial4_still.txt and prints its scripted run for the shipped
# level test (see pieces.py).
import math
from pieces import *
from pieces import _mbox, _mtrig

lv = L("""The Still - water held still, and how much of it is left.

New here: water HELD in a cup moves a bridge, and a share of the water.
The water starts beside a cup before a pit of spikes: while it lies in the
cup's deep end a bridge slides out over the pit, so it is tilted LEFT,
against the way on, and held there until the gauge is full; then RIGHT.
Once out, the bridge stays out while any water is between the cup and the
far side, so however slowly the water goes, its tail is not dropped. The
cup's floor falls only gently to the ledge, so a small tilt left holds the
water in the deep end, and a kerb at the ledge's end, which sinks as the
bridge comes, stops water that rushes in or is let go too soon, in view,
short of the spikes. Past a flag, a chute under a baffle drops the water
into a notch under a freezer, where it freezes into one round block; a
block rests with its centre the higher the bigger it is, and the notch's
bridge comes only while the centre stands where a block of most of the
water reaches (a block of 82 drops does, one of 72 does not), so a few
drops left after losses cannot bring it; a bright line across the notch
marks the height such a block fills it to. A gate at the ledge's end rises
with the bridge and clears the way only in the last seconds of the wait: a
block pushed on too soon stops at it and rolls back. Full, the block is
tilted hard right, rolls up the notch's gentle side, under the gate and
over the bridge, and thaws beyond, where a sign points on. A heated well
boils the water up a tall still to a cold loft back over the way in, where
a second notch, turned about, asks the same again; its far side is gentle,
so that a push of 15 degrees rolls the block out as a firm one does, and
the block holds the bridge and the gate where they are while it rolls up
the far side, along the ledge, under the gate and over the bridge, however
slowly; only a block that lies against the gate, pushed on before the
gauge is full, sends them back, a second later. Last, a sanded dish:
its bridge comes only while the water lies still in its middle, the tilt
within about 5 degrees of level, and only while the pool is big enough to
reach a bright line over the middle (a pool of 88 drops does, one of 84
does not: a player who lost a few dozen drops on the way still opens it);
then left, over the bridge, where an arrow points. A gate stands at the
top of the dish's far side, from the ledge up into the roof, and sinks as
the bridge comes, down only once the bridge reaches over the pit: water
that comes in at full tilt, or is sent on too soon, lies against it for
as long as it is held there, and while it does the bridge and the gate
stay where they are. Held back right, against the chute's foot, for more
than a few seconds, the water finds a lid sliding away under it from a
pocket (a warning sign over it) and is lost there; swung past the foot
while being levelled, or brought back from the gate, it never finds the
pocket open. Past the bridge the water runs down a steep side into a
sink and lies against a second gate, the whirlpool above the start
beyond it: this gate sinks only while the water is held back in the
sink's corner, at the foot of the steep side, by a small tilt RIGHT (an
arrow there, a valve over it and a gauge beside it), so the way out of
the dish, left, does not also open it; tilted right harder than the
steep side, the water climbs back out the way it came, onto the dish's
ledge while its bridge is still out (and must be tilted left again), or
into its pit once the bridge has drawn back.

Ids: 51 the still's fan force, 53, 55, 57 and 59 the bridges, 65 the
first cup's kerb, 67 the dish's gate, 69 the lid over the dish's pocket,
71 the sink's gate, 61 and 63 the notches' gates, 12 to 15 the checkpoint
bells, 18 the sparkle burst, 19 the gong, 20 the objects that animate
from the start.""")

lv.backdrop = 'gfx\\backgrounds\\panels.tga'


def think_at(L, what):
    """Marks the step named what as one that starts at a decision point."""
    for i, step in enumerate(L.plan):
        if step[0] == what:
            L.plan[i] = step[:8] + (True,)
            return
    raise KeyError(what)


def follow(L, mid, fid):
    """Every trigger written so far that moves the mover mid moves fid too,
    so that the two go together."""
    L.out += [(typ, corners, fid, delay) for typ, corners, target, delay in
              [r for r in L.out if not isinstance(r, str)] if target == mid]


def fill_line(L, x1, x2, y):
    """A bright line drawn across a hollow at the height its water must
    reach for the valve to call its mover; the water never meets it."""
    x1, x2, y = round(x1), round(x2), round(y)
    L.box(x1, y - 2, x2, y + 2, 'sand', collision=1, layer=3)


def ice_notch(L, x, y, mid, gid, s=1, need=80, far=18, lip=10, ledge=60, gap=240, lead=200, hold=20.0, grace=2.0, keep=False, label='notch'):
    """The floor at y ends at x, for water going right (s = 1) or left
    (s = -1), in a steep chute under a baffle (which takes the rush out of
    the water) down into a notch under a freezer, whose far side climbs at
    `far` degrees, sanded low down, to a short ledge over a spiked pit. The
    water freezes in the notch into one round block, and a block rests with
    its centre higher the bigger it is. While the centre stands where only
    a block of `need` drops or more reaches (a smaller block, or drops of
    water, stay below it), the bridge hidden in the far side slides out
    over the pit; a moment after the block leaves that place it draws back.
    Tilted the way on more steeply than the far side, the block
    rolls up out of the notch, over the ledge and the bridge; any other
    tilt keeps it in. The bridge waits `lead` further back than it need, so
    that it reaches over the pit only late in the wait: a wait cut short
    leaves a gap too wide for the block to roll over. A gate gid stands at
    the ledge's end and rises with the bridge, clearing the way only as the
    bridge reaches over: a block tilted on too soon stops at the gate, in
    view, and rolls back into the notch. With keep, a block on its way out
    holds the bridge and the gate where they are however slowly it rolls,
    and only one that stops against the gate sends them back. Returns the
    far side's
    cursor (where the floor beyond begins, which must run on at least the
    bridge's length and its lead), its top and the bridge's travel."""
    L.c('--- %s: a freezer over a notch whose bridge comes only for a block of most of the water ---' % label.capitalize())
    a, ay = 60, y + 90                             # the chute's foot, the notch's bottom
    ly = y - lip                                   # the ledge, and the floor beyond
    r = a + round((ay - ly) / math.tan(math.radians(far)))
    p, f = r + ledge, r + ledge + gap
    X = lambda u: x + s * u                        # a place along the way on
    L.poly([X(0), y, X(a), ay, X(r), ly, X(p), ly, X(p), ly + 200, X(0), ly + 200], 'metal')
    # Sand low on the far side: water that comes down the chute fast stops
    # in the notch; ice slides on sand as on anything else.
    sl = 70
    L.poly([X(a), ay, X(a + sl), ay - round(sl * math.tan(math.radians(far))),
            X(a + sl), ay - round(sl * math.tan(math.radians(far))) + 6, X(a), ay + 6], 'sand', layer=3)
    _mbox(L, s, x, 30, y - 220, 45, y + 10, 'metal')               # the baffle over the chute
    _mbox(L, s, x, -40, y - 260, 60, y - 220, 'stone')             # and the roof it hangs from
    _mbox(L, s, x, p - 40, ly + 200, f + 40, ly + 240, 'stone')    # pit floor
    _mbox(L, s, x, f, ly, f + 40, ly + 200, 'stone')               # the far side's wall
    # The bridge waits inside the floor beyond the pit and ends under the
    # ledge when out.
    length = gap + ledge - 10
    _mbox(L, s, x, f + lead, ly + 2, f + lead + length, ly + 14, 'metal', id=mid, layer=1)
    L.mover(mid, (length + lead) / hold, -s * (length + lead), 0)
    # The gate's foot waits deep in the floor, so that the gap under it is
    # tall enough for a block only in the last two seconds of the wait.
    deep, clear = 240, 140
    _mbox(L, s, x, p - 14, ly - 60, p, ly + deep, 'metal', id=gid, layer=1)
    L.mover(gid, (deep + clear) / hold, 0, -(deep + clear))
    # A block wedged in the notch has its centre on the line that halves
    # the notch's angle, the higher the bigger it is: the area starts at
    # the height of a block of `need` drops (radius 2 sqrt(need)).
    near = math.degrees(math.atan2(ay - y, a))
    half = math.radians((180 - near - far) / 2)
    up = math.radians((180 - near + far) / 2)
    h = round(2 * math.sqrt(need) / math.sin(half) * math.sin(up))
    # The line a block of `need` drops fills the notch up to, across it.
    line = h + 2 * math.sqrt(need)
    fill_line(L, min(X(a - line * a / (ay - y)), X(a + line / math.tan(math.radians(far)))),
              max(X(a - line * a / (ay - y)), X(a + line / math.tan(math.radians(far)))), round(ay - line))
    _mtrig(L, s, x, 405, a - 4, ay - 50, a + 24, ay - h, mid)
    _mtrig(L, s, x, 404, a - 4, ay - 50, a + 24, ay - h, mid, delay=grace)
    _mtrig(L, s, x, 404, p, ly + 20, f, ly + 110, mid)            # anything falling in: back it goes
    # The gate goes with the bridge, but stays up a while longer once the
    # block has left the notch: a block rolling slowly up the far side must
    # not find it coming down in front of it.
    _mtrig(L, s, x, 405, a - 4, ay - 50, a + 24, ay - h, gid)
    _mtrig(L, s, x, 404, a - 4, ay - 50, a + 24, ay - h, gid, delay=grace if keep else grace + 6)
    _mtrig(L, s, x, 404, p, ly + 20, f, ly + 110, gid)
    if keep:
        # A delayed return does not wait: the block that has left the notch
        # sends the bridge and the gate back at once, for that long, and a
        # block tilted on gently, climbing the far side slowly, meets the
        # gate coming down. So the block takes them with it instead: while
        # it is on the far side, the ledge, under the gate, on the bridge or
        # just beyond it, both stay where they are. Only a block that lies
        # against the gate's face, sent on too soon, sends them back, a
        # second later; one that goes in time has rolled on by then, under
        # the gate and onto the bridge, where it holds them.
        front = p - 14
        for t in (mid, gid):
            L.area(406, [(X(a + 24), ay - 90), (X(r), ly - 90), (X(r), ly), (X(a + 24), ay)], t)
            _mtrig(L, s, x, 406, r, ly - 90, front - 30, ly, t)
            _mtrig(L, s, x, 404, front - 30, ly - 90, front, ly, t, delay=1.0)
            _mtrig(L, s, x, 406, front, ly - 90, f + 80, ly + 2, t)
    _mtrig(L, s, x, 701, p, ly + 120, f, ly + 200)
    _mtrig(L, s, x, 0, 20, ay - 60, r - 20, ay)                    # the freezer's cold, low in the notch
    _mtrig(L, s, x, 602, 0, y, r, ay)                              # the view stays wide to show the bridge coming
    L.obj('freezer_frame00', X(a + 60), ly - 80, id=20, layer=3)
    L.emitter('snow', X(a + 60), ly - 60, 0, 1)
    L.sound('frost', X(a + 60), ly - 60, 400, 1)
    # The gauge and the valve stand by the notch, where the block is to
    # rest: seen from the block, the gauge filling is what says that ice
    # held there counts.
    gauge(L, mid, X(-30), y + 170, height=150)
    L.obj('valve', X(a + 8), ly - 150)
    L.spikes(min(X(p), X(f)), max(X(p), X(f)), ly + 184)
    L.obj('warning', X(p + gap / 2), ly + 100)
    L.obj('gear_frame00', X(f + 30), ly + 40, id=20)
    L.obj('sign_right', X(f + 120), ly - 32, mirror=1 if s < 0 else 0)   # where the block is to go
    L.sound('machine', X(f), ly - 20, 450, 1)
    return X(f), ly, length + lead


def still_column(L, x, y, fid, height=440, reach=700, label='still'):
    """The floor at y ends at x in a heated well at the foot of a tall, narrow
    column: the water boils there, and the steam rises the column to a loft
    over the way the water came, where a fan blows it LEFT, off the column's
    top, and cold pipes turn it back into water on the loft's floor.
    Returns the loft floor's top (its left end is x - reach)."""
    L.c('--- %s: a heated well, a tall column and a cold loft back over the way in ---' % label.capitalize())
    top = y - height
    L.box(x - 40, y + 40, x, y + 144, 'metal')                     # under the floor's end
    L.box(x - 40, y + 104, x + 120, y + 144, 'metal')              # the well's bottom
    L.box(x + 80, top - 120, x + 120, y + 104, 'metal')            # the column's far wall, full height
    L.box(x - 40, top + 40, x, y - 76, 'metal')                    # between the way in and the loft
    L.box(x - 200, y - 100, x, y - 76, 'stone')                    # a low ceiling over the way in
    # The loft floor: sand where the water comes down from the pipes, so
    # that it settles there.
    L.box(x - reach, top, x - 440, top + 40, 'wood')
    L.box(x - 440, top, x - 140, top + 40, 'sand')
    L.box(x - 140, top, x, top + 40, 'wood')
    L.box(x - 24, top - 12, x, top, 'metal')                       # a sill: water on the loft does not run back down the column
    L.box(x - reach - 40, top - 120, x + 120, top - 80, 'stone')   # the loft's roof
    # The heat reaches a little into the well's floor and walls: a drop
    # pressed into a corner boils with the rest instead of lying there.
    L.trig(2, x - 4, y - 16, x + 84, y + 112, 0)
    L.force(fid, x + 40, top - 40, -1, 0, 12)
    L.trig(200, x - 200, top - 80, x + 80, top, fid)
    L.trig(1, x - 480, top - 80, x - 160, top - 40, 0)
    L.obj('heater_frame00', x + 40, y + 84, id=20)
    L.obj('fan_frame00', x + 50, top - 40, id=20, mirror=1)
    for px in range(x - 448, x - 170, 64):
        L.obj('pipe', px, top - 66, layer=3)
    L.emitter('sparks', x + 40, y + 94, 0, -1)
    L.emitter('steam_vent', x + 40, y + 64, 0, -1)
    L.sound('fire', x + 40, y + 84, 450, 1)
    L.sound('wind', x - 100, top - 40, 600, 1)
    return top


def still_dish(L, x, y, mid, kid, lid, gap=240, lead=0, hold=20.0, grace=3.0, ledge=60, full=13, pocket=30, foot=6.0, label='dish'):
    """The floor at y, along which the water comes LEFT, ends at x in a steep
    chute under a baffle (which takes the rush out of the water) down into a
    sanded dish: its bottom dips gently to the middle and rises gently
    again, then a steeper side climbs to a ledge over a pit of spikes.
    While the water lies still in the middle of the dish a bridge slides
    out of the far side over the pit, and a gate kid that stands from the
    top of the far side up into the roof sinks; a tilt of more than a few
    degrees either way moves the water off the middle, and both go back.
    Water that comes in at full tilt, or is sent on too soon, lies against
    the gate, in view, and while any water lies there the bridge and the
    gate stay where they are. Tilted left once the gate is down, the water
    climbs the far side and crosses, and the bridge stays out until all of
    it is across. The floor before the chute must run on at least 400.
    Returns the far floor's cursor (its right end; the floor must run on
    at least the bridge's length and lead), its top and the bridge's
    travel."""
    L.c('--- %s: a bridge that comes only while the water lies still in a dish ---' % label.capitalize())
    cx, cy = x - 60, y + 90                        # the chute's foot
    mx, my = cx - 90, cy + 13                      # the middle of the dish
    sx, sy = mx - 90, cy                           # the far side's foot
    ry = y + 70                                    # the ledge, and the far floor
    rx = sx - round((sy - ry) / math.tan(math.radians(15)))
    px = rx - ledge                                # the pit's right edge
    fx = px - gap                                  # the far side
    # A pocket at the chute's foot, under a lid that slides away once water
    # has lain there, held by a tilt to the right, for `foot` seconds: water
    # kept back the way it came drops in and is lost, as the warning over it
    # says, and comes back at the flag before the chute. Water anywhere else
    # in the dish holds the lid shut, so water that only passes the foot
    # (coming in, or swung back from the gate while being levelled) never
    # finds it open; the lid shuts fast, so water brought back at the flag
    # finds it shut too.
    hx, hy = cx - pocket, cy + round(pocket * (my - cy) / (cx - mx))
    L.poly([x, y, cx, cy, cx, cy + 60, hx, cy + 60, hx, hy, mx, my, sx, sy, rx, ry, px, ry, px, ry + 200, x, ry + 200], 'metal')
    L.poly([hx, hy, cx, cy, cx, cy + 8, hx, hy + 8], 'metal', id=lid, layer=1)
    L.mover(lid, (pocket + 4) / 0.5, pocket + 4, 0)
    L.area(405, [(hx, hy - 60), (cx, cy - 60), (cx, cy), (hx, hy)], lid, delay=foot)
    L.trig(404, rx - 16, ry - 70, hx, my, lid)
    L.trig(701, hx, cy + 20, cx, cy + 60)
    L.obj('warning', hx + pocket / 2, cy - 70)
    # A skin of sand over the middle, standing a unit proud of the metal so
    # that the water touches the sand: it settles there instead of sloshing.
    L.poly([mx + 44, my - 8, mx, my - 1, mx - 44, my - 8, mx - 44, my - 1, mx, my + 6, mx + 44, my - 1], 'sand', layer=3)
    roof = y - 340
    L.box(x - 45, y - 220, x - 30, y + 10, 'metal')                  # the baffle over the chute
    L.box(px - 40, roof, x + 40, y - 220, 'stone')                   # and the roof it hangs from, deep enough to hide the gate
    L.box(fx - 40, ry + 200, px + 40, ry + 240, 'stone')            # pit floor
    L.box(fx - 40, ry, fx, ry + 200, 'stone')                         # the far side's wall
    # The bridge waits inside the far floor (which must run on at least
    # its length) and ends under the ledge when out.
    length = gap + ledge - 10
    L.box(fx - lead - length, ry + 2, fx - lead, ry + 14, 'metal', id=mid, layer=1)
    L.mover(mid, (length + lead) / hold, length + lead, 0)
    L.trig(602, sx, sy - 60, cx, my, 0)                              # the view stays wide to show the bridge coming
    # The water clings into one round pool, which stands the taller the more
    # water it holds: the bridge comes only while the pool's top reaches a
    # line `full` above the middle. The pool stands in layers of drops, so
    # the line parts 88 drops, which reach it, from 84, which do not (a line
    # a unit higher asks for more than 105). Only the pool's crown over the
    # very middle counts: a tilt of more than about 5 degrees either way
    # shifts it off, so the water must lie truly still, not merely in the
    # dish.
    top = my - full
    L.trig(405, mx - 12, top - 60, mx + 12, top, mid)
    L.trig(404, mx - 12, top - 60, mx + 12, top, mid, delay=grace)
    fill_line(L, mx - 36, mx + 36, top)
    # Water that goes back right, to the chute's foot, sends the bridge
    # back at once; water shifted off the crown a moment later. But the
    # bridge stops where it is while any water is on the far side, against
    # the gate, on the ledge or on the bridge, however slowly it goes, and
    # goes back only a moment after water has reached the floor beyond.
    L.trig(404, cx - 25, cy - 60, cx, cy, mid)
    L.trig(406, px, ry - 100, mx - 30, my, mid)
    L.trig(406, fx, ry - 40, px, ry + 2, mid)
    L.trig(404, fx - 250, ry - 100, fx - 20, ry, mid, delay=grace)
    # The gate goes with the bridge, every trigger that moves one moving the
    # other, so that it is down only while the bridge reaches over the pit:
    # it hangs from the roof, the height of the opening, and is still
    # higher than all the water piled against it at full tilt when the
    # bridge reaches over.
    L.box(rx - 16, roof + 2, rx, ry + 4, 'metal', id=kid, layer=1)
    L.mover(kid, (ry - roof) / hold, 0, ry - roof)
    follow(L, mid, kid)
    L.trig(701, fx, ry + 120, px, ry + 200)
    L.spikes(fx, px, ry + 184)
    # The gauge's lamp stands in the middle, where the water is to lie.
    gauge(L, mid, mx, my + 166, height=136)
    L.obj('valve', mx, y - 100)
    L.obj('warning', (fx + px) / 2, ry + 100)
    L.obj('gear_frame00', fx - 30, ry + 40, id=20)
    L.sound('machine', fx, ry - 20, 450, 1)
    return fx, ry, length + lead


def still_sink(L, x, y, gid, steep=30, depth=70, run=100, fall=8, head=120, hold=20.0, grace=2.0, label='sink'):
    """The floor at y, along which the water comes LEFT, ends at x in a steep
    side (`steep` degrees) down into a sink whose floor falls gently on to
    the left, `run` long, to a gate gid that stands from the floor up into a
    roof: the whirlpool's way lies beyond it. Levelled, or tilted left, the
    water runs down to the gate and lies against it; held in the corner at
    the foot of the steep side, by a tilt to the right of more than the
    gentle floor's and less than the steep side's, it sinks the gate into
    the floor. Tilted right harder than the steep side, the water climbs
    out the way it came, back to whatever lies there. Water that leaves the
    corner sends the gate back a moment later, except while water is over
    the gate's slot. Returns the floor beyond the gate's cursor (its right
    end), its top and the gate's travel."""
    L.c('--- %s: a gate that sinks only for water held back in a corner ---' % label.capitalize())
    cx, cy = x - round(depth / math.tan(math.radians(steep))), y + depth     # the corner
    gx, gy = cx - run, cy + fall                                              # the gate's near face
    roof = y - head
    L.poly([x, y, cx, cy, gx, gy, gx - 16, gy, gx - 16, gy + head + 60, x, gy + head + 60], 'metal')
    L.box(gx - 60, roof - 40, x - 30, roof, 'stone')
    L.box(gx - 16, roof + 2, gx, gy + 4, 'metal', id=gid, layer=1)
    L.mover(gid, (gy - roof) / hold, 0, gy - roof)
    # The corner's area keeps a unit above the gentle floor, so a drop pressed
    # into it does not hold the gate down for ever; water lying against the
    # gate, levelled, does not reach it.
    L.trig(405, cx - 40, cy - 60, cx + 20, cy - 1, gid)
    L.trig(404, gx, gy - 80, cx - 40, cy + 3, gid, delay=grace)
    L.trig(406, gx - 16, gy - 40, gx, gy, gid)
    L.trig(602, gx - 40, roof, x, gy)                                         # the view widens: the gate, the corner and the pit behind
    gauge(L, gid, cx - 10, cy + 170, height=140)
    L.obj('valve', cx - 10, roof + 50)
    L.obj('sign_right', cx - 60, cy + round(50 * fall / run) - 32)            # here the water is held right, against the way on
    L.sound('machine', gx, gy - 20, 450, 1)
    return gx - 16, gy, gy - roof


# --- The start, beside the first cup ---------------------------------------
start(lv, 60, 0, left=-40)
floor(lv, -40, 420, 0)
lv.trig(602, -40, -120, 300, 0, 0)                 # the view widens over the start to show the cup
plan(lv, 'off the start', -10, 'xright', 90, maxs=10)
cup_slope = 16
x, y = cup_bridge(lv, 420, 0, 53, label='first cup', width=200, slope=cup_slope, gap=240, hold=20, overlap=20, lead=90, way_in=-40)
# A kerb at the ledge's end: water that comes into the cup with a rush, or
# is let go at any tilt, stops against it in view instead of running on
# into the spikes. It sinks into the ledge as the bridge comes out, and
# rises again with it.
kerb_x, kerb_y = 420 + 60 + 200 + 60, 90 + cup_slope     # the cup's chute, floor and ledge, as cup_bridge lays them
lv.box(kerb_x - 16, kerb_y - 14, kerb_x, kerb_y + 4, 'metal', id=65, layer=1)
lv.mover(65, 16 / 20, 0, 16)
# Once out, the bridge stays out while any of the water is between the cup
# and the far side: water draining down the cup, on the ledge or on the
# near half of the bridge stops it where it is, water on the far half keeps
# it going out. It goes back only for water that falls into the pit, or
# runs back out of the cup the way it came, at once, and a moment after
# water has reached the floor beyond, so a slow tail is never dropped. The
# ledge's own timed return is taken out.
timed = (404, ((kerb_x - 56, kerb_y - 80), (kerb_x, kerb_y - 80), (kerb_x, kerb_y), (kerb_x - 56, kerb_y)), 53, 3.0)
assert timed in lv.out
lv.out.remove(timed)
lv.trig(406, kerb_x, kerb_y - 40, kerb_x + 120, kerb_y, 53)           # the kerb stands at the pit's near edge
lv.trig(405, kerb_x + 120, kerb_y - 40, kerb_x + 240, kerb_y, 53)
lv.trig(404, x, y - 100, x + 160, y, 53, delay=2.0)
follow(lv, 53, 65)
think_at(lv, 'on to the first cup')
floor(lv, x, x + 700, y, 'metal')
checkpoint(lv, x + 200, x + 320, y, [55, 61], bell=12)
plan(lv, 'on to the notch', -20, 'xright', x + 560, maxs=30)
nx, ny, nl = ice_notch(lv, x + 700, y, 55, 61, label='notch')
plan(lv, 'into the notch to freeze', -10, 'ice', maxs=30, carrier=0)
plan(lv, 'hold the ice in the notch', 10, 'mover', 55, nl - 1, maxs=25, cont=True, think=True)
plan(lv, 'roll the ice over the bridge', -40, 'xright', nx + 60, maxs=20, cont=True)
floor(lv, nx, nx + 600, ny)
lv.trig(1, nx + 40, ny - 100, nx + 240, ny, 0)
lv.obj('heater_frame00', nx + 140, ny - 80, id=20)
plan(lv, 'thaw beyond the notch', -15, 'noice', maxs=30, cont=True)
checkpoint(lv, nx + 300, nx + 420, ny, [], bell=13)
plan(lv, 'into the still', -20, 'xright', nx + 620, maxs=30)
top = still_column(lv, nx + 600, ny, 51, height=550, reach=500)
plan(lv, 'boil up the still', -20, 'ybelow', top + 30, maxs=40)
plan(lv, 'condense in the loft', 25, 'xleft', nx + 400, maxs=30)
sx = nx - 200
floor(lv, sx, nx + 100, top, 'wood')
lv.trig(602, sx + 300, top - 100, sx + 800, top, 0)            # the view widens to show the cup ahead
checkpoint(lv, sx + 500, sx + 620, top, [57, 63], bell=14)
plan(lv, 'on to the second notch', 20, 'xleft', sx + 150, maxs=30)
# The second notch's far side is gentler than the first's, so that a gentle
# push rolls the block out as a firm one does, and the block keeps the
# bridge and the gate on its way, however slowly it goes. Its ledge lies
# below the loft's floor (the still is the taller for it), so the gentle
# side is no longer than the first notch's steep one.
x, y, nl = ice_notch(lv, sx, top, 57, 63, s=-1, far=10, lip=-40, need=75, grace=0.5, keep=True, label='second notch')
plan(lv, 'into the second notch to freeze', 10, 'ice', maxs=30)
plan(lv, 'hold the ice in the second notch', -15, 'mover', 57, nl - 1, maxs=25, carrier=0, think=True)
plan(lv, 'roll the ice over the second bridge', 40, 'xleft', x - 60, maxs=20, cont=True)
lv.trig(1, x - 240, y - 100, x - 40, y, 0)
lv.obj('heater_frame00', x - 140, y - 80, id=20)
plan(lv, 'thaw beyond the second notch', 15, 'noice', maxs=30, cont=True)
floor(lv, x - 600, x, y)
# The last flag stands near the dish's chute, so that a loss in the sink
# glides back to it within a few seconds; water brought back there and
# tilted left at once goes down into the dish, whose gate holds it.
checkpoint(lv, x - 560, x - 440, y, [59, 69, 71], bell=15)
# The way to the dish is taken at full tilt, as a player coming off the
# bridge takes it: the kerb must hold the rush.
plan(lv, 'on to the dish', 40, 'xleft', x - 800, maxs=30)
fx, fy, dl = still_dish(lv, x - 600, y, 59, 67, 69, gap=160)
plan(lv, 'hold the water still in the dish', 0, 'mover', 59, dl - 1, maxs=25, carrier=0, think=True)
plan(lv, 'over the dish bridge', 35, 'xleft', fx - 60, maxs=20, cont=True)
floor(lv, fx - 220, fx, fy)
# Past the bridge the arrow, in view from the dish, says the way on is over
# the pit.
lv.obj('sign_right', fx - 60, fy - 32, mirror=1)
gx, gy, gl = still_sink(lv, fx - 220, fy, 71)
plan(lv, 'into the sink', 30, 'xleft', gx + 80, maxs=20)
plan(lv, 'hold the water in the sink', -14, 'mover', 71, gl - 1, maxs=30, think=True)
finish_left(lv, gx, gy)
plan(lv, 'into the whirlpool', 30, 'finished', maxs=60)
# The opening glides from the still's loft back to the start, over the
# second notch and the dish, and ends in the start's wide view: the cup, its
# pit and the whirlpool.
lv.camera = (nx + 500, top + 100)
write(lv, 'trial4_still')
