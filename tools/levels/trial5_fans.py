#!/usr/bin/env python3
# Writes data/maps/trial5_fans.txt and prints its scripted run for the shipped
# level test (see pieces.py).
import math
from pieces import *
from pieces import _mbox, _mtrig

lv = L("""Fan Shafts - blown upwards, timed and forked.

New here: fans that blow the water up shafts, machines that keep time,
and forks. The water starts beside a shaft with a fan at its foot, a pit
of spikes back to the left: tilted into the shaft, the water is blown up
to a loft. Each loft begins in a pocket under a baffle, where the water
settles and waits. A press rises and falls over the first loft: wait in
the pocket until it goes up, then run under it. Beyond it the floor runs
down into a lift's well (a sign before it points on), the only place the
water rests before the lift: the platform, a cage on it hung from a
pulley, waits there, and rises a few seconds after water lands on
it, but not while drops still lie on the ramp before it; they call it
back if it has gone, and a skirt under it shuts the floor's end so that
they wait there. At the top it stops level with the second loft, flush
against its end: tilt off it, at any moment, back to the left; a sign
there points the way. There a wide shaft's draught holds the water up
under a shallow iron roof like an upturned V: held level, the water
gathers in the middle, in the upturned basin sanded into the roof round
the peak, at the valve set over it, and only then does the gate at the
top of the wall back to the right rise, over 20 s (the valve is piped
along the roof to a tall gauge, whose bar climbs out of its foot within
a second of the water reaching the sand, and a gear on the gate, clear
of the corner inside, is seen rising; a sign beyond points on). Water
pressed into either corner by a tilt slides back to the sand in about
three seconds once the tilt is level, and any body of a dozen drops or
more opens the gate: drops lost on the way do not shut it. The gate
stands down into the
wall, so it opens a gap only after 7 s, and the whole opening near the
end. Tilted more than a little, the water slides to a wall and the gate
drops again. The far wall runs up to the roof: the water tilted on waits
in that corner. A second press, on a loft with iron floors before a
brick wall, and the last, tall shaft, whose draught holds the water up
in the deep peak of a low hood at the top while the tilt is within a few
degrees of level; there it forks: straight on to the right a loft climbs
to a sump where the water stays for good (no flag gives it back; a
warning sign over the loft's foot); back to the left a gate rises only
while the water is held in the peak (its valve on the peak, piped to its
gauge, a gear on it seen rising), over 20 s, and as it stands down
through the floor, it opens a gap only in the last 6 s. Then a second
condition, and another direction than the draught's: beyond the gate the
water drops off a shelf into a shallow dip, and the last gate, before
the whirlpool, rises only while the water lies still there, the tilt
level, over 12 s; tilted back right, the water runs under the shelf into
a pit where it stays for good. The tower is seen whole as the view
glides down it at the start.

Ids: 61, 63 and 65 the fans' forces, 66 and 67 the presses, 68 the lift,
69 the gate in the draught, 70 the gate under the last hood, 86 the gate
beyond the dip, 12 to 14 the checkpoint bells, 18 the sparkle burst, 19
the gong, 20 the objects that animate from the start.""")

lv.backdrop = 'gfx\\backgrounds\\vents.tga'


def loft_end_sump(L, s, x, e, d, ly, roof):
    """The sump at the end of a loft whose floor's top is ly, under a roof
    whose underside is at roof: the loft ends at e (along the way, from x;
    s as for the pieces) and the sump lies on from it the way d (+1 or -1),
    with sheer sides, so the water that falls in stays there for good: no
    flag brings back water that is still alive."""
    wall = lambda a, b, y1, y2: _mbox(L, s, x, min(a, b), y1, max(a, b), y2, 'stone')
    wall(e - d * 40, e, ly + 40, ly + 200)                          # under the loft's end
    wall(e - d * 40, e + d * 240, ly + 200, ly + 240)               # the pit's floor
    wall(e + d * 200, e + d * 240, roof, ly + 200)                  # its far wall, up to the roof
    p1, p2 = sorted((x + s * e, x + s * (e + d * 200)))
    L.obj('warning', (p1 + p2) / 2, ly + 100)


