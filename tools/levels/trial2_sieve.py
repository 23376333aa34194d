#!/usr/bin/env python3
# Writes data/maps/trial2_sieve.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *

lv = L("""The Sieve - freeze it to cross, thaw it to pass.

The idea: water changes state where the player takes it. Loose water falls
through a grate; a block of ice made of the water rests on it and slides
over it. Each decision is where to freeze the water, and how long to keep
it frozen.

The start: a sign points left, up a ramp to a cold store; to the right a
grate lies over a pit. Frozen in the store, the water slides down as ice,
over the grate, and drops into a hollow.

The hollow: ice that comes over the grate at full tilt stops against its
far wall, and rolls back against a low sill at the left once the tilt is
level. A gauge beside it fills as the ice warms, and is full when ice fresh
from the store has melted. The melted water rests against the sill; a tilt
to the left pours it over, down a drain.

The cold basins, three, one under the other: the water falls into a cold corner
and freezes. The rest of the basin's floor is a grate over spikes, rising
away to the right. Ice pushed up onto the grate's far half, under a valve,
brings a tray under it (the gauge at the grate's end fills as it comes);
held there until it melts, the water falls through into the tray, which
carries it home to the left, where a tilt to the left pours it out over its
low lip. Tipped that way while it is still on its way, the tray pours the
water into a pit under its way: it is ridden leaning on its high rim. A
gate stands before the low lip's place at home while the tray is on its
way, so water tipped out even a few seconds before home strikes it and
drops into that pit; the gate sinks two seconds after the water has come
home against the high rim. Some nine seconds after the tray is home, or as
soon as water lies in the pit, a second gate rises in its place and stays
up: water still in the tray then stays there, in sight, however the level
is tilted. So the water is poured out only from a tray standing at home, in
the seconds between the two gates: a player who only tilts must happen on
them, once at each tray, three times over. As
the tray is called, a shutter rises behind the ice at the corner's edge:
ice let go of too soon slides back against it, out of the cold, and melts
where the tray is not. A block of a few drops does not reach high enough
to call the tray. A flag stands where the second tray pours out, over the
third basin; below the third basin: a flag, a bucket lift and the
whirlpool at the left.

Lost for good: the pits under the first grate, under the third basin's
grate and under the trays' way home have no spikes. Water that falls there
stays alive, stuck, and no flag gives it back: a player who gets it wrong
sees it lying there and restarts; a player who only tilts gets no second
try. Only the spikes under the first two cold basins' grates take water,
which then comes back at the start.

Ids: 32, 34 and 35 the trays, 132, 134 and 135 their shutters, 332, 334
and 335 the gates at their homes, 432, 434 and 435 the gates that close
them, 33 the lift,
40 the speck the melt gauge shows,
12 the checkpoint bell, 18 the sparkle burst, 19 the gong, 20 the objects
that animate from the start.""")
lv.matmap = {'stone': 'gfx\\surfaces\\tile.tga'}
lv.backdrop = 'gfx\\backgrounds\\tiles.tga'


def freezer_room(L, x1, x2, y, roof):
    """A freezer over the floor at y from x1 to x2, under a roof at roof."""
    L.trig(0, min(x1, x2), roof, max(x1, x2), y, 0)
    L.obj('freezer_frame00', (x1 + x2) / 2, roof + 40, id=20, layer=3)
    L.emitter('snow', (x1 + x2) / 2, roof + 60, 0, 1)
    L.sound('frost', (x1 + x2) / 2, roof + 60, 400, 1)


