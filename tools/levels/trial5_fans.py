#!/usr/bin/env python3
# Writes data/maps/trial5_fans.txt and prints its scripted run for the shipped
# level test (see pieces.py).
import math
from pieces import *
from pieces import _mbox, _mtrig

lv = L("""Fan Shafts - blown upwards, timed and forked.

New here: fans that blow the water up shafts, machines that keep time,
and forks. The water starts beside a shaft with a fan at its foot: tilted
into it, the water is blown up to a loft. Each loft begins in a pocket
under a baffle, where the water settles and waits. A press rises and falls
over the first loft: wait in the pocket until it goes up, then run under
it. At the loft's end a platform rises and falls in a shaft for ever:
board it when it is down (when it is away the shaft is open down to
spikes), ride it up and tilt off it at the top onto the second loft, back
to the left. There a wide shaft's draught holds the water up under a
roof like an upturned V: held level, the water gathers in the middle, and
only then does a gate in the wall back to the right rise; tilted more than
a little, it slides to a wall and the gate shuts again. Straight on, the
way the water was going, an open loft ends in a sump where the water stays
for good. A second press, and the last, tall shaft, whose draught holds
the water under a low hood at the top while the tilt is level; there it
forks: straight on to the right ends in spikes, the whirlpool lies back to
the left. The tower is seen whole as the view glides down it at the start.

Ids: 61, 63 and 65 the fans' forces, 66 and 67 the presses, 68 the
platform, 69 the gate in the draught, 12 to 14 the checkpoint bells, 18 the sparkle burst, 19 the gong,
20 the objects that animate from the start.""")

lv.backdrop = 'gfx\\backgrounds\\vents.tga'


def loft_end_pit(L, s, x, e, d, ly, roof, sump=False):
    """The pit at the end of a loft whose floor's top is ly, under a roof
    whose underside is at roof: the loft ends at e (along the way, from x;
    s as for the pieces) and the pit lies on from it the way d (+1 or -1).
    A pit of spikes, or with sump a sheer sump where the water that falls
    in stays, for good."""
    wall = lambda a, b, y1, y2: _mbox(L, s, x, min(a, b), y1, max(a, b), y2, 'stone')
    wall(e - d * 40, e, ly + 40, ly + 200)                          # under the loft's end
    wall(e - d * 40, e + d * 240, ly + 200, ly + 240)               # the pit's floor
    wall(e + d * 200, e + d * 240, roof, ly + 200)                  # its far wall, up to the roof
    p1, p2 = sorted((x + s * e, x + s * (e + d * 200)))
    if not sump:
        L.spikes(p1, p2, ly + 184)
        L.trig(701, p1, ly + 120, p2, ly + 200, 0)
    L.obj('warning', (p1 + p2) / 2, ly + 100)


def fan_shaft(L, x, y, height, fid, s=1, near=0, far=400, dead_end=None, strength=32, sill=20, hood=False, label='fan shaft'):
    """The floor at y, along which the water comes right (s = 1) or left
    (s = -1), ends at x in a shaft with a fan at its foot blowing up. At the
    top a loft runs on the far side (far long) and, when near is given, one
    back over the way in (near long); a low sill at the head of each keeps
    the water that the draught holds up at the top from spilling onto
    either while the tilt is level. dead_end ('far' or 'near') names the
    loft that ends in a pit of spikes. Returns the top: the lofts'
    floor. With hood, a low roof of sand like an upturned V hangs over the
    top, and the draught presses the water up under its peak, where it waits
    while the tilt is level; tilted more than a little, it slides off along
    the roof to one side or the other."""
    L.c('--- %s: a fan blowing up a shaft ---' % label.capitalize())
    ly = y - height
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
    _mbox(L, s, x, 80, ly, 80 + far, ly + 40, 'wood')
    _mbox(L, s, x, 80, ly - sill, 80 + sill, ly, 'metal')
    _mbox(L, s, x, -near - 40, ly - 240, 80 + far + 40, ly - 160, 'stone')   # the roof over the top
    L.force(fid, x + s * 40, y + 60, 0, -1, strength)
    if hood:
        hy = ly - 70                                                # the hood's eaves
        X = lambda u: x + s * u
        L.poly([X(-40), hy, X(40), hy - 20, X(120), hy, X(120), hy - 40, X(-40), hy - 40], 'sand')
        _mtrig(L, s, x, 200, 0, hy - 20, 80, y + 80, fid)
    else:
        _mtrig(L, s, x, 200, 0, ly, 80, y + 80, fid)
    L.obj('fan_frame00', x + s * 40, y + 60, id=20)
    L.emitter('drips', x + s * 40, ly - 110, 0, 1)
    L.sound('draught', x + s * 40, y - height / 2, 500, 1)
    if dead_end:
        loft_end_pit(L, s, x, 80 + far if dead_end == 'far' else -near, 1 if dead_end == 'far' else -1, ly, ly - 160)
    return ly