def fan_shaft(L, x, y, height, fid, s=1, near=0, far=400, dead_end=None, strength=32, sill=20, hood=False, gate=None, hold=10.0, climb=0, label='fan shaft'):
    """The floor at y, along which the water comes right (s = 1) or left
    (s = -1), ends at x in a shaft with a fan at its foot blowing up. At the
    top a loft runs on the far side (far long) and, when near is given, one
    back over the way in (near long); a low sill at the head of each keeps
    the water that the draught holds up at the top from spilling onto
    either while the tilt is level. dead_end ('far' or 'near') names the
    loft that ends in a sump, where the water that falls in stays for good.
    Returns the top: the lofts' floor. With hood, a low roof of sand like an
    upturned V hangs over the top, and the draught presses the water up
    into its peak, where it waits while the tilt is within a few degrees of
    level, the view widened over both ways on; tilted more, it slides off
    along the roof to one side or the other. With gate (a mover id) as well, the
    near loft's head is shut by a gate that lifts into the hood only while
    the water is held up under the peak, and drops again a moment after it
    leaves, a gauge and a valve showing it: the near way is taken by
    waiting level under the hood and then tilting that way. With climb,
    the far loft has no sill and rises by climb along its length, so water
    that drifts onto it at a tilt near level runs back into the shaft."""
    L.c('--- %s: a fan blowing up a shaft ---' % label.capitalize())
    ly = y - height
    X = lambda u: x + s * u
    _mbox(L, s, x, -40, y + 40, 0, y + 120, 'metal')                # under the floor's end
    _mbox(L, s, x, -40, y + 80, 120, y + 120, 'metal')              # the shaft's floor
    _mbox(L, s, x, 80, ly + 40, 120, y + 80, 'metal')               # the far wall, under the far loft
    _mbox(L, s, x, -200, y - 104, 0, y - 80, 'stone')               # a low ceiling over the way in
    if near:
        _mbox(L, s, x, -40, ly + 40, 0, y - 80, 'metal')            # the near wall, under the near loft
        _mbox(L, s, x, -near, ly, 0, ly + 40, 'wood')
        _mbox(L, s, x, -sill, ly - sill, 0, ly, 'metal')
    else:
        _mbox(L, s, x, -40, ly - 160, 0, y - 80, 'metal')           # the near wall, up to the roof
    if climb:
        # steeper at its foot, so water that lands there at a tilt of a few
        # degrees runs back into the draught
        L.poly([X(80), ly, X(140), ly - 16, X(80 + far), ly - climb, X(80 + far), ly - climb + 40, X(80), ly + 40], 'wood')
    else:
        _mbox(L, s, x, 80, ly, 80 + far, ly + 40, 'wood')
        _mbox(L, s, x, 80, ly - sill, 80 + sill, ly, 'metal')
    _mbox(L, s, x, -near - 40, ly - 240, 80 + far + 40, ly - 160, 'stone')   # the roof over the top
    L.force(fid, x + s * 40, y + 60, 0, -1, strength)
    if hood:
        hy = ly - 70                                                # the hood's eaves
        # Over the shaft the hood rises steeply into a deep peak, so the
        # water pressed up into it stays there at a tilt of a few degrees
        # either way, and slides out only when tilted more.
        L.poly([X(-40), hy, X(0), hy - 10, X(40), hy - 25, X(80), hy - 10, X(120), hy,
                X(120), hy - 60, X(-40), hy - 60], 'sand')
        _mtrig(L, s, x, 200, 0, hy - 25, 80, y + 80, fid)
        _mtrig(L, s, x, 602, 0, hy - 25, 80, ly)                    # the view widens over both ways on
        if gate:
            # The gate stands down through the near loft's floor: it must
            # rise 80 before any gap opens under it, so only a long hold
            # under the peak lets the water through.
            _mbox(L, s, x, -40, hy, -20, ly + 80, 'metal', id=gate)
            L.mover(gate, 112 / hold, 0, -112)
            L.obj('gear_frame00', X(-30), ly - 35, id=gate)     # seen rising from the first moment
            # the peak's whole underside, where the water held up gathers
            _mtrig(L, s, x, 405, 4, hy - 22, 76, hy - 4, gate)
            _mtrig(L, s, x, 404, 4, hy - 22, 76, hy - 4, gate, delay=0.5)
            gauge(L, gate, X(-100), ly - 20, height=100)
            # the valve on the peak, piped over to the gauge and the gate
            L.obj('valve', X(40), hy - 76)
            for u in (-24, -88):
                L.obj('pipe', X(u), hy - 76, layer=3)
        if dead_end == 'far':
            L.obj('warning', X(200), ly - 70)                       # in view from under the hood
    else:
        _mtrig(L, s, x, 200, 0, ly, 80, y + 80, fid)
    L.obj('fan_frame00', x + s * 40, y + 60, id=20)
    L.emitter('drips', x + s * 40, ly - 110, 0, 1)
    L.sound('draught', x + s * 40, y - height / 2, 500, 1)
    if dead_end:
        far_end = dead_end == 'far'
        loft_end_sump(L, s, x, 80 + far if far_end else -near, 1 if far_end else -1, ly - climb if far_end else ly, ly - 160)
    return ly



