"""The pieces the shipped levels are laid out from, and the writer of the
level compiler's text format (see tools/levelc.cpp).

A level script builds an L, places pieces along the water's path and calls
write(): it writes data/maps/NAME.txt and prints the scripted player's steps
for tests/data/ShippedLevels_test.cpp. A piece takes a cursor (x, y), the left
end of the floor the water is on (y is the floor's top, level units, y
downwards), and returns the cursor where the next piece starts. Measures are
shared by every level, so what a player learns in one holds in the next.
"""

import os

TEX = {
 'metal': ('gfx\\surfaces\\metal.tga', 1), 'wood': ('gfx\\surfaces\\wood.tga', 2),
 'stone': ('gfx\\surfaces\\stone.tga', 3), 'cloth': ('gfx\\surfaces\\cloth.tga', 4),
 'sand': ('gfx\\surfaces\\sand.tga', 5),
}
# Trigger types, by the names the game's trigger table gives them
# (game/TriggerManager.cpp): an _a type acts while water is in its area,
# a _1 type once, when water first comes.
To_ice_a, To_water_a, To_steam_a = 0, 1, 2
Anim_play_loop_1, Anim_play_once_1, Anim_stop_1 = 3, 4, 5
Sound_play_1, Sound_stop_1 = 100, 101
Force_directional_a, Force_instantenous_a, Force_multi_dir_pull_a, Force_multi_dir_push_a = 200, 201, 202, 203
Entity_remove_1, Entity_add_1 = 300, 301
Mover_goto_start_1, Mover_goto_end_1, Mover_stop_1 = 401, 402, 403
Mover_goto_start_a, Mover_goto_end_a, Mover_stop_a = 404, 405, 406
Mover_goto_start_loop_1, Mover_goto_end_loop_1 = 407, 408
Mover_goto_start_loop_a, Mover_goto_end_loop_a = 409, 410
Emitter_create_burst_1, Emitter_start_1, Emitter_stop_1 = 501, 502, 503
Camera_zoom_1, Camera_zoom_a, Camera_shake_1, Camera_shake_a = 601, 602, 603, 604
Particle_kill_a, Particle_kill_random_a = 701, 702
Level_end_a = 801
Checkpoint_1 = 901

class L:
    """A level being written: its records in order, its extent and its plan."""
    def __init__(s, title):
        s.head = [l for l in title.strip('\n').split('\n')]
        s.out = []
        s.water = (0, 0); s.camera = (0, 0)
        s.minx = s.miny = 1e9; s.maxx = s.maxy = -1e9
        s.backdrop = 'gfx\\backgrounds\\rock.tga'
        s.matmap = {}
        s.plan = []
        s.crossings = 0
        s.movers = {}                 # id: (speed, x2, y2)
        s.gauges = {}                 # a mover's id: the id of the gauge that shows it
    def c(s, text): s.out.append(''); [s.out.append('# ' + t) for t in text.split('\n')]
    def ext(s, x, y):
        s.minx = min(s.minx, x); s.maxx = max(s.maxx, x); s.miny = min(s.miny, y); s.maxy = max(s.maxy, y)
    def poly(s, pts, mat='stone', id=0, layer=2, collision=0, tex=None):
        t, surf = TEX[mat]
        if mat in s.matmap: t = s.matmap[mat]
        if tex: t = tex
        col = '' if collision == 0 else ' collision=%d' % collision
        s.out.append('polygon id=%d texture="%s" surface=%d%s layer=%d' % (id, t, surf, col, layer))
        s.out.append('  points ' + '  '.join('%g %g' % (pts[i], pts[i+1]) for i in range(0, len(pts), 2)))
        for i in range(0, len(pts), 2): s.ext(pts[i], pts[i+1])
    def box(s, x1, y1, x2, y2, mat='stone', **kw):
        s.poly([x1, y1, x2, y1, x2, y2, x1, y2], mat, **kw)
    def obj(s, tex, x, y, id=0, layer=1, mirror=0):
        s.out.append('object id=%d texture="gfx\\objects\\%s.tga" layer=%d x=%g y=%g%s' % (id, tex, layer, x, y, ' mirror=1' if mirror else ''))
    def trig(s, typ, x1, y1, x2, y2, target=0, delay=0):
        s.area(typ, [(x1, y1), (x2, y1), (x2, y2), (x1, y2)], target, delay)
    def area(s, typ, corners, target=0, delay=0):
        # Kept as a record, not text, until the level is written: a gauge
        # given to the target later copies every trigger that moves it.
        s.out.append((typ, tuple(corners), target, delay))
    def sound(s, file, x, y, strength=450, loop=1, id=0):
        s.out.append('sound id=%d x=%g y=%g strength=%g loop=%d file="snd\\level\\%s.wav"' % (id, x, y, strength, loop, file))
    def emitter(s, cfg, x, y, dx=0, dy=-1, id=0):
        s.out.append('emitter id=%d x=%g y=%g dx=%g dy=%g settings="cfg\\fx\\%s.cfg"' % (id, x, y, dx, dy, cfg))
    def mover(s, id, speed, x2, y2):
        # A second mover of one id would move the first one's polygons too.
        if id in s.movers:
            raise ValueError('mover id %d is used twice' % id)
        s.movers[id] = (speed, x2, y2)
        s.out.append('mover id=%d speed=%g x1=0 y1=0 x2=%g y2=%g' % (id, speed, x2, y2))
    def force(s, id, x, y, dx, dy, strength):
        s.out.append('force id=%d x=%g y=%g dx=%g dy=%g strength=%g' % (id, x, y, dx, dy, strength))
    # ---- building blocks -------------------------------------------------
    def grate(s, x1, x2, y, bar=10, gap=6):
        # bars whose tops are at y; drops fall between them, ice does not
        x = x1 + gap
        while x + bar <= x2 - gap + 0.1:
            s.box(x, y, x + bar, y + 8, 'metal')
            x += bar + gap
    def spikes(s, x1, x2, y):
        x = x1 + 60
        while x <= x2 - 50:
            s.obj('spikes', x, y, layer=2); x += 120
    def text(s, backdrop_margin=400):
        b = ['version 12', 'water %g %g' % s.water, 'camera %g %g' % s.camera, '',
             '# Backdrop, drawn only.',
             'polygon id=0 texture="%s" surface=3 collision=1 layer=0' % s.backdrop,
             '  points %g %g  %g %g  %g %g  %g %g' % (s.minx - backdrop_margin, s.miny - backdrop_margin, s.maxx + backdrop_margin, s.miny - backdrop_margin,
                                                     s.maxx + backdrop_margin, s.maxy + backdrop_margin, s.minx - backdrop_margin, s.maxy + backdrop_margin)]
        note = ['#', '# Written by tools/levels/%s.py from the pieces of tools/levels/pieces.py:' % s.name,
                '# change the script and run it, rather than this file.']
        return '\n'.join(['# ' + h if h else '#' for h in s.head] + note) + '\n\n' + '\n'.join(b + s.gauged()) + '\n'
    def gauged(s):
        # Every trigger that moves a mover with a gauge moves the gauge too,
        # wherever the piece wrote it, so the two never part.
        def trigger(typ, corners, target, delay):
            d = ' delay=%g' % delay if delay else ''
            return 'trigger target=%d type=%d%s corners=%s' % (target, typ, d, ','.join('%g,%g' % p for p in corners))
        out = []
        for record in s.out:
            if isinstance(record, str):
                out.append(record)
                continue
            typ, corners, target, delay = record
            out.append(trigger(typ, corners, target, delay))
            if target in s.gauges:
                out.append(trigger(typ, corners, s.gauges[target], delay))
        return out