class Facing:
    """Local x, turned about when s = -1: one piece built facing either way."""
    def __init__(s, L, ox, sign):
        s.L, s.ox, s.s = L, ox, sign
    def x(s, x):
        return s.ox + s.s * x
    def box(s, x1, y1, x2, y2, mat='stone', **kw):
        a, b = s.x(x1), s.x(x2)
        s.L.box(min(a, b), y1, max(a, b), y2, mat, **kw)
    def poly(s, pts, mat='stone', **kw):
        out = []
        for i in range(0, len(pts), 2):
            out += [s.x(pts[i]), pts[i + 1]]
        if s.s < 0:               # keep the outline's turning the same way
            out = sum(([out[i], out[i + 1]] for i in range(len(out) - 2, -1, -2)), [])
        s.L.poly(out, mat, **kw)
    def trig(s, typ, x1, y1, x2, y2, target=0, delay=0):
        a, b = s.x(x1), s.x(x2)
        s.L.trig(typ, min(a, b), y1, max(a, b), y2, target, delay)
    def quad(s, typ, x1, top1, bottom1, x2, top2, bottom2, target, delay=0):
        """A trigger over x1..x2 whose top and bottom edges slope."""
        pts = [(s.x(x1), top1), (s.x(x2), top2), (s.x(x2), bottom2), (s.x(x1), bottom1)]
        if s.s < 0:
            pts = [pts[1], pts[0], pts[3], pts[2]]
        s.L.area(typ, pts, target, delay)


TRIP = 10.0                         # seconds a tray takes from home to under its grate