def slam_press(L, x, y, mid, start_area, s=1, width=160, depth=24, rise=160, speed=80, label='press'):
    """Along a floor at y (the water going right, s = 1, or left) a trough
    `depth` deep and `width` long, with a press over it that rises and slams
    down into it for ever from the moment the water first moves (start_area:
    the corners of the area that starts it). Raised, it leaves the trough
    open, and the water runs through; slammed down, it crushes what lies in
    the trough. The water waits back from it on sand, in view of it, until
    it rises, then runs through at once. Returns the cursor beyond."""
    L.c('--- %s: a press that slams down into a trough in the floor ---' % label.capitalize())
    foot = y + depth - 2                                            # the press's foot, down
    _mbox(L, s, x, 0, y + depth, width, y + depth + 40, 'metal')    # the trough's floor
    _mbox(L, s, x, 2, foot - 200, width - 2, foot, 'metal', id=mid)
    L.mover(mid, speed, 0, -rise)
    _mbox(L, s, x, -40, foot - rise - 240, width + 40, foot - rise - 200, 'stone')   # the housing
    L.trig(408, start_area[0], start_area[1], start_area[2], start_area[3], mid)
    L.obj('warning', x + s * width / 2, foot - rise - 260)
    L.obj('gear_frame00', x + s * width / 2, foot - rise - 280, id=20)
    L.sound('machine', x + s * width / 2, y - 60, 450, 1)
    return x + s * width




def paternoster(L, x, y, height, mid, start_area, s=1, below=60, above=60, speed=40, label='paternoster'):
    """The floor at y, along which the water comes right (s = 1) or left,
    ends at x over a shaft where a platform rises and falls for ever from
    the moment the water first moves (start_area: the corners of the area
    that starts it), between a little below the floor and a little above a
    loft `height` up, which runs back over the way in. The water boards it
    when it is down, dropping onto it from the floor's edge; when it is
    away, the shaft under it is open down to spikes. Near the top the water
    is tilted back off it onto the loft. Returns the loft's floor."""
    L.c('--- %s: a platform rising and falling for ever in a shaft ---' % label.capitalize())
    ly = y - height
    length = height + below + above
    _mbox(L, s, x, -40, y + 40, 0, y + below + 160, 'stone')          # under the floor's end
    _mbox(L, s, x, -40, y + below + 120, 140, y + below + 160, 'stone')   # the shaft's floor
    _mbox(L, s, x, 100, ly - 200, 140, y + below + 120, 'stone')      # the far wall, full height
    _mbox(L, s, x, -40, ly + 40, 0, y - 80, 'stone')                  # the near wall between floor and loft
    _mbox(L, s, x, -200, y - 104, 0, y - 80, 'stone')                 # a low ceiling over the way in
    _mbox(L, s, x, -40, ly - 240, 140, ly - 200, 'stone')             # the roof
    _mbox(L, s, x, 0, y + below, 100, y + below + 12, 'metal', id=mid)
    L.mover(mid, speed, 0, -length)
    L.trig(408, start_area[0], start_area[1], start_area[2], start_area[3], mid)
    _mtrig(L, s, x, 701, 0, y + below + 40, 100, y + below + 120)
    L.spikes(min(x, x + s * 100), max(x, x + s * 100), y + below + 104)
    L.obj('warning', x + s * 50, y + 40)
    L.obj('pulley', x + s * 50, ly - 170)
    L.sound('motor', x + s * 50, y - height / 2, 450, 1)
    return ly