def waiting_lift(L, x, y, height, mid, speed=60, step=28, label='lift'):
    """The floor at y, along which the water comes right, ends at x in a
    lift's well: the platform waits at its foot, `step` below the floor,
    and rises a few seconds after water lands on it, to stop for good level
    with a loft `height` up, which runs back left over the way in from the
    platform's edge, with no gap between them. While water still waits at
    the floor's end the platform stays down, or comes back down for it: a
    skirt under its near edge shuts the floor's end whenever it is up, so
    late drops wait there instead of falling, and call it. Returns the
    loft's floor."""
    L.c('--- %s: a platform that waits for the water and takes it up ---' % label.capitalize())
    ly = y - height                                       # the loft's top: the platform's, at the top
    pb = y + step                                         # the platform's top, down
    travel = pb - ly
    thick = 40
    fall = 17                                             # about 10 degrees
    skirt_foot = pb + travel + step + 40                 # still below the floor's end with the platform up
    L.box(x - 40, y + 40, x, skirt_foot + 40, 'stone')    # under the floor's end, the slot's near side
    L.box(x + 40, pb + thick, x + 100, skirt_foot + 40, 'stone')   # what the platform rests on, the slot's far side
    L.box(x - 40, skirt_foot + 40, x + 100, skirt_foot + 80, 'stone')
    L.box(x + 100, ly - 200, x + 140, skirt_foot + 80, 'stone')    # the far wall, full height
    L.box(x - 40, ly + 40, x, y - 80, 'stone')            # the near wall, over the way in
    L.box(x - 200, y - 104, x - 40, y - 80, 'stone')      # a low ceiling over the way in
    L.box(x - 40, ly - 240, x + 140, ly - 200, 'stone')   # the roof
    L.box(x - 300, ly, x, ly + 40, 'wood')                # the loft, flush with the platform at the top
    # Its top falls away from the floor's end, so water on it at a small
    # tilt back left lies against the far wall and does not spill back over
    # the floor's end as it starts up; at the top, tilted left, it runs off.
    L.poly([x, pb, x + 100, pb + fall, x + 100, pb + thick, x, pb + thick], 'metal', id=mid)
    L.box(x, pb + thick, x + 40, skirt_foot, 'metal', id=mid)   # the skirt
    L.mover(mid, speed, 0, -travel)
    # Landed on, it goes up after a moment; water at the floor's end, or
    # against the skirt, holds it down or calls it back: an immediate
    # trigger acts after the delayed ones of the same update, so it wins.
    L.trig(Mover_goto_end_a, x + 4, pb - 24, x + 96, pb + fall - 2, mid, delay=4)
    # The band reaches back over the ramp and along the floor, so a few
    # drops lagging there keep the lift down steadily rather than by fits.
    L.trig(Mover_goto_start_a, x - 200, y - 60, x - 2, y - 2, mid)
    # the view widens while the water waits in the well, up to the loft
    # and its sign
    L.trig(Camera_zoom_a, x + 4, pb - 24, x + 96, pb + fall - 2)
    L.obj('pulley', x + 50, ly - 170)
    # A cage on the platform, hung from a pulley of its own: from the floor's
    # end the platform reads as a lift's car, not as a ramp into a hole. It
    # is drawn only, behind the water, and rides with the platform.
    for a, b in ((x + 6, pb), (x + 90, pb + fall)):
        L.box(a, pb - 84, a + 4, b, 'metal', id=mid, collision=1, layer=1)
    L.box(x + 4, pb - 88, x + 96, pb - 80, 'metal', id=mid, collision=1, layer=1)
    L.obj('pulley', x + 50, pb - 110, id=mid)
    L.sound('motor', x + 50, y - height / 2, 450, 1)
    back_sign(L, x - 120, ly)
    return ly