def plan(L, what, angle, kind, a=0, b=0, maxs=40, carrier=None, cont=False, think=False):
    """One step of the scripted player: hold the angle until the condition
    (kind with a and b, see cond) holds, for at most maxs seconds of
    simulated time. Steps of one crossing (a ferry, a lift, a grate) share a
    number: no drop may be lost over them, and a carrier (the id of a tray
    or a bucket, 0 for none) must hold no drop at the end. carrier starts a
    crossing; cont=True goes on with the one of the step before. think=True
    marks a step that starts at a decision point: the water that arrives
    there, at any tilt, must rest in view without loss while the player
    levels the tilt and looks (the test stops there for ten seconds)."""
    crossing = 0
    if cont:
        crossing, carrier = L.plan[-1][6], L.plan[-1][7]
    elif carrier is not None:
        L.crossings += 1
        crossing = L.crossings
    L.plan.append((what, angle, kind, a, b, maxs, crossing, carrier or 0, think))
def zigzag(L, x, y, n, width, mats, spacing=140, first=True, label='shelf'):
    """n shelves alternating right/left inside walls; exits right along the bottom floor."""
    L.c('--- %d shelves, tilted right and left in turn ---' % n)
    top = y - 160
    bottom = y + spacing * n
    L.box(x - 40, y + 20, x, bottom, 'stone')                     # left wall below the first shelf
    if first:
        L.box(x - 40, top, x, y, 'stone')
    L.box(x + width + 60, top, x + width + 100, bottom - 70, 'stone')  # right wall, open at the bottom
    for k in range(n):
        sy = y + spacing * k
        mat = mats[k % len(mats)]
        if k % 2 == 0:
            L.box(x if k else x - 40, sy, x + width, sy + 20, mat)
        else:
            L.box(x + 60, sy, x + width + 60, sy + 20, mat)
    for k in range(n):
        sy = y + spacing * k
        if k % 2 == 0:
            plan(L, '%s %d right' % (label, k + 1), -30, 'yabove', sy + 60)
        else:
            plan(L, '%s %d left' % (label, k + 1), 30, 'yabove', sy + 60)
    return x - 40, bottom

def floor(L, x1, x2, y, mat='stone', depth=40):
    """A plain floor from x1 to x2 with its top at y."""
    L.box(x1, y, x2, y + depth, mat)

# How fast the ferries and lifts go, the same in every level. At 30 units a
# second the longest way (a ferry's wall, 530 units) takes under 18 s: a ride
# is a pause between stretches of play, not the level's pace. The water holds
# in the trays and buckets at every frame length well beyond this speed.
RIDE_SPEED = 30

def tilt_sign(L, x, y):
    """The sign that says where to tilt, standing on the floor at y: at the
    start, and where a ride stops and the water waits to be poured out."""
    L.obj('sign_right', x, y - 32)

def ferry(L, x, y, length, mid, label='ferry', speed=RIDE_SPEED):
    """A tray waits at the foot of the floor's end over a spiked pit; water in it
    sends it across after a moment; at the far side it is poured out onto a lower
    floor, where a sign shows the way to tilt."""
    L.c('--- %s: a tray over a pit of spikes, %g wide ---' % (label.capitalize(), length))
    px = x                      # pit's left edge (end of the incoming floor)
    depth = 260
    L.box(px - 40, y + 40, px, y + depth, 'stone')                 # pit left wall under the floor
    # The tray stands flush against the floor's end, with no slit between
    # them: a slit narrower than a drop still lets drops through when the
    # water is pressed into it. Its floor runs flat to its right end, so that
    # the last drops leave it as readily as the first.
    tx1, tx2 = px, px + 98
    L.poly([tx1, y + 8, tx1 + 6, y + 8, tx1 + 6, y + 28, tx2, y + 28, tx2, y + 36, tx1, y + 36], 'metal', id=mid, layer=2)
    # The right wall stands against the tray's end and rides with it, at the
    # same speed, so the tray is closed all the way across however hard the
    # water is tilted into it; at the far side the tray stops, the wall
    # slides on 30 units over the floor beyond, and the water pours out of
    # the open end and on under it.
    wid = mid + 100
    L.box(tx2, y - 60, tx2 + 6, y + 30, 'metal', id=wid)
    L.mover(wid, speed, length + 30, 0)
    L.trig(Mover_goto_end_a, tx1 + 6, y - 4, tx2 - 6, y + 28, wid, delay=4)
    L.trig(Camera_zoom_1, tx1 + 6, y - 4, tx2 - 6, y + 28, 0)                 # the view widens once to show the far side
    L.box(px - 160, y, px, y + 6, 'sand', layer=3)                   # sand: the water slows before the tray
    L.trig(To_water_a, px - 300, y - 100, px, y, 0)                          # and cools: steam would float off the tray
    L.mover(mid, speed, length, 0)
    ex = px + 96 + length        # exit floor starts under the tray's end place: no gap to fall through
    ey = y + 44
    L.box(px - 40, y + depth, ex + 40, y + depth + 40, 'stone')   # pit floor
    L.box(ex, ey, ex + 40, y + depth, 'stone')                      # pit right wall
    L.spikes(px, ex, y + depth - 16)
    L.trig(Particle_kill_a, px, y + depth - 60, ex, y + depth, 0)
    L.trig(Mover_goto_end_a, tx1 + 6, y - 4, tx2 - 6, y + 28, mid, delay=4)
    L.obj('warning', px + 50 + length / 2, y + 120)
    L.obj('pulley', px + 50, y - 150)
    L.obj('pulley', px + 50 + length, y - 150)
    L.sound('chain', px + 50 + length / 2, y - 20, 500, 1)
    tilt_sign(L, ex + 80, ey)    # clear of the wall's last place
    plan(L, 'into the %s' % label, -15, 'mover', mid, 1, 30, carrier=mid)
    plan(L, 'hold level on the %s' % label, 6, 'mover', mid, length, length / speed + 10, cont=True)
    return ex, ey, (tx1, tx2)

def lift(L, x, y, height, mid, label='lift', speed=RIDE_SPEED, recall=True):
    """The landing floor (top y) ends at x over a shaft; a bucket waits there, rises
    by height a moment after water lands in it and is poured onto a ledge at the
    right, where a sign shows the way to tilt."""
    L.c('--- %s: a bucket up %g ---' % (label.capitalize(), height))
    sx = x
    ly = y + 28 - height
    # no right rim: the shaft's wall closes the bucket on the way up, and at
    # the top the bucket's floor is level with the ledge; the bucket fills the
    # shaft from wall to wall, with no slit for a drop to slip down
    L.poly([sx, y + 8, sx + 8, y + 8, sx + 8, y + 28, sx + 100, y + 28, sx + 100, y + 40, sx, y + 40], 'metal', id=mid)
    L.mover(mid, speed, 0, -height)
    L.box(sx - 40, y + 40, sx, y + 120, 'stone')                 # under the landing
    L.box(sx - 160, y, sx, y + 6, 'sand', layer=3)                 # sand: the water slows before the bucket
    L.box(sx - 40, y + 80, sx + 140, y + 120, 'stone')           # shaft floor
    L.box(sx + 100, ly, sx + 140, y + 80, 'stone')               # right wall under the ledge
    L.box(sx - 40, ly - 200, sx, y - 70, 'stone')                # left wall above the landing
    L.trig(Mover_goto_end_a, sx + 8, y + 4, sx + 92, y + 28, mid, delay=3)
    # Water that falls down the shaft while the bucket is up calls it down,
    # so the next water finds it there, wherever the view was when it rose.
    if recall:
        L.trig(Mover_goto_start_a, sx, y + 32, sx + 100, y + 80, mid)
    L.trig(Particle_kill_a, sx, y + 48, sx + 100, y + 80, 0)
    L.sound('motor', sx + 50, y - height / 2, 450, 1)
    L.obj('pulley', sx + 50, ly - 170)
    tilt_sign(L, sx + 160, ly)
    plan(L, 'into the %s' % label, -25, 'mover', mid, 40, 30, carrier=mid)
    plan(L, 'ride the %s' % label, 0, 'mover', mid, height - 10, height / speed + 10, cont=True)
    return sx + 100, ly