def held_aloft(L, x, y, height, fid, gid, s=1, near=520, far=300, hold=8.0, grace=0.5, label='draught'):
    """The floor at y, along which the water comes right (s = 1) or left,
    ends at x in a wide shaft with a fan at its foot, whose draught fills
    it and holds the water up against the roof. The roof is a shallow
    upturned V, so water held up under it gathers in the middle while the
    tilt is within a few degrees of level, and slides along it to a wall
    when tilted more. The top of each wall is open: beyond the far one a
    loft, the way the water was going, ends in spikes; the near one, back
    over the way in, is shut by a gate that opens only while the water is
    held up in the middle, and shuts again a moment after it leaves.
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
    _mbox(L, s, x, w, ly, w + 40, y + 80, 'metal')                  # the far wall, up to the opening
    # The roof, an upturned V, of sand: the water pressed up against it by
    # the draught settles instead of sliding to and fro.
    L.poly([X(-40), ty, X(0), ty, X(w / 2), ty - 40, X(w), ty, X(w + 40), ty,
            X(w + 40), ty - 80, X(-40), ty - 80], 'sand')
    _mbox(L, s, x, -near, ly, -40, ly + 40, 'wood')                 # the near loft
    _mbox(L, s, x, w + 40, ly, w + 40 + far, ly + 40, 'wood')       # the far loft
    # The gate in the near opening rises into the roof while the water is
    # held up in the middle.
    _mbox(L, s, x, -30, ty, -10, ly, 'metal', id=gid)
    L.mover(gid, 64 / hold, 0, -64)
    _mtrig(L, s, x, 405, w / 2 - 20, ty - 40, w / 2 + 20, ty + 8, gid)
    _mtrig(L, s, x, 404, w / 2 - 20, ty - 40, w / 2 + 20, ty + 8, gid, delay=grace)
    gauge(L, gid, X(-120), ly - 20, height=100)
    L.obj('valve', X(w / 2), ty - 110)
    L.force(fid, X(w / 2), y + 60, 0, -1, 32)
    _mtrig(L, s, x, 200, 0, ty - 40, w, y + 80, fid)
    L.obj('fan_frame00', X(w / 2), y + 60, id=20)
    L.sound('draught', X(w / 2), y - height / 2, 500, 1)
    loft_end_pit(L, s, x, w + 40 + far, 1, ly, ty - 160, sump=True)   # the far loft ends in a sump
    _mbox(L, s, x, w, ty - 200, w + 40 + far + 240, ty - 160, 'stone')   # the far loft's roof
    return ly


def waited_press(L, x, y, mid, start_area, at, length, under, run, label):
    """A floor at y from x, length long, with a slow press over it at x + at
    (pieces.press), for water that waits for it in the pocket before: the
    plan waits there, the tilt a little back, until the press is down and
    then until it rises, and runs under it (run degrees) to x + under."""
    floor(L, x, x + length, y, 'metal')
    plan(L, 'wait for the %s to come down' % label, 5, 'moverback', mid, 2, maxs=30, think=True)
    plan(L, 'wait for the %s to rise' % label, 5, 'mover', mid, 20, maxs=30)
    steps = len(L.plan)
    press(L, x + at, y, mid, start_area, label=label, speed=6)
    del L.plan[steps:]                                              # the press's own steps: the waits above stand for them
    plan(L, 'under the %s' % label, run, 'xright', x + under, maxs=20)



def pocket(L, x, y, s=1, rise=20, label='pocket'):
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
    L.poly([X(0), y, X(a), by - 12, X(m), by, X(e), by - 12, X(r), ey, X(r), by + 40, X(0), by + 40], 'metal')
    L.poly([X(m - 20), by - 7, X(m), by - 1, X(m + 20), by - 7, X(m + 20), by, X(m), by + 6, X(m - 20), by], 'sand', layer=3)
    _mtrig(L, s, x, 602, a, by - 60, e, by)                         # the view widens to show what lies ahead
    _mbox(L, s, x, 30, y - 200, 45, y + 8, 'metal')                # the baffle over the chute
    _mbox(L, s, x, -40, y - 240, 60, y - 200, 'stone')             # and the roof it hangs from
    return X(r), ey


start(lv, 60, 0, left=-40)
start_area = (-40, -160, 260, 0)
floor(lv, -40, 400, 0)
plan(lv, 'at the start', 0, 'yabove', -100, maxs=10)
plan(lv, 'to the first shaft', -20, 'xright', 380, maxs=20, think=True)
top = fan_shaft(lv, 400, 0, 300, 61, far=200)
plan(lv, 'up the first shaft', -5, 'ybelow', top - 10, maxs=20)
plan(lv, 'out of the first shaft', -30, 'xright', 600, maxs=20)
# The first loft: a pocket to settle in, then the press.
x, y = pocket(lv, 680, top, rise=40, label='pocket before the press')
plan(lv, 'into the pocket before the press', -20, 'xright', 700, maxs=20)
waited_press(lv, x, y, 66, start_area, 100, 400, 300, -30, 'first press')
checkpoint(lv, x + 200, x + 320, y, [], bell=12)
plan(lv, 'into the pocket before the platform', -12, 'xright', x + 460, maxs=20)
x, y = pocket(lv, x + 400, y, rise=60, label='pocket before the platform')
floor(lv, x, x + 140, y, 'metal')
x += 80
top2 = paternoster(lv, x + 60, y, 460, 68, start_area)
plan(lv, 'wait for the platform to go up', 0, 'mover', 68, 560, maxs=40, think=True)
plan(lv, 'wait for the platform to come down', 0, 'moverback', 68, 170, maxs=40)
plan(lv, 'on to the platform', -40, 'xright', x + 90, maxs=10)
plan(lv, 'ride the platform', -10, 'mover', 68, 540, maxs=25)
plan(lv, 'off the platform', 30, 'xleft', x - 100, maxs=10)
# The second loft, back to the left: a pocket, then a shaft that forks.
floor(lv, x - 240, x + 60, top2, 'wood')
plan(lv, 'into the pocket before the second shaft', 20, 'xleft', x - 300, maxs=20)
x2, y2 = pocket(lv, x - 240, top2, s=-1, rise=10, label='pocket before the second shaft')
floor(lv, x2 - 80, x2, y2, 'metal')
plan(lv, 'to the second shaft', 40, 'xleft', x2 - 60, maxs=20, think=True)
top3 = held_aloft(lv, x2 - 80, y2, 440, 63, 69, s=-1, near=520, far=300, label='second shaft')
plan(lv, 'up the second shaft', 0, 'ybelow', top3 - 40, maxs=20)
plan(lv, 'hold it up in the draught', 0, 'mover', 69, 63, maxs=25)
plan(lv, 'out of the second shaft to the right', -30, 'xright', x2 + 100, maxs=20, think=True)
# The third loft, back to the right: a second press, and the last shaft.
checkpoint(lv, x2 + 40, x2 + 160, top3, [], bell=13)
x3 = x2 + 440
plan(lv, 'into the pocket before the second press', -20, 'xright', x3 + 60, maxs=20)
x, y = pocket(lv, x3, top3, rise=10, label='pocket before the second press')
waited_press(lv, x, y, 67, start_area, 60, 300, 220, -40, 'second press')
checkpoint(lv, x + 180, x + 280, y, [], bell=14)
x, y = pocket(lv, x + 300, y, rise=30, label='pocket before the last shaft')
plan(lv, 'into the pocket before the last shaft', -20, 'xright', x - 160, maxs=20)
# A steep ramp down to the shaft: drops that lag behind still run into it
# while the water above is tilted back left.
lv.poly([x, y, x + 60, y + 35, x + 60, y + 75, x, y + 75], 'metal')
plan(lv, 'to the last shaft', -40, 'xright', x + 70, maxs=20, think=True)
top4 = fan_shaft(lv, x + 60, y + 35, 436, 65, near=900, far=300, dead_end='far', hood=True, label='last shaft')
plan(lv, 'up the last shaft', 20, 'ybelow', top4 - 40, maxs=20)
plan(lv, 'out of the last shaft to the left', 30, 'xleft', x - 100, maxs=20, think=True)
finish_left(lv, x + 60 - 400, top4)
plan(lv, 'into the whirlpool', 30, 'finished', maxs=60)
write(lv, 'trial5_fans')