def held_aloft(L, x, y, height, fid, gid, s=1, near=520, hold=8.0, grace=0.5, roof_tex=None, label='draught'):
    """The floor at y, along which the water comes right (s = 1) or left,
    ends at x in a wide shaft with a fan at its foot, whose draught fills
    it and holds the water up against the roof. The roof is a shallow
    upturned V, so water held up under it gathers in the middle while the
    tilt is within a few degrees of level, and slides along it to a wall
    when tilted more. The far wall, the way the water was going, runs up
    to the roof: water tilted on waits in the far corner. The top of the
    near wall, back over the way in, is a gate that lifts into the roof
    only while the water is held up in the middle, and drops again a
    moment after it leaves; a loft runs on beyond it, a sign on it.
    Returns the top of the near loft's floor."""
    L.c('--- %s: the water held up in a draught opens the way out ---' % label.capitalize())
    w = 240
    ty = y - height                                # the roof at the walls
    ly = ty + 60                                   # the lofts' floors, level with the openings' feet
    X = lambda u: x + s * u
    _mbox(L, s, x, -40, y + 40, 0, y + 120, 'metal')                # under the floor's end
    _mbox(L, s, x, -40, y + 80, w + 40, y + 120, 'metal')           # the shaft's floor
    _mbox(L, s, x, -200, y - 104, 0, y - 80, 'stone')               # a low ceiling over the way in
    _mbox(L, s, x, -40, ly, 0, y - 80, 'metal')                     # the near wall, up to the opening
    _mbox(L, s, x, w, ty, w + 40, y + 80, 'metal')                  # the far wall, up to the roof
    # The roof, an upturned V, of sand: the water pressed up against it by
    # the draught settles instead of sliding to and fro.
    peak = 25                                      # shallow: a tilt of more than a little moves the water off
    # Dressed in iron, not sand, so the valve and its pipes on it read.
    L.poly([X(-40), ty, X(0), ty, X(w / 2), ty - peak, X(w), ty, X(w + 40), ty,
            X(w + 40), ty - 80, X(-40), ty - 80], 'sand', tex=roof_tex)
    _mbox(L, s, x, -near, ly, -40, ly + 40, 'wood')                 # the near loft
    # The gate, the near wall's top, lifts into the roof while the water
    # is held up in the middle. It stands down into the wall: no gap opens
    # under it before it has risen 40, so a short hold opens nothing.
    _mbox(L, s, x, -40, ty, 0, ly + 40, 'metal', id=gid)
    L.mover(gid, 112 / hold, 0, -112)
    # Seen rising from the first moment; on the gate's outer face, clear of
    # the corner inside, so water pressed up there is not hidden behind it.
    L.obj('gear_frame00', X(-50), ly - 40, id=gid, layer=3)
    # Only a body of water that fills the peak reaches down to the trigger:
    # a few drops held up there leave the gate shut.
    _mtrig(L, s, x, 405, w / 2 - 25, ty - peak + 5, w / 2 + 25, ty - peak + 14, gid)
    _mtrig(L, s, x, 404, w / 2 - 25, ty - peak + 5, w / 2 + 25, ty - peak + 14, gid, delay=grace)
    gauge(L, gid, X(-120), ly - 20, height=160)    # tall: the bar climbs fast enough to be seen at once
    # A deep foot on the gauge hides its bar while the gate is shut: an
    # empty slot reads as empty, and the first rise of the bar out of the
    # foot shows at once that the hold is working.
    L.box(X(-120) - 20, ly - 40, X(-120) + 20, ly - 14, 'metal', collision=1, layer=4)
    # The upturned basin: a sanded inset in the roof's underside round the
    # peak, as wide as the body of water that gathers there, as the pockets'
    # bottoms are sanded where the water settles. Drawn only, within the
    # roof, so the water under it is never covered.
    cx, ay, half = X(w / 2), ty - peak, 48
    dy = round(half * peak / (w / 2))
    L.poly([cx - half, ay + dy, cx, ay, cx + half, ay + dy, cx + half, ay + dy - 8, cx, ay - 8, cx - half, ay + dy - 8],
           'sand', collision=1, layer=3)
    # The valve is set in the roof right over the peak, where the water
    # must gather, and piped along the roof over the gate to the gauge:
    # the water held at the valve is what raises the gate.
    vy = ty - peak - 42
    L.obj('valve', X(w / 2), vy, layer=3)
    for u in (w / 2 - 56, w / 2 - 120, w / 2 - 184):
        L.obj('pipe', X(u), vy, layer=3)
    L.force(fid, X(w / 2), y + 60, 0, -1, 32)
    _mtrig(L, s, x, 200, 0, ty - peak, w, y + 80, fid)
    L.obj('fan_frame00', X(w / 2), y + 60, id=20)
    L.sound('draught', X(w / 2), y - height / 2, 500, 1)
    L.obj('sign_right', X(-200), ly - 32, mirror=1 if s > 0 else 0)
    return ly