def checkpoint(L, x1, x2, y, movers=(), bell=None):
    """A checkpoint area on the floor at y. Water lost later comes back in the
    air at its middle, 50 above the floor; a small area there calls the given
    movers back to their start for it. Water running along the floor never
    touches that area, so a drop left behind cannot hold a mover back."""
    L.c('--- A checkpoint ---')
    L.trig(Checkpoint_1, x1, y - 100, x2, y, 0)
    mx = (x1 + x2) / 2
    for m in movers:
        L.trig(Mover_goto_start_a, mx - 30, y - 75, mx + 30, y - 25, m)
    L.obj('flag_frame00', (x1 + x2) / 2, y - 40, id=20)
    if bell:
        L.sound('bell', (x1 + x2) / 2, y - 40, 400, 0, id=bell)
        L.trig(Sound_play_1, x1, y - 100, x2, y, bell)

def freeze_grate(L, x, y, glen=240, label='grate'):
    """Floor at y from x; a freezer over the floor, then a grate over a spiked pit
    (drops fall through, ice rolls over), then a warm stretch that thaws the ice.
    Returns the cursor on the floor beyond the grate."""
    L.c('--- %s: freezer, grate over spikes, thaw ---' % label.capitalize())
    gx1, gx2 = x + 200, x + 200 + glen
    L.box(x, y, gx1, y + 40, 'stone')
    L.box(gx1 - 40, y + 40, gx1, y + 200, 'stone')
    L.box(gx2, y, gx2 + 40, y + 200, 'stone')
    L.box(gx1 - 40, y + 200, gx2 + 40, y + 240, 'stone')
    L.grate(gx1, gx2, y)
    L.box(x - 40, y - 124, gx2 + 200, y - 100, 'stone')            # ceiling
    L.trig(To_ice_a, x + 20, y - 100, x + 180, y, 0)
    L.trig(Particle_kill_a, gx1, y + 120, gx2, y + 200, 0)
    L.trig(To_water_a, gx2 + 60, y - 100, gx2 + 200, y, 0)
    L.obj('freezer_frame00', x + 100, y - 80, id=20, layer=3)
    L.emitter('snow', x + 100, y - 60, 0, 1)
    L.sound('frost', x + 100, y - 60, 400, 1)
    L.obj('warning', (gx1 + gx2) / 2, y - 62)
    L.spikes(gx1, gx2, y + 184)
    L.obj('heater_frame00', gx2 + 130, y - 80, id=20)
    plan(L, 'freeze before the %s' % label, -30, 'ice', maxs=40, carrier=0)
    plan(L, 'ice across the %s' % label, -25, 'xright', gx2 + 60, maxs=40, cont=True)
    plan(L, 'thaw beyond the %s' % label, -15, 'noice', maxs=40, cont=True)
    return gx2, y

def chimney(L, x, y, fid, label='chimney', reach=640):
    """The floor at y ends at x in a well with a heater; the water boils up the
    shaft into a chamber above, where a fan blows the steam off the hole and a
    cold pipe condenses it onto a wooden floor. Returns the chamber floor's cursor."""
    L.c('--- %s: a heated well, a chimney and a loft ---' % label.capitalize())
    cy = y - 256
    L.box(x - 40, y + 40, x, y + 144, 'metal')
    L.box(x - 40, y + 104, x + 120, y + 144, 'metal')
    L.box(x + 80, y - 216, x + 120, y + 104, 'metal')
    L.box(x - 40, y - 336, x, y - 76, 'metal')
    L.box(x - 200, y - 100, x, y - 76, 'stone')                    # low ceiling over the way in
    L.box(x + 80, cy, x + reach, cy + 40, 'wood')
    L.box(x - 40, y - 376, x + reach + 200, y - 336, 'stone')
    L.trig(To_steam_a, x, y - 16, x + 80, y + 104, 0)
    L.force(fid, x, y - 296, 1, 0, 12)
    L.trig(Force_directional_a, x, y - 336, x + 200, y - 256, fid)
    L.trig(To_water_a, x + 160, y - 336, x + 440, y - 296, 0)
    L.obj('heater_frame00', x + 40, y + 84, id=20)
    L.obj('fan_frame00', x + 30, y - 296, id=20)
    for px in range(x + 192, x + 440, 64):
        L.obj('pipe', px, y - 322, layer=3)
    L.emitter('sparks', x + 40, y + 94, 0, -1)
    L.emitter('steam_vent', x + 40, y + 64, 0, -1)
    L.sound('fire', x + 40, y + 84, 450, 1)
    L.sound('wind', x + 200, y - 296, 600, 1)
    plan(L, 'boil up the %s' % label, -20, 'ybelow', cy + 30, maxs=60)
    plan(L, 'condense in the %s loft' % label, -25, 'xright', x + 300, maxs=60)
    return x + 80, cy

def start(L, x, y, left=-240, sign=1):
    """The water's start on the floor at y, a wall at left, and the area that
    wakes the level's machines when the water first moves; the sign there
    points right, or left for sign=-1."""
    L.c('--- The start ---')
    L.water = (x, y - 30)
    L.box(left - 40, y - 300, left, y + 40, 'stone')
    if sign < 0:
        L.obj('sign_right', x + 40, y - 32, mirror=1)
    else:
        tilt_sign(L, x + 40, y)
    L.trig(Anim_play_loop_1, left, y - 160, x + 200, y, 20)                      # the level's machines start when the water moves
    L.sound('drips', x, y - 100, 600, 1)
    L.emitter('drips', x + 100, y - 150, 0, 1)

def finish(L, x, y, gong=19, burst=18):
    """A floor from x at y ending in the whirlpool against a wall."""
    L.c('--- The whirlpool ---')
    L.box(x, y, x + 500, y + 40, 'stone')
    L.box(x + 500, y - 300, x + 540, y + 40, 'stone')
    L.trig(Level_end_a, x + 300, y - 140, x + 500, y, 0)
    L.trig(Emitter_create_burst_1, x + 300, y - 140, x + 500, y, burst)
    L.trig(Sound_play_1, x + 300, y - 140, x + 500, y, gong)
    L.obj('exit_frame00', x + 400, y - 64, id=20)
    L.emitter('sparkle', x + 400, y - 40, 0, -1, id=burst)
    L.emitter('bubbles', x + 400, y - 10, 0, -1)
    L.sound('gong', x + 400, y - 60, 600, 0, id=gong)
    plan(L, 'into the whirlpool', -30, 'finished', maxs=60)
    L.camera = (x + 400, y - 150)   # the tour at the start glides from the goal to the water