def cold_basin(L, x, y, mid, sign, length=400, drop=200, back=300, far=300, baffle=True, gauge_at=None, cold=100, label='cold basin', spikes=True, home_wait=11):
    """Water falling into a cold corner at x (floor at y) freezes there. The
    rest of the basin's floor is a grate over a pit of spikes, rising away
    from the corner: ice rests on it, water falls through. Ice held up on
    the grate's far half calls a tray over under it, and the tray goes home,
    length back towards the corner's side, as soon as the grate is bare
    again; ice melts about 14 s after it left the cold corner, and the tray
    takes TRIP seconds, so ice held there until it melts drops into the tray and
    rides home with it. A shutter rises behind the ice as it calls the
    tray: ice let go of slides back against it, out of the cold, and melts
    onto the spikes, or, with spikes=False, into a pit that keeps it for
    good. sign = 1 builds the
    grate to the right of the corner, -1 to the left. Returns the tray's
    far end at home (where it pours out) and its floor's top."""
    L.c('--- %s: hold the ice on the grate until it melts into the tray ---' % label.capitalize())
    f = Facing(L, x, sign)
    g1, g2 = 80, 300               # the grate, from the corner's edge to the far wall
    gy1, gy2 = y, y - 60           # its top at either end, the near end level with the corner's floor
    f.box(-40, y - back, 0, y + 40)                  # the wall behind the corner
    f.poly([0, y + 6, g1, y, g1, y + 40, 0, y + 40]) # the corner's floor, falling to the wall: ice left alone rests there
    f.box(g2, y - far, g2 + 40, y + 20)              # the far wall
    if baffle:
        f.box(65, y - 300, 79, y - 70, 'metal')      # water or ice coming in fast meets it and drops into the corner
        f.box(79, y - 300, g2, y - 260)
    xx = g1 + 2
    while xx + 4 <= g2:
        yb = round(gy1 + (gy2 - gy1) * (xx + 2 - g1) / (g2 - g1))
        f.box(xx, yb, xx + 3, yb + 8, 'metal')
        xx += 18
    freezer_room(L, f.x(0), f.x(g1), y + 6, y - cold)
    ty = y + drop                  # the tray's floor, under the grate
    # The tray, drawn at home: a high rim at the end towards the grate's far
    # wall, a low lip at the other, over which a tilt pours the water out:
    # low enough that a tilt that way while the tray is still on its way
    # pours the water onto the spikes.
    t1, t2 = g1 - 10 - length, g2 + 10 - length
    f.poly([t1, ty - 10, t1 + 40, ty, t2 - 6, ty, t2 - 6, ty - 24, t2, ty - 24, t2, ty + 8, t1, ty + 8],
           'metal', id=mid)
    # Ice pushed up gently reaches the call late: the tray is quick enough to
    # stand under the grate a few seconds before even that ice melts, so the
    # water falls straight into it, not down the far wall onto its tip.
    L.mover(mid, length / TRIP, sign * length, 0)
    # The call is up where the middle of a block made of most of the water
    # lies: drops caught on the bars, and a block made of a few, do not
    # bring the tray.
    call = (g1 + g2) / 2
    cy1 = round(gy1 + (gy2 - gy1) * (call - g1) / (g2 - g1))
    f.quad(405, call, cy1 - 80, cy1 - 19, g2, gy2 - 80, gy2 - 19, mid)          # ice on the grate's far half: the tray comes
    # and a shutter rises behind it at the corner's edge: ice let go of now
    # slides back against the shutter, out of the cold, and melts on the
    # grate where the tray is not. The water that comes back at the start
    # lowers it again.
    f.box(g1 - 2, y + 2, g1 + 4, y + 40, 'metal', id=mid + 100)
    L.mover(mid + 100, 72, 0, -36)
    f.quad(405, call, cy1 - 80, cy1 - 19, g2, gy2 - 80, gy2 - 19, mid + 100)
    f.quad(404, call, cy1 - 80, cy1 - 19, g2, gy2 - 80, gy2 - 19, mid, delay=0.5)   # the grate bare: home it goes
    f.trig(405, g1, y + 20, g2, ty - 30, mid)                # unless water is falling through into it
    f.trig(404, g2 - 60, ty - 30, g2, ty, mid, delay=3)      # and, once it is in, home it goes
    # A gate over the pit's near edge, before the low lip's place at home,
    # standing while the tray is on its way: water tipped out on the way
    # strikes it and drops into the pit under the way. It sinks into the
    # pit's wall two seconds after water comes to the high rim's place at
    # home, and rises as soon as water is carried along the way: water that
    # only runs past the rim's place, out of a tray still on its way, has
    # struck the gate and fallen by the time it would sink.
    gate = mid + 300
    f.box(t1 - 6, ty - 160, t1, ty + 16, 'metal', id=gate)   # clear of the lip at home: nothing caught between them
    L.mover(gate, 400, 0, 200)
    f.trig(405, t2 - 14, ty - 40, t2, ty, gate, delay=2)
    f.trig(404, t2 + 20, ty - 40, g2, ty, gate)
    # Home, the way out stays open some seconds: then a second gate, in the
    # same place, rises out of the pit's wall and stays up. Water not poured
    # out by then stays in the tray behind it, in sight: the moment, once
    # missed, does not come again, so a player who only tilts cannot wait
    # for a lucky one. Water that comes back to the start, or to a flag,
    # lowers it again.
    lock = mid + 400
    f.box(t1 - 6, ty + 40, t1, ty + 216, 'metal', id=lock)
    L.mover(lock, 400, 0, -200)
    f.trig(405, t2 - 80, ty - 40, t2, ty, lock, delay=home_wait)
    # It rises at once for water in the pit: water tipped out on the way
    # piles up against the pit's near wall as high as the floor beyond, and
    # would run out over it when the first gate sinks.
    f.trig(405, t1 + 8, ty + 40, g1 - 8, ty + 220, lock)
    L.trig(602, min(f.x(-40), f.x(g2)), y - 300, max(f.x(-40), f.x(g2)), y, 0)
    gx, gyb = gauge_at or (f.x(g2 + 70), y - 60)
    gauge(L, mid, gx, gyb, height=140)
    # the pit under the grate, and beside it, under the tray's way home, a
    # sump without spikes: water a tray tipped towards its low lip pours
    # out on the way lies there alive for good, and no flag gives it back.
    f.box(g2, y + 20, g2 + 40, ty + 260)
    f.box(t1 + 8, ty + 220, g2 + 40, ty + 260)
    f.box(t1 - 32, ty + 40, t1 + 8, ty + 260)        # the sump's near wall
    f.box(g1 - 8, ty + 30, g1, ty + 220, 'metal')   # between the sump and the spikes
    f.box(0, y + 40, g1, ty - 40)                    # under the corner
    if spikes:
        L.spikes(min(f.x(g1), f.x(g2)), max(f.x(g1), f.x(g2)), ty + 204)
        f.trig(701, g1, ty + 140, g2, ty + 220, 0)
    L.obj('warning', f.x(call), ty + 120)
    L.obj('sign_right', f.x(g1 + 60), gy1 - 32, mirror=1 if sign < 0 else 0)
    # the valve over the grate's far half: ice held under it calls the tray
    L.obj('valve', f.x((call + g2) / 2), round(gy1 + (gy2 - gy1) * ((call + g2) / 2 - g1) / (g2 - g1)) - 80)
    return f.x(t1), ty