def waited_press(L, x, y, mid, start_area, at, length, under, run, label, tex=None):
    """A floor at y from x, length long, with a slow press over it at x + at
    (pieces.press), for water that waits for it in the pocket before: the
    plan waits there, the tilt a little back, until the press is down and
    then until it rises, and runs under it (run degrees) to x + under.
    tex, when given, dresses the floor in another texture."""
    L.box(x, y, x + length, y + 40, 'metal', tex=tex)
    plan(L, 'wait for the %s to come down' % label, 5, 'moverback', mid, 2, maxs=30, think=True)
    plan(L, 'wait for the %s to rise' % label, 5, 'mover', mid, 20, maxs=30)
    steps = len(L.plan)
    press(L, x + at, y, mid, start_area, label=label, speed=6)
    del L.plan[steps:]                                              # the press's own steps: the waits above stand for them
    plan(L, 'under the %s' % label, run, 'xright', x + under, maxs=20)



def pocket(L, x, y, s=1, rise=20, zoom=True, tex=None, label='pocket'):
    """The floor at y, along which the water comes right (s = 1) or left,
    ends at x in a steep chute under a baffle, which takes the rush out of
    the water, down into a sanded pocket: water that comes in at any speed
    settles there while the tilt is level, and is tilted on up a gentle
    slope (15 degrees) to a floor `rise` above the pocket's bottom.
    Returns the cursor on that floor and its top."""
    L.c('--- %s: a pocket where the water settles ---' % label.capitalize())
    a, by = 60, y + 60                             # the chute's foot, the pocket's bottom
    m = a + 40                                     # the middle of its bottom
    e = m + 40                                     # where the slope up starts
    ey = by - 12 - rise
    r = e + round(rise / math.tan(math.radians(15)))
    by = by                                        # (the pocket's sides dip 12 to its middle)
    X = lambda u: x + s * u
    L.poly([X(0), y, X(a), by - 12, X(m), by, X(e), by - 12, X(r), ey, X(r), by + 40, X(0), by + 40], 'metal', tex=tex)
    L.poly([X(m - 20), by - 7, X(m), by - 1, X(m + 20), by - 7, X(m + 20), by, X(m), by + 6, X(m - 20), by], 'sand', layer=3)
    if zoom:
        _mtrig(L, s, x, 602, a, by - 60, e, by)                     # the view widens to show what lies ahead
    _mbox(L, s, x, 30, y - 200, 45, y + 8, 'metal')                # the baffle over the chute
    _mbox(L, s, x, -40, y - 240, 60, y - 200, 'stone')             # and the roof it hangs from
    return X(r), ey