def bridge(L, x, y, length, mid):
    """The floor at y ends at x over a spiked pit; a bridge hidden under the
    floor slides out over it when the water reaches the checkpoint before it.
    A gate at the edge holds the water until the bridge is out and then sinks
    into the floor: water often comes too fast to stop on its own."""
    L.c('--- A bridge that slides out over spikes ---')
    gid = mid + 100
    L.box(x - 40, y + 40, x, y + 200, 'stone')
    L.box(x - 40, y + 200, x + length + 40, y + 240, 'stone')
    L.box(x + length, y, x + length + 40, y + 200, 'stone')
    L.box(x - length, y + 2, x, y + 14, 'metal', id=mid, layer=1)
    L.mover(mid, 40, length + 2, 0)
    L.box(x - 8, y - 100, x, y, 'metal', id=gid, layer=1)
    L.mover(gid, 60, 0, 106)
    L.trig(Particle_kill_a, x, y + 120, x + length, y + 200, 0)
    L.trig(Mover_goto_end_1, x - 600, y - 100, x - 200, y, mid)
    L.trig(Mover_goto_end_1, x - 600, y - 100, x - 200, y, gid, delay=(length + 2) / 40.0 + 0.5)
    L.spikes(x, x + length, y + 184)
    L.obj('gear_frame00', x - 60, y + 60, id=20)
    L.sound('machine', x, y - 20, 450, 1)
    plan(L, 'wait for the bridge', 0, 'mover', gid, 106, maxs=30)
    plan(L, 'over the bridge', -25, 'xright', x + length + 60, maxs=30)
    return x + length, y

def updraft(L, x, y, height, fid, strength=32, label='updraft', ceiling=800):
    """The floor at y ends at x in a shaft with a fan at its foot blowing up;
    the water is blown up the shaft and tilted out onto a loft at the right,
    under a ceiling that reaches to x + ceiling (it must end before a lift's
    shaft, or the bucket would crush the water against it)."""
    L.c('--- %s: a fan blowing up a shaft ---' % label.capitalize())
    ly = y - height
    L.box(x - 40, y + 40, x, y + 120, 'metal')
    L.box(x - 40, y + 80, x + 120, y + 120, 'metal')
    L.box(x + 80, ly + 40, x + 120, y + 80, 'metal')
    L.box(x - 40, ly - 160, x, y - 80, 'metal')
    L.box(x - 200, y - 104, x, y - 80, 'stone')
    L.box(x + 80, ly, x + 600, ly + 40, 'wood')
    L.box(x - 40, ly - 240, x + ceiling, ly - 160, 'stone')
    L.force(fid, x + 40, y + 60, 0, -1, strength)
    L.trig(Force_directional_a, x, ly - 40, x + 80, y + 80, fid)
    L.obj('fan_frame00', x + 40, y + 60, id=20)
    L.emitter('drips', x + 40, ly - 110, 0, 1)
    L.sound('draught', x + 40, y - height / 2, 500, 1)
    plan(L, 'up the %s' % label, -10, 'ybelow', ly - 10, maxs=40)
    plan(L, 'out of the %s' % label, -40, 'xright', x + 320, maxs=40)
    return x + 80, ly

# ---- the scripted player's steps ----------------------------------------

def cond(kind, a, b):
    if kind == 'yabove': return 'waterCentre().y > %.1ff' % a
    if kind == 'ybelow': return 'waterCentre().y < %.1ff' % a
    if kind == 'xright': return 'centreRightOf(%.1ff)' % a
    if kind == 'xleft': return '!centreRightOf(%.1ff)' % a
    if kind == 'mover': return 'moverProgress(%d) >= %.1ff' % (a, b)
    if kind == 'moverback': return 'moverProgress(%d) <= %.1ff' % (a, b)
    if kind == 'ice': return '!ParticleGroupMover::particleGroups.empty()'
    if kind == 'noice': return 'ParticleGroupMover::particleGroups.empty()'
    if kind == 'allice': return 'ParticleManager::particles.empty() && !ParticleGroupMover::particleGroups.empty()'
    if kind == 'finished': return 'GameRules::finished != 0'
    raise Exception(kind)

def write(L, name):
    """Writes data/maps/NAME.txt and prints the plan as the test's steps.
    LEVEL_TEXT_DIR, when set, names another folder for the text: the tests
    write there to check that the committed text is still its script's."""
    L.name = name
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
    folder = os.environ.get('LEVEL_TEXT_DIR') or os.path.join(root, 'data', 'maps')
    with open(os.path.join(folder, name + '.txt'), 'w') as f:
        f.write(L.text())
    for (what, angle, kind, a, b, maxs, crossing, carrier, think) in L.plan:
        extra = ', %d, %d' % (crossing, carrier) if crossing or think else ''
        if think:
            extra += ', kStopToThink'
        print('        {"%s", %.1ff, [] { return %s; }, %.1ff%s},' % (what, angle, cond(kind, a, b), maxs, extra))

# ---- pieces that mirror: s = 1 builds as written, s = -1 the other way round

def _mbox(L, s, ox, x1, y1, x2, y2, mat='stone', **kw):
    """A box given in local x (ox + s * x): the same piece built facing either way."""
    a, b = ox + s * x1, ox + s * x2
    L.box(min(a, b), y1, max(a, b), y2, mat, **kw)

def _mtrig(L, s, ox, typ, x1, y1, x2, y2, target=0, delay=0):
    a, b = ox + s * x1, ox + s * x2
    L.trig(typ, min(a, b), y1, max(a, b), y2, target, delay)