def lift_left(L, x, y, height, mid, speed=RIDE_SPEED, label='lift'):
    """A bucket lift turned about: the landing floor (top y) ends at its left
    end x over a shaft, where the bucket waits; water tilted into it rides
    up height, and the bucket is poured onto a ledge at the left. Returns
    the ledge's right end and its top."""
    L.c('--- %s: a bucket up %g, poured out at the left ---' % (label.capitalize(), height))
    f = Facing(L, x, -1)
    ly = y + 28 - height
    f.poly([0, y + 8, 8, y + 8, 8, y + 28, 100, y + 28, 100, y + 40, 0, y + 40], 'metal', id=mid)
    L.mover(mid, speed, 0, -height)
    f.box(-40, y + 40, 0, y + 120)                   # under the landing
    f.box(-40, y + 80, 140, y + 120)                 # the shaft's floor
    f.box(100, ly, 140, y + 80)                      # the wall under the ledge
    f.box(-40, ly - 200, 0, y - 70)                  # the wall over the landing
    f.trig(405, 8, y + 4, 92, y + 28, mid, delay=3)
    f.trig(404, 0, y + 32, 100, y + 80, mid)         # water down the empty shaft calls it down
    f.trig(701, 0, y + 48, 100, y + 80, 0)
    L.sound('motor', f.x(50), y - height / 2, 450, 1)
    L.obj('pulley', f.x(50), ly - 170)
    L.obj('sign_right', f.x(160), ly - 32, mirror=1)
    plan(L, 'into the %s' % label, 25, 'mover', mid, 40, 30, carrier=mid)
    plan(L, 'ride the %s' % label, 0, 'mover', mid, height - 10, height / speed + 10, cont=True)
    return f.x(100), ly


# ---- the start and the cold store ----------------------------------------
lv.c('--- The start: the grate lies right, the cold store up the ramp at the left ---')
lv.water = (0, -30)
lv.trig(3, -200, -160, 200, 0, 20)                  # the machines start when the water moves
for shutter in (132, 134, 135, 432, 434, 435):      # the cold corners open, and the trays' homes, for water that comes back
    lv.trig(404, -30, -75, 30, -25, shutter)
lv.sound('drips', 0, -100, 600, 1)
lv.emitter('drips', 100, -150, 0, 1)
floor(lv, -200, 200, 0)
lv.box(60, 0, 200, 6, 'sand', layer=3)              # sand: water that comes back here does not run straight onto the grate
lv.obj('sign_right', -120, -32, mirror=1)           # the first way is left
lv.poly([-560, -70, -200, 0, -200, 40, -560, -30])  # the ramp up to the store
floor(lv, -760, -560, -70)
lv.box(-800, -320, -760, -30)                        # the store's back wall
lv.box(-800, -360, -440, -320)                       # its roof
freezer_room(lv, -760, -580, -70, -320)

lv.c('--- The first grate: over spikes, crossed as ice ---')
lv.box(160, 40, 200, 200)
lv.box(440, 0, 480, 200)
lv.box(160, 200, 480, 240)
lv.grate(200, 440, 0, bar=6, gap=8)                 # narrow bars: loose water does not skim over them
# no spikes under it: water that falls through lies there alive, and no flag
# gives it back
lv.obj('warning', 320, -62)
plan(lv, 'up into the cold store', 30, 'allice', maxs=40, think=True)
plan(lv, 'ice over the first grate', -25, 'xright', 520, maxs=40, carrier=0)