def dip_under_shelf(L, g, ly, gid, left, hold=12.0, label='dip before the whirlpool'):
    """Beyond a gate whose left face is at g, the loft at ly runs on to the
    left as a shelf and ends over a lower floor. The water tilted off it
    lands on that floor and runs down into a shallow dip, where held still,
    the tilt level, it raises a gate on the far side of the dip (gid) over
    `hold` s; tilted on at once it only gathers against the gate. Back to
    the right the lower floor runs on under the shelf into a pit with sheer
    sides, where the water stays for good (no flag gives it back): tilted
    back the way it came, past the dip's near rim, the water is lost there.
    Returns the top of the floor beyond the gate; left is where the roof
    over it all ends."""
    L.c('--- %s: a dip that raises the last gate, a pit back under the shelf ---' % label.capitalize())
    fy = ly + 100                                  # the lower floor, under the shelf
    dy = fy + 20                                   # the dip's bottom
    gy = fy + 4                                    # the floor beyond the gate
    xd = g - 300                                   # the dip's middle
    xg = g - 380                                   # the gate's near face
    L.poly([g - 80, fy, g - 140, fy, xd, dy, xg, gy, xg, fy + 60, g - 80, fy + 60], 'stone')
    # sand over the dip's bottom: the water that runs in settles there
    L.poly([xd + 64, dy - 12, xd, dy - 4, xd - 40, dy - 12, xd - 40, dy - 8, xd, dy, xd + 64, dy - 8], 'sand', layer=3)
    # the pit under the shelf, against the shaft's wall
    L.box(g - 120, fy, g - 80, fy + 200, 'stone')
    L.box(g - 120, fy + 160, g, fy + 200, 'stone')
    L.obj('warning', g - 40, fy + 80)
    L.obj('warning', g - 40, fy - 30)
    # The gate stands down into the floor: it must rise 40 before any gap
    # opens under it, so only a long hold in the dip lets the water through.
    L.box(xg - 20, ly - 160, xg, gy + 40, 'metal', id=gid)
    L.mover(gid, 100 / hold, 0, -100)
    L.obj('gear_frame00', xg - 10, fy - 40, id=gid)   # seen rising from the first moment
    # Only a body of water that fills the dip reaches up into the trigger.
    L.trig(405, xd - 40, dy - 22, xd + 40, dy - 10, gid)
    L.trig(404, xd - 40, dy - 22, xd + 40, dy - 10, gid, delay=0.5)
    gauge(L, gid, xd + 80, fy - 20, height=100)
    # the valve right over the dip, piped over to the gauge
    L.obj('valve', xd, fy - 40)
    for u in (24, 56):
        L.obj('pipe', xd + u, fy - 40, layer=3)
    L.box(left, ly - 240, g - 180, ly - 160, 'stone')  # the roof on over the shelf's end
    back_sign(L, xg - 80, gy)
    return gy