def boiler(L, x, y, fid, s=1, reach=1000, trap=False, roof=None, loft='wood', label='boiler'):
    """A heated well with its loft on the side the water comes from: the floor
    at y begins at x (s = 1; for s = -1 it ends there) and the well lies
    beyond it, against the way the water came. Water in the well boils up the
    shaft, a fan blows the steam over the loft floor (reach long, one level up
    above the floor the water came along) and cold pipes turn it back into
    water there. Tilted towards the well the loft drains back down the shaft,
    and the water only goes round; tilted away it runs along the loft.
    With trap, the loft ends short of the shaft in a pit of spikes, and the
    cold pipes hang beyond it: tilted towards the well, or left level, the
    water that comes down runs down the loft's end into the pit rather than
    going round. The roof reaches `roof` (200
    beyond the loft's end when not given).
    Returns the loft floor's top (its far end is x + s * reach)."""
    L.c('--- %s: a heated well behind the way in, and a loft above it ---' % label.capitalize())
    cy = y - 256
    _mbox(L, s, x, 0, y + 40, 40, y + 144, 'metal')            # under the floor's end
    _mbox(L, s, x, -120, y + 104, 40, y + 144, 'metal')        # the well's bottom
    _mbox(L, s, x, -120, y - 376, -80, y + 104, 'metal')       # the shaft's far wall, full height
    _mbox(L, s, x, 0, y - 216, 40, y - 76, 'metal')            # between the way in and the loft
    _mbox(L, s, x, 40, y - 100, 200, y - 76, 'stone')          # low ceiling over the way in
    cold = 200 if trap else 80                                 # where the pipes begin
    if trap:
        # The loft's near end slopes down to the pit: left level, the water
        # that comes down runs into it too.
        L.poly([x + s * u if i % 2 == 0 else u for i, u in enumerate(
            [160, cy + 50, 460, cy, reach, cy, reach, cy + 40, 460, cy + 40, 160, cy + 90])], loft)
        _mbox(L, s, x, 0, cy - 20, 40, cy + 140, 'metal')        # the pit's near wall, low enough for the steam to pass
        _mbox(L, s, x, 40, cy + 100, 160, cy + 140, 'metal')     # its floor
        L.spikes(min(x + s * 20, x + s * 180), max(x + s * 20, x + s * 180), cy + 84)
        _mtrig(L, s, x, Particle_kill_a, 40, cy + 40, 160, cy + 100)
        L.obj('warning', x + s * 100, cy + 20)
    else:
        _mbox(L, s, x, 0, cy, reach, cy + 40, loft)                # the loft floor
    _mbox(L, s, x, -120, y - 376, reach + 200 if roof is None else roof, y - 336, 'stone')   # the loft's roof
    # Over a trap the heat reaches up the shaft: the steam comes out at the
    # top hot, and stays steam until it is over the pipes.
    _mtrig(L, s, x, To_steam_a, -80, y - 256 if trap else y - 16, 0, y + 104)
    L.force(fid, x - s * 80, y - 296, s, 0, 12)
    _mtrig(L, s, x, Force_directional_a, -80, y - 336, cold + 40, y - 256, fid)       # the fan blows the steam as far as the pipes
    _mtrig(L, s, x, To_water_a, cold, y - 336, cold + 280, y - 296)
    L.obj('heater_frame00', x - s * 40, y + 84, id=20)
    L.obj('fan_frame00', x - s * 50, y - 296, id=20, mirror=1 if s < 0 else 0)
    for k in range(4):
        L.obj('pipe', x + s * (cold + 32 + 64 * k), y - 322, layer=3)
    L.emitter('sparks', x - s * 40, y + 94, 0, -1)
    L.emitter('steam_vent', x - s * 40, y + 64, 0, -1)
    L.sound('fire', x - s * 40, y + 84, 450, 1)
    L.sound('wind', x + s * 120, y - 296, 600, 1)
    return cy

def dead_end_pit(L, x, y, width, top, label='pit'):
    """The floor at y ends at x over a pit of spikes whose far wall rises to
    top: the way the water is pulled at first, which leads nowhere."""
    L.c('--- %s: spikes where the slope pulls ---' % label.capitalize())
    L.box(x - 40, y + 40, x, y + 220, 'stone')
    L.box(x - 40, y + 220, x + width + 40, y + 260, 'stone')
    L.box(x + width, top, x + width + 40, y + 220, 'stone')
    L.spikes(x, x + width, y + 204)
    L.trig(Particle_kill_a, x, y + 160, x + width, y + 220, 0)
    L.obj('warning', x + width / 2, y + 100)

def landing(L, x, y, run):
    """The floor beyond a pit, from x at y: a short shelf, then a step down
    into a hollow and a ramp up to the floor on, `run` long from the pit.
    Tilted back, the water in the hollow meets the shelf's face rather than
    running into the pit. Returns the hollow's ends."""
    L.poly([x, y, x + 120, y, x + 120, y + 40, x + 240, y + 40, x + 400, y, x + run, y,
            x + run, y + 100, x, y + 100], 'stone')
    return x + 120, x + 240