# ---- the hollow: ice held until it melts ---------------------------------
# The melt gauge: ice that leaves the store starts it and ice in the store
# sets it back; it is full when ice fresh from the store has melted. The
# mover it shows carries only a speck hidden in the wall.
MELT = 40
lv.box(-790, -200, -789, -199, 'stone', id=MELT, collision=1, layer=1)
lv.mover(MELT, 1.0 / 13.0, 1, 0)
lv.trig(405, -540, -160, -200, 0, MELT)
lv.trig(404, -760, -320, -580, -70, MELT)
lv.c('--- The hollow: the ice waits there until it melts; the drain is back at the left ---')
floor(lv, 440, 580, 0)
lv.box(650, -200, 690, 140)                          # the ice stops against it and drops into the hollow
# The hollow's floor falls gently to a sill at the left, over the drain:
# ice and water both rest against it at a level tilt, and a tilt to the
# left pours the water over it.
lv.poly([580, 200, 600, 192, 620, 200, 780, 192, 780, 240, 580, 240])
lv.box(460, 40, 500, 200)                            # the drain's far wall, down to the cold corner
lv.grate(500, 580, 200, bar=4, gap=10)               # the drain: thin bars, wide gaps, that only water passes
lv.box(780, -60, 820, 240)                           # the far wall: ice coming over the grate at full tilt stops here
lv.obj('sign_right', 640, 160, mirror=1)
gauge(lv, MELT, 740, 150, height=120)
plan(lv, 'ice down into the hollow', 0, 'yabove', 150, maxs=20, cont=True)
plan(lv, 'wait for the ice to melt', 0, 'noice', maxs=30, cont=True)
plan(lv, 'down the drain', 40, 'allice', maxs=20, think=True)

# ---- the cold basins --------------------------------------------------------
tx, ty = cold_basin(lv, 500, 460, 32, 1, back=260, far=120, baffle=False, gauge_at=(900, 470), cold=60)
plan(lv, 'hold the ice on the grate', -40, 'noice', maxs=25, think=True)
plan(lv, 'ride the tray', -6, 'moverback', 32, 0, maxs=25, carrier=32)
ey = ty + 16
lv.box(tx - 110, ey, tx + 2, ey + 40)                # the floor the tray pours onto
plan(lv, 'out of the tray', 30, 'yabove', ey + 100, maxs=40, cont=True)

tx2, ty2 = cold_basin(lv, tx - 170, 1040, 34, 1, back=520, far=100, gauge_at=(tx + 200, 1000), label='second cold basin')
plan(lv, 'into the second cold corner', 0, 'allice', maxs=20)
plan(lv, 'hold the ice on the second grate', -40, 'noice', maxs=25, think=True)
plan(lv, 'ride the second tray', -6, 'moverback', 34, 0, maxs=25, carrier=34)
ey2 = ty2 + 16
lv.box(tx2 - 110, ey2, tx2 + 2, ey2 + 40)            # the floor the tray pours onto
plan(lv, 'out of the second tray', 30, 'yabove', ey2 + 100, maxs=40, cont=True)
checkpoint(lv, tx2 - 100, tx2 - 10, ey2, [135, 435])

tx3, ty3 = cold_basin(lv, tx2 - 170, 1620, 35, 1, back=520, far=100, gauge_at=(tx2 + 200, 1580), label='third cold basin', spikes=False)
plan(lv, 'into the third cold corner', 0, 'allice', maxs=20)
plan(lv, 'hold the ice on the third grate', -40, 'noice', maxs=25, think=True)
plan(lv, 'ride the third tray', -6, 'moverback', 35, 0, maxs=25, carrier=35)
ey3 = ty3 + 16
lv.box(tx3 - 230, ey3, tx3 + 2, ey3 + 40)            # the floor the tray pours onto
lv.box(tx3 - 12, ey3 - 12, tx3, ey3, 'metal')        # a kerb: water on the floor does not run under the tray
plan(lv, 'out of the third tray', 25, 'xleft', tx3 - 170, maxs=20, cont=True)
checkpoint(lv, tx3 - 200, tx3 - 60, ey3, [33], bell=12)
lv.box(tx3 - 130, ey3, tx3 + 2, ey3 + 6, 'sand', layer=3)   # sand: water that comes back here does not run straight back into the tray
lx, ly = lift_left(lv, tx3 - 230, ey3, 600, 33)
plan(lv, 'off the lift', 30, 'xleft', lx - 100, cont=True)
finish_left(lv, lx, ly)
plan(lv, 'into the whirlpool', 30, 'finished', maxs=60)
lv.camera = (600, 1550)
write(lv, 'trial2_sieve')