IRON = 'gfx\\surfaces\\iron.tga'
start(lv, 60, 0, left=-300)
start_area = (-300, -160, 260, 0)
# Back to the left, away from the sign, a pit of spikes: water held that
# way long enough is lost, and comes back here at the start.
floor(lv, -300, -260, 0)
lv.box(-300, 40, -260, 200, 'stone')
lv.box(-160, 40, -120, 200, 'stone')
lv.box(-300, 200, -120, 240, 'stone')
lv.obj('spikes', -210, 184, layer=2)
lv.trig(Particle_kill_a, -260, 140, -160, 200)
lv.obj('warning', -210, -60)
floor(lv, -160, 400, 0)
plan(lv, 'at the start', 0, 'yabove', -100, maxs=10)
plan(lv, 'to the first shaft', -20, 'xright', 380, maxs=20, think=True)
top = fan_shaft(lv, 400, 0, 300, 61, far=200)
plan(lv, 'up the first shaft', -5, 'ybelow', top - 10, maxs=20)
plan(lv, 'out of the first shaft', -30, 'xright', 600, maxs=20)
# The first loft: a pocket to settle in, then the press.
x, y = pocket(lv, 680, top, rise=40, label='pocket before the press')
plan(lv, 'into the pocket before the press', -20, 'xright', 700, maxs=20)
waited_press(lv, x, y, 66, start_area, 100, 400, 300, -30, 'first press')
checkpoint(lv, x + 200, x + 320, y, [68], bell=12)
# The floor runs down into the lift's well: at level the water gathers
# there, the only place it rests before the lift.
floor(lv, x + 400, x + 672, y, 'metal')
tilt_sign(lv, x + 600, y)                      # on, down to the lift: the floor's end is no dead end
lv.poly([x + 672, y, x + 792, y + 18, x + 792, y + 58, x + 672, y + 40], 'metal')
x += 792
top2 = waiting_lift(lv, x, y + 18, 460, 68)
plan(lv, 'on to the lift', -12, 'xright', x + 20, maxs=20)
plan(lv, 'ride the lift', 0, 'mover', 68, 487, maxs=25)
plan(lv, 'off the lift', 30, 'xleft', x - 100, maxs=10, think=True)
# The second loft, back to the left: a pocket, then a shaft that forks.
plan(lv, 'into the pocket before the second shaft', 20, 'xleft', x - 360, maxs=20)
x2, y2 = pocket(lv, x - 300, top2, s=-1, rise=10, label='pocket before the second shaft')
floor(lv, x2 - 80, x2, y2, 'metal')
plan(lv, 'to the second shaft', 40, 'xleft', x2 - 60, maxs=20, think=True)
top3 = held_aloft(lv, x2 - 80, y2, 440, 63, 69, s=-1, near=520, hold=20.0, roof_tex=IRON, label='second shaft')
plan(lv, 'up the second shaft', 0, 'ybelow', top3 - 40, maxs=20)
plan(lv, 'hold it up in the draught', 0, 'mover', 69, 111, maxs=40)
plan(lv, 'out of the second shaft to the right', -30, 'xright', x2 + 100, maxs=20, think=True)
# The third loft, back to the right: a second press, and the last shaft.
checkpoint(lv, x2 + 40, x2 + 160, top3, [], bell=13)
x3 = x2 + 440
plan(lv, 'into the pocket before the second press', -20, 'xright', x3 + 60, maxs=20)
# Its floors are iron and a brick wall stands behind it: not the first
# loft come round again.
x, y = pocket(lv, x3, top3, rise=10, tex=IRON, label='pocket before the second press')
waited_press(lv, x, y, 67, start_area, 60, 300, 220, -40, 'second press', tex=IRON)
checkpoint(lv, x + 180, x + 280, y, [], bell=14)
x, y = pocket(lv, x + 300, y, rise=30, tex=IRON, label='pocket before the last shaft')
lv.box(x3 - 40, top3 - 200, x + 60, top3 + 70, tex='gfx\\backgrounds\\brick.tga', collision=1, layer=0)
plan(lv, 'into the pocket before the last shaft', -20, 'xright', x - 160, maxs=20)
# A steep ramp down to the shaft: drops that lag behind still run into it
# while the water above is tilted back left.
lv.poly([x, y, x + 60, y + 35, x + 60, y + 75, x, y + 75], 'metal')
plan(lv, 'to the last shaft', -40, 'xright', x + 70, maxs=20, think=True)
top4 = fan_shaft(lv, x + 60, y + 35, 436, 65, near=220, far=500, dead_end='far', hood=True, gate=70, hold=20.0, climb=52, label='last shaft')
plan(lv, 'up the last shaft', 20, 'ybelow', top4 - 40, maxs=20)
plan(lv, 'hold it up under the hood', 0, 'mover', 70, 110, maxs=35, think=True)
plan(lv, 'out of the last shaft to the left', 30, 'xleft', x - 200, maxs=20)
end = dip_under_shelf(lv, x + 20, top4, 86, x - 900, hold=12.0)
plan(lv, 'hold it still in the dip', 0, 'mover', 86, 99, maxs=30, think=True)
plan(lv, 'past the last gate', 30, 'xleft', x - 420, maxs=20)
finish_left(lv, x - 360, end)
plan(lv, 'into the whirlpool', 30, 'finished', maxs=60)
write(lv, 'trial5_fans')