def basin_slope(L, end, y, mid, basin, rise=80, lid=None, linger=1, gauge_at=(40, 110, 28), sign_at=(90, 30), cloth_tex=None):
    """A floor at y that dips into a hollow and, left of it, rises to a
    basin against a wall at `basin` (the wall must stand there); right of
    the hollow it runs on flat to `end`. Level, water that lands in the
    hollow rests there; only a tilt steeper than the slope holds it up in
    the basin, and while it is there the mover `mid` comes, going back
    `linger` seconds after it has left. The view is wide while the water is in the
    hollow or the basin. With lid (the id of a mover), a block fills the
    basin's corner and slides back into the wall only when asked, taking as
    long as a ride: the water reaches the corner once it is a third of the
    way in, and the rest of its way is the time the water has to get there
    before the block, sent back, shuts the corner again; water held in the
    corner keeps it back. The gauge stands `gauge_at` (offset from the
    basin's trigger, height, width, and how far it is lifted), the sign
    `sign_at` (offsets) from it.
    Returns the hollow's ends and the lip beyond it."""
    top = basin + 80                      # where the basin's trigger ends
    foot = basin + 320                    # the foot of the slope
    h1, h2 = foot + 80, foot + 150        # the hollow's floor: as wide as the water
    lip = foot + 250
    by = y - rise
    # The slope runs up to the wall: with no flat at the top, water left to
    # itself runs back down, and only a tilt steeper than the slope holds it.
    L.poly([basin, by, foot, y, h1, y + 30, h2, y + 30, lip, y, end, y, end, y + 40, basin, y + 40], 'stone')
    L.box(h1, y + 30, h2, y + 36, 'cloth', layer=3, tex=cloth_tex)      # cloth: the water settles in the hollow
    held = (basin, by - 80, top + 20, by)
    if lid is not None:
        # The block lies on the slope, its foot following it.
        L.poly([basin, by - 120, basin + 120, by - 120, basin + 120, by + rise // 2, basin, by], 'metal', id=lid)
        L.mover(lid, 12, -240, 0)
        held = (basin, by - 80, basin + 30, by)
        L.trig(Mover_goto_end_a, *held, target=lid)
        L.trig(Mover_goto_start_a, *held, target=lid, delay=1)
    L.trig(Mover_goto_end_a, *held, target=mid)
    L.trig(Mover_goto_start_a, *held, target=mid, delay=linger)
    L.trig(Camera_zoom_a, basin, by - 80, top + 20, by, target=0)                 # the view stays wide to show what comes
    L.trig(Camera_zoom_a, h1, y - 60, h2, y + 30, 0)                              # and while the water waits in the hollow
    # A fourth value in gauge_at lifts the gauge that far, clear of the
    # water's way up the slope.
    lift = gauge_at[3] if len(gauge_at) > 3 else 0
    gauge(L, mid, top + gauge_at[0], y + 30 - lift, height=gauge_at[1], width=gauge_at[2])
    L.obj('valve', basin + 40, by - 60 - (80 if lid is not None else 0), layer=1)
    back_sign(L, top + sign_at[0], by + sign_at[1])                      # hold the water up here
    return h1, h2, lip

def held_piston(L, x, y, mid, basin, rise=80, width=500, depth=230, speed=11.6, step=50, bridge=False, lid=None, sump=False):
    """The water lands in a hollow under a slope that rises left to a basin
    (basin_slope); right of the hollow the floor runs to the edge of a pit
    of spikes, `width` wide, with a piston at its bottom, and beyond it a
    floor `step` lower. The piston rises only while water lies in the basin
    and sinks as soon as it leaves, and at once when water reaches the
    pit's edge: hold the water up there the whole way, then go at once; the
    step gives the water time to cross while the piston begins to sink.
    Returns the cursor on the lower floor beyond the pit and the hollow's
    middle. With bridge, there is no piston: a bridge hidden in the far
    side, which is level with the near one, slides out over the pit while
    the water is held, and draws back a second after it has left the basin.
    With sump, the pit has no spikes: water that goes too soon lies on the
    sunken piston in plain sight, holds it down and is not given back, so
    going before the piston is up is final."""
    L.c('--- %s only while water is held in the basin up the slope ---' % ('The bridge: it comes out' if bridge else 'The piston: it rises'))
    if bridge:
        step = 0
        L.box(x + width, y, x + 2 * width + 120, y + 40, 'stone')       # the far floor, where the bridge waits
        L.box(x + width, y + 40, x + width + 40, y + depth + 40, 'stone')
        L.box(x + width, y + 2, x + 2 * width + 80, y + 14, 'metal', id=mid, layer=1)
        L.mover(mid, (width + 80) * speed / depth, -(width + 80), 0)   # as long on its way as the piston
    else:
        L.box(x + width, y + step, x + width + 40, y + depth + 40, 'stone')  # pit's far wall, a step down
        L.box(x, y + depth, x + width, y + depth + 20, 'metal', id=mid)
        L.mover(mid, speed, 0, -depth)
    h1, h2, lip = basin_slope(L, x, y, mid, basin, rise, lid)
    # A low ceiling from the hollow to the pit: water coming fast out of the
    # hollow is not thrown over the pit.
    L.box(lip - 40, y - 90, x, y - 50, 'stone')
    L.box(x - 40, y + 40, x, y + depth + 40, 'stone')                   # pit's near wall
    L.box(x - 40, y + depth + 20, x + width + 40, y + depth + 60, 'stone')  # pit floor
    # Water on the way to the pit sends the piston down at once.
    if not bridge:
        L.trig(Mover_goto_start_a, x - 100, y - 80, x, y, mid)
    # and so does water that falls into the pit. A trigger wakes only near
    # the view: this one reaches back under the slope, so that it is awake
    # whenever the basin's is.
    L.area(Mover_goto_start_a, [(basin, y + 40), (x + width, y + 4), (x + width, y + depth), (x, y + depth)], mid)
    if not sump:
        L.trig(Particle_kill_a, x, y + step + 24, x + width, y + depth, 0)
        L.spikes(x, x + width, y + depth - 16)
    L.obj('warning', x + width / 2, y - 60)
    L.sound('machine', x + width / 2, y + depth / 2, 450, 1)
    return x + width, y + step, (h1 + h2) / 2

def hot_plates(L, x, y, n=2, plate=40, gap=100, label='hot plates'):
    """A floor at y from x with n heated plates in it and cool stretches
    between: water that runs over them stays water, water that lingers boils
    off into the hood above, which vents it. Returns the cursor beyond."""
    L.c('--- %s: cross them quickly ---' % label.capitalize())
    length = n * (plate + gap) + gap
    L.box(x, y, x + length, y + 40, 'stone')
    L.box(x, y - 260, x + length, y - 220, 'stone')                    # the hood
    # Its skirts keep the steam under it until it is vented.
    L.box(x, y - 220, x + 20, y - 140, 'stone')
    L.box(x + length - 20, y - 220, x + length, y - 140, 'stone')
    px = x + gap
    for k in range(n):
        L.box(px, y, px + plate, y + 6, 'metal', layer=3)
        L.trig(To_steam_a, px, y - 12, px + plate, y, 0)
        L.obj('heater_frame00', px + plate / 2, y + 20, id=20, layer=3)
        L.emitter('steam_vent', px + plate / 2, y - 4, 0, -1)
        px += plate + gap
    L.trig(Particle_kill_a, x, y - 220, x + length, y - 170, 0)
    # and steam that slips out from under it is lost above it too
    L.trig(Particle_kill_a, x - 400, y - 700, x + length + 200, y - 260, 0)
    L.sound('fire', x + length / 2, y - 20, 450, 1)
    return x + length, y

def finish_left(L, x, y, gong=19, burst=18):
    """The whirlpool at the left end of a floor at y that ends at x, against a wall."""
    L.c('--- The whirlpool ---')
    L.box(x - 500, y, x, y + 40, 'stone')
    L.box(x - 540, y - 300, x - 500, y + 40, 'stone')
    L.trig(Level_end_a, x - 500, y - 140, x - 300, y, 0)
    L.trig(Emitter_create_burst_1, x - 500, y - 140, x - 300, y, burst)
    L.trig(Sound_play_1, x - 500, y - 140, x - 300, y, gong)
    L.obj('exit_frame00', x - 400, y - 64, id=20)
    L.emitter('sparkle', x - 400, y - 40, 0, -1, id=burst)
    L.emitter('bubbles', x - 400, y - 10, 0, -1)
    L.sound('gong', x - 400, y - 60, 600, 0, id=gong)
    L.camera = (x - 400, y - 150)

def back_sign(L, x, y):
    """The sign that says to tilt the other way (left), standing on the floor at y."""
    L.obj('sign_right', x, y - 32, mirror=1)

def basin_lift(L, x, y, height, mid, label='lift', speed=RIDE_SPEED, rise=50, run=380):
    """The floor at y ends at x over a step down to a landing; to the left,
    under the floor above (a hood), a ramp climbs to a basin, and to the right
    the landing ends at a shaft whose bucket waits at the top, level with a
    ledge. Water in the basin calls the bucket down, which takes most of the
    ride's 20 s; water that goes on before it is down falls down the shaft,
    and the checkpoint before sends the bucket back up. A moment after water
    lands in the bucket it rises and is poured onto the ledge. Returns the
    shaft's left edge, the landing's top and the ledge's top."""
    L.c('--- %s: a basin under a hood calls a bucket down %g ---' % (label.capitalize(), height))
    y2 = y + 160                  # the landing, under the floor's end
    sx = x + run                  # the shaft's left edge
    ly = y2 + 28 - height         # the ledge: level with the bucket's floor at the top
    by = y2 - rise                # the basin's floor
    bx1, bx0 = x - 240, x - 420   # the basin, from its back wall to the ramp's top
    L.box(bx0 - 40, y + 40, bx0, y2 + 40, 'stone')                  # back wall, up to the hood
    L.poly([bx0, by, bx1, by, x - 20, y2, x - 20, y2 + 40, bx0, y2 + 40], 'stone')   # basin and ramp
    L.box(x - 20, y2, sx, y2 + 40, 'stone')                        # the landing
    L.box(x - 400, y, x, y + 6, 'sand', layer=3)                   # sand: the water slows before the step
    L.box(x + 60, y2, sx, y2 + 6, 'sand', layer=3)                 # and again before the shaft
    L.poly([sx, y2 + 8 - height, sx + 8, y2 + 8 - height, sx + 8, ly, sx + 100, ly,
            sx + 100, ly + 12, sx, ly + 12], 'metal', id=mid)
    L.mover(mid, speed, 0, height)
    L.box(sx - 40, y2 + 40, sx, y2 + 120, 'stone')                 # under the landing
    L.box(sx - 40, y2 + 80, sx + 140, y2 + 120, 'stone')           # shaft floor
    L.box(sx + 100, ly, sx + 140, y2 + 80, 'stone')                # right wall under the ledge
    L.box(sx - 40, ly - 200, sx, y2 - 70, 'stone')                 # left wall above the landing
    L.trig(Mover_goto_end_a, bx0, by - 70, bx1, by, mid)                        # held in the basin: the bucket comes down
    L.trig(Camera_zoom_a, bx0, by - 70, bx1, by, 0)                          # and the view stays wide to show it coming
    gauge(L, mid, bx0 - 100, y2 + 40, height=140)
    L.trig(Mover_goto_start_a, sx + 8, y2 + 4, sx + 92, y2 + 28, mid, delay=3)    # in the bucket: up it goes
    L.trig(Particle_kill_a, sx, y2 + 48, sx + 100, y2 + 80, 0)
    L.obj('warning', sx + 50, y2 + 60)
    L.sound('motor', sx + 50, y2 - height / 2, 450, 1)
    L.obj('pulley', sx + 50, ly - 170)
    back_sign(L, x + 60, y2)
    tilt_sign(L, sx + 160, ly)
    return sx, y2, ly

def slope_bridge(L, c, y, mid, pit=280, speed=20, slope=11, run=320, drop=80):
    """The floor at y ends at c in a step down to a long gentle slope that
    runs down to the edge of a spiked pit. Water held at the foot of the step
    (tilted left harder than the slope) brings a bridge out from under the
    edge, slowly, and only while it stays there: the moment it leaves, the
    bridge draws back. Tilted right before the bridge is across, the water
    runs into the pit.
    Returns the cursor on the floor beyond the pit."""
    import math
    L.c('--- A bridge that comes while the water is held on a slope ---')
    kx = c                                               # the foot of the step
    ky = y + drop
    ex = kx + run                                        # the pit's edge
    ey = ky + run * math.tan(math.radians(slope))
    ex, ey, kx = round(ex), round(ey), round(kx)
    fy = ey + 10                                         # the bridge's top and the far floor's
    reach = pit + 100                                    # the bridge ends well under the far floor
    L.poly([kx, ky, ex, ey, ex, fy + 40, kx, fy + 40], 'stone')
    L.box(c - 40, y, c, ky, 'stone')                                 # the step's face
    L.box(ex - reach - 40, y + 40, c, fy + 40, 'stone')             # under the floor, where the bridge waits
    L.box(c - 240, y, c, y + 6, 'sand', layer=3)                    # sand: the water slows before the step
    L.box(ex - 40, fy + 40, ex, fy + 200, 'stone')                  # pit's left wall
    L.box(ex - 40, fy + 200, ex + pit + 40, fy + 240, 'stone')      # pit floor
    L.box(ex + pit, fy, ex + pit + 40, fy + 200, 'stone')           # pit's right wall
    L.box(ex - reach, fy, ex, fy + 12, 'metal', id=mid, layer=1)
    L.mover(mid, speed, reach, 0)
    # Held there, the water keeps the bridge coming; every moment it is
    # there also sends it back a moment later, which the water still there
    # overrides: gone, it leaves only the way back.
    L.trig(Mover_goto_end_a, c + 10, y - 60, ex - 40, ey - 4, mid)
    L.trig(Mover_goto_start_a, c + 10, y - 60, ex - 40, ey - 4, mid, delay=0.5)
    L.trig(Camera_zoom_a, c + 10, y - 60, ex - 40, ey - 4, 0)                  # the view stays wide while it comes
    gauge(L, mid, c - 100, y + 185, height=130)
    L.trig(Particle_kill_a, ex, fy + 120, ex + pit, fy + 200, 0)
    L.spikes(ex, ex + pit, fy + 184)
    L.obj('warning', ex + pit / 2, fy + 80)
    L.obj('gear_frame00', ex - 60, fy + 70, id=20)
    L.sound('machine', ex, fy - 20, 450, 1)
    back_sign(L, kx + 40, round(ky + 40 * math.tan(math.radians(slope))))
    return ex + pit, fy, kx, ex

def tilt_sign_left(L, x, y):
    """The sign turned round: here the water is to be tilted left, against
    the way on."""
    L.obj('sign_right', x, y - 32, mirror=1)

def cup_bridge(L, x, y, mid, label='cup', width=200, slope=32, gap=200, hold=17.5, grace=3.0, angle=32, rise=24, overlap=0, drain_back=None, way_in=None, lead=0):
    """The floor at y ends at x in a steep chute, under a baffle that takes
    the rush out of the water, down into a cup whose floor falls gently to
    the right, to a short ledge over a spiked pit. While water lies in the
    cup's deep end a bridge hidden under the ledge slides out over the pit;
    water draining from the deep end stops it, water on the ledge sends it
    back a moment later, water falling into the pit at once. The cup's slope drains
    it unless the player tilts left, against the way on, and holds the water
    there until the bridge is all the way out (hold seconds): a swing spills
    the water early and the bridge stops short of the far side. Then the
    water must go at once: grace seconds after the water reaches the ledge
    the bridge goes back. The chute is steeper than
    any tilt, so the water held back does not climb out of the cup the way
    it came. With drain_back (seconds), water leaving the deep end sends the
    bridge back that long after instead of stopping it, so a swing that
    fills the cup again and again does not ratchet the bridge out; the
    bridge then reaches overlap further, under the far side, so water that
    goes at once still crosses while it draws back. A bridge set going runs on until water
    stops it, so with way_in (where the floor before the chute begins) water
    on that floor calls it back too: a drop that touched the cup and left
    the way it came does not send the bridge out while the rest is away.
    With lead, the bridge waits that much further back under the cup, so
    that its end comes out over the pit only late in the hold: a hold cut
    short leaves a gap too wide to leap. Returns the far floor's cursor."""
    L.c('--- %s: water held in a cup slides a bridge over spikes ---' % label.capitalize())
    cx = x + 60                      # the foot of the chute
    cy = y + 90                      # the cup's floor there
    lx = cx + width                  # where the ledge starts
    ly = cy + slope                  # the ledge, and the far floor, at the foot of the slope
    px = lx + 60                     # the pit's left edge
    # the chute, the cup and the ledge, one body, deep enough to hide the bridge under them
    L.poly([x - 40, y, x, y, cx, cy, lx, ly, px, ly, px, ly + 200, x - 40, ly + 200], 'metal')
    L.box(px - 40, ly + 200, px + gap + 40, ly + 240, 'stone')    # pit floor
    # The far side stands a little higher, reached by a ramp from the
    # bridge's end: water thrown off the ledge without the bridge meets the
    # pit's wall, however hard it is tilted; a lintel over the far edge
    # stops the splashes that would fly over it.
    fx = px + gap
    L.poly([fx, ly, fx + 80, ly - rise, fx + 80, ly + 200, fx, ly + 200], 'stone')
    L.box(fx - 20, y - 260, fx + 40, ly - 34, 'stone')
    length = gap + 2 + overlap
    L.box(px - length - lead, ly + 2, px - lead, ly + 14, 'metal', id=mid, layer=1)
    L.mover(mid, (length + lead) / hold, length + lead, 0)
    # The cup's areas follow its floor, down to a unit above it: a drop
    # pressed into the floor must not hold the bridge out, or stop it, for
    # ever.
    def above_floor(typ, x1, x2, delay=0):
        f1, f2 = cy + slope * (x1 - cx) // width - 1, cy + slope * (x2 - cx) // width - 1
        L.area(typ, [(x1, f1 - 100), (x2, f2 - 100), (x2, f2), (x1, f1)], mid, delay)
    above_floor(Mover_goto_end_a, cx, cx + 100)                                   # water held in the cup: out it comes
    if drain_back is not None:
        above_floor(Mover_goto_start_a, cx + 120, lx, drain_back)                   # water draining to the ledge: back it goes
        L.trig(Mover_goto_start_a, lx, ly - 100, px, ly, mid, delay=drain_back)     # and from the ledge
    else:
        above_floor(Mover_stop_a, cx + 120, lx)                               # water draining to the ledge: it stops
        L.trig(Mover_stop_a, lx, ly - 100, px, ly, mid)                       # and on the ledge
        L.trig(Mover_goto_start_a, lx + 4, ly - 80, px, ly, mid, delay=grace)       # and on the ledge, a moment later, goes back
    if way_in is not None:
        L.trig(Mover_goto_start_a, way_in, y - 100, x, y, mid)                      # water on the way in: back it goes
    # Water falling into the pit sends it back at once: a bridge stopped
    # short is not brought out bit by bit by water sloshing in and out of
    # the cup while the rest falls.
    L.trig(Mover_goto_start_a, px, ly + 20, px + gap, ly + 110, mid)
    L.trig(Particle_kill_a, px, ly + 120, px + gap, ly + 200, 0)
    gauge(L, mid, cx + 40, cy + 190)
    L.spikes(px, px + gap, ly + 184)
    L.obj('warning', px + gap / 2, ly + 100)
    L.obj('gear_frame00', px - 30, ly + 40, id=20)
    L.obj('valve', cx + width / 2, cy - 70)
    tilt_sign_left(L, cx + 50, cy + 8)
    L.sound('machine', px, ly - 20, 450, 1)
    L.box(x - 300, y, x, y + 6, 'sand', layer=3)                    # sand: the water slows before the chute
    L.box(x + 30, y - 220, x + 45, y + 10, 'metal')                # a baffle over the chute: water running in fast meets it and drops into the cup
    L.box(x - 40, y - 260, px + 40, y - 220, 'stone')
    plan(L, 'on to the %s' % label, -20, 'xright', x - 150, maxs=30)
    plan(L, 'into the %s' % label, -5, 'xright', x + 20, maxs=30, carrier=0)
    plan(L, 'hold the water in the %s' % label, angle, 'mover', mid, length + lead, maxs=hold + 10, cont=True)
    plan(L, 'over the %s bridge' % label, -30, 'xright', fx + 100, maxs=30, cont=True)
    return fx + 80, ly - rise

def press(L, x, y, mid, start_area, label='press', width=80, drop=38, speed=10):
    """A press over the floor at y, its foot at x, rising and falling for
    ever from the moment the water first moves (start_area: the corners of
    the area that starts it). Raised, it leaves a slot the water runs
    through; lowered, it crushes what lies under it. The water waits back
    from it until it rises, then runs under at once."""
    L.c('--- %s: a press that rises and falls over the floor ---' % label.capitalize())
    top = y - drop - 2                   # the press's foot, raised; lowered, 2 above the floor
    L.box(x, top - 120, x + width, top, 'metal', id=mid)
    L.mover(mid, speed, 0, drop)
    L.box(x - 40, top - 200, x + width + 40, top - 120, 'stone')   # the housing it hangs from
    L.trig(Mover_goto_end_loop_1, start_area[0], start_area[1], start_area[2], start_area[3], mid)
    L.obj('warning', x + width / 2, top - 150)
    L.obj('gear_frame00', x + width / 2, top - 170, id=20)
    L.sound('machine', x + width / 2, top - 60, 450, 1)
    plan(L, 'wait for the %s' % label, 12, 'moverback', mid, 2, maxs=30)
    plan(L, 'under the %s' % label, -30, 'xright', x + width + 120, maxs=20)

def fork_shaft(L, x, y, height, fid, label='tall shaft', loft=520, strength=32):
    """The floor at y ends at x in a shaft with a fan at its foot blowing up.
    At the top the way forks: a loft to the right, the way every shaft has
    led so far, ends on spikes; a loft to the left, over the way in, leads
    on. A sign at the top shows the way. Returns the left loft's left end
    (the water runs left on it)."""
    L.c('--- %s: a fan shaft whose top forks; the right-hand way ends on spikes ---' % label.capitalize())
    ly = y - height
    L.box(x - 40, y + 40, x, y + 120, 'metal')
    L.box(x - 40, y + 80, x + 120, y + 120, 'metal')
    L.box(x + 80, ly + 40, x + 120, y + 80, 'metal')                # right wall, under the right loft
    L.box(x - 40, ly + 40, x, y - 80, 'metal')                      # left wall, under the left loft
    L.box(x - 200, y - 104, x, y - 80, 'stone')
    # the right loft: a floor to a pit of spikes
    rx = x + 80 + loft
    L.box(x + 80, ly, rx, ly + 40, 'wood')
    L.box(rx - 40, ly + 40, rx, ly + 200, 'stone')
    L.box(rx - 40, ly + 200, rx + 240, ly + 240, 'stone')
    L.box(rx + 200, ly - 160, rx + 240, ly + 200, 'stone')
    L.spikes(rx, rx + 200, ly + 184)
    L.trig(Particle_kill_a, rx, ly + 120, rx + 200, ly + 200, 0)
    L.obj('warning', rx + 100, ly + 100)
    # the left loft
    lx = x - loft
    L.box(lx, ly, x, ly + 40, 'wood')
    L.box(lx - 40, ly - 240, rx + 240, ly - 160, 'stone')          # one ceiling over the fork
    L.force(fid, x + 40, y + 60, 0, -1, strength)
    L.trig(Force_directional_a, x, ly - 40, x + 80, y + 80, fid)
    L.obj('fan_frame00', x + 40, y + 60, id=20)
    L.emitter('drips', x + 40, ly - 110, 0, 1)
    L.sound('draught', x + 40, y - height / 2, 500, 1)
    tilt_sign_left(L, x - 60, ly)
    plan(L, 'up the %s' % label, -10, 'ybelow', ly - 10, maxs=40)
    plan(L, 'out of the %s to the left' % label, 40, 'xleft', x - 240, maxs=40)
    return lx, ly

def gauge(L, mid, x, y, height=160, width=28):
    """A gauge where the water waits for the mover mid: a bright bar climbs a
    dark slot, bottom centre (x, y), as the mover comes, and stands at the
    lamp on top when it has arrived; it sinks as the mover goes back. A
    player holding the water there sees the wait work, and sees it undone
    when the water leaves. It is drawn only: the water never meets it.
    Call it after the mover is written."""
    speed, x2, y2 = L.movers[mid]
    secs = (x2 * x2 + y2 * y2) ** 0.5 / speed
    gid = mid + 200
    w = width / 2
    # A layer draws its polygons grouped by texture, in no order a level can
    # choose: the frame is a ring round the slot, so neither covers the other.
    t, b, f = y - height, y, 6
    L.box(x - w - f, t - f, x + w + f, t, 'metal', collision=1, layer=3)
    L.box(x - w - f, b, x + w + f, b + f, 'metal', collision=1, layer=3)
    L.box(x - w - f, t, x - w, b, 'metal', collision=1, layer=3)
    L.box(x + w, t, x + w + f, b, 'metal', collision=1, layer=3)
    L.box(x - w, t, x + w, b, 'stone', collision=1, layer=3, tex='gfx\\backgrounds\\rock.tga')
    # the bar, a layer above: the moving polygons of a layer go under its fixed ones
    L.box(x - w, b - 20, x + w, b, 'sand', id=gid, collision=1, layer=4)
    L.mover(gid, (height - 20) / secs, 0, -(height - 20))
    L.obj('lamp', x, t - 24, layer=3)
    L.gauges[mid] = gid
