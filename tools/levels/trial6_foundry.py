#!/usr/bin/env python3
# Writes data/maps/trial6_foundry.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *

lv = L("""The Foundry - the last level: the earlier ideas together, and a machine
that wants two things in turn.

The water starts on a tiled floor, unlike every floor after it, so water
that comes back there after a loss is plainly back at the start. It runs off
the floor's end and falls into a hollow. Up the slope to the left, under the
floor it came along, is a basin: held there, it brings a bridge slowly out
over the spiked pit on the right (its gauge fills as it comes); let go of,
the bridge draws back three seconds later, time for water let go at a
gentle tilt to come down onto it. Water on the bridge, or on the floor
beyond it, keeps it out, so water that left the basin with the bridge
across finds it there however slowly it goes.
Beyond the bridge the floor ends over a second hollow, by a flag. Up the
slope to its left is the crucible's first basin; below lies the crucible, a
third hollow whose basin, up the slope under the floor above, raises a
piston in the last pit. An iron block fills the corner of the crucible's
basin, where the water would be held: water held in the first basin slides
the block back into the wall (the first gauge fills as it goes); let go of,
the block comes back a second later, slowly. So the first basin is held
until its gauge is full and the water dropped at once into the crucible.
Resting in the crucible's hollow, the water stops the block where it is;
held up in the corner, it keeps the block back and raises the piston. The
piston stands at the bottom of a mould walled in iron: water that falls in
stays there for good, alive, so no flag brings it back. Water on the risen
piston, or on the shelf beyond it, keeps it up, so water sent with the
piston up crosses at any pace; only water sent while it is plainly down, or
on its way up, falls into the mould. Water that comes to the crucible too
late finds the corner shut, and has nowhere to go but the mould.
Over the piston the water rests in a hollow on the landing, by the second
flag, with the last floor in view below. The landing's floor ends, and the
water falls to the last floor: up a long ramp to the right, the way it is
going, lies the whirlpool; to the left, under the crucible, an iron sump
that keeps for good what runs into it. The tilt is kept right all the way
up; let go of, the water rolls back down and waits on the floor below the
ramp. The spiked pit and both pits that keep water have their warning down
inside them, not over the way across.
The opening tour glides from the whirlpool at the top of the ramp to the start.

Ids: 73 the bridge, 75 the piston, 77 the block, 12 and 13 the checkpoint
bells, 18 the sparkle burst, 19 the gong, 20 the objects that animate from
the start.""")
# Pits that keep the water for good are walled in iron, unlike the stone
# pits with spikes; both have their warning down inside them.
IRON = 'gfx\\surfaces\\iron.tga'
lv.matmap = {'metal': IRON}
lv.backdrop = 'gfx\\backgrounds\\foundry.tga'
# Seconds a bridge or the piston waits after the water has left its basin:
# water let go at a gentle tilt takes two or three seconds down the slope
# and through the hollow before it is on the mover, which holds it from
# there on.
CROSSING = 3


def ramp_below(L, x, y, run, drop=400, ramp=900, rise=120, sump=300):
    """The floor at y ends at x with the water going right; it falls onto a
    floor below that runs on up a long ramp to the right, `ramp` long and
    `rise` high, and back left `run` long to a sump. Water on the ramp rolls
    back when the tilt is let go, and comes to rest on the floor below it;
    tilted left, it runs into the sump, where it stays for good: it is not
    lost, so no flag brings it back. Returns the top of the ramp."""
    L.c('--- The ramp: up to the right, a sump to the left that keeps what falls in ---')
    fy = y + drop
    sx = x - run                     # the sump's left edge
    L.box(sx - 40, fy - 300, sx, fy + 240, 'stone', tex=IRON)
    L.box(sx - 40, fy + 200, sx + sump + 40, fy + 240, 'stone', tex=IRON)
    L.box(sx + sump, fy, sx + sump + 40, fy + 240, 'stone', tex=IRON)
    foot = x + 300                   # the water lands on the flat, where it can rest
    L.box(sx + sump + 40, fy, foot, fy + 40, 'stone')
    L.poly([foot, fy, foot + ramp, fy - rise, foot + ramp, fy - rise + 40, foot, fy + 40], 'stone')
    L.box(x + 100, y - 300, x + 140, fy - 80, 'stone')          # the falling water meets it and drops onto the flat
    L.obj('warning', sx + 60, fy + 140)                                 # down in the sump, as by every pit
    tilt_sign(L, x + 60, fy)
    return foot + ramp, fy - rise


def held(L, x1, y1, x2, y2, mid, linger=1):
    """While water is in the area, the mover mid comes, or stays where it
    is; `linger` seconds after the last drop has left, it goes back. In a
    basin's corner it calls the mover; laid over a bridge or a piston and
    the floor the water lands on beyond, it keeps the mover under the water
    until every drop is across."""
    L.trig(Mover_goto_end_a, x1, y1, x2, y2, mid)
    L.trig(Mover_goto_start_a, x1, y1, x2, y2, mid, delay=linger)


def foundry_basin(L, end, y, mid, basin, lid=None, linger=1):
    """pieces.basin_slope with a gauge a player can read from the hollow in
    the wide view, twice as wide and nearly twice as tall, and the hollow's
    cloth drawn as the stone around it: a red strip at the foot of the slope
    read as a heater, and water lost in the pit beyond as water burnt on it.
    Returns the hollow's ends and the lip beyond it."""
    # The gauge hangs clear above the slope: standing on it, a dark tube the
    # water passed behind on its way up was read as a wall across the way.
    # Where the block comes out of the wall, a bright collar round its slot
    # and a gear over it: a ram driven from inside the wall, not a crate.
    if lid is not None:
        L.box(basin - 12, y - 212, basin, y - 80, 'metal', collision=1, layer=3, tex='gfx\\surfaces\\metal.tga')
        L.box(basin + 104, y - 200, basin + 120, y - 40, 'metal', id=lid, collision=1, layer=3, tex='gfx\\surfaces\\metal.tga')
        L.obj('gear_frame00', basin - 60, y - 240, id=20)
    return basin_slope(L, end, y, mid, basin, lid=lid, linger=linger, gauge_at=(50, 200, 56, 130),
                       sign_at=(120, 40), cloth_tex='gfx\\surfaces\\stone.tga')


def held_bridge(L, x, y, mid, basin, far, width=500, depth=230, speed=11.6):
    """The water lands in a hollow under a slope that rises left to a basin
    (foundry_basin); right of the hollow the floor ends over a pit of spikes,
    `width` wide, and goes on level beyond it to `far`. A bridge hidden in
    the far floor slides out over the pit while the water is held in the
    basin, and draws back CROSSING seconds after it has left; water on the bridge,
    or beyond it on the far floor, keeps it out, so water that left the
    basin while it was across finds it there all the way. Returns the far
    side of the pit and the hollow's middle."""
    L.c('--- The bridge: it comes out only while water is held in the basin up the slope ---')
    L.box(x + width, y, far, y + 40, 'stone')                             # the far floor, where the bridge waits
    L.box(x + width, y + 40, x + width + 40, y + depth + 40, 'stone')
    L.box(x + width, y + 2, x + 2 * width + 80, y + 14, 'metal', id=mid, layer=1)
    L.mover(mid, (width + 80) * speed / depth, -(width + 80), 0)
    h1, h2, lip = foundry_basin(L, x, y, mid, basin, linger=CROSSING)
    # A low ceiling from the hollow to the pit: water coming fast out of the
    # hollow is not thrown over the pit.
    L.box(lip - 40, y - 90, x, y - 50, 'stone')
    L.box(x - 40, y + 40, x, y + depth + 40, 'stone')                   # pit's near wall
    L.box(x - 40, y + depth + 20, x + width + 40, y + depth + 60, 'stone')  # pit floor
    held(L, x, y - 80, far, y + 2, mid)
    L.trig(Particle_kill_a, x, y + 24, x + width, y + depth, 0)
    L.spikes(x, x + width, y + depth - 16)
    L.obj('warning', x + 60, y + depth - 70)                            # down by the spikes, not over the bridge
    L.sound('machine', x + width / 2, y + depth / 2, 450, 1)
    return x + width, (h1 + h2) / 2


def mould(L, x, y, mid, basin, lid, width=500, depth=230, speed=11.6, step=50):
    """The crucible's way on: the water lands in a hollow under the slope up
    to the crucible's basin (foundry_basin, with the block `lid` in its
    corner); right of the hollow the floor runs to the edge of a mould,
    `width` wide and `depth` deep, walled in iron, with a piston at its
    bottom that rises only while water is held in the basin and sinks
    CROSSING seconds after it has left; beyond it the floor goes on `step`
    lower.
    Water on the risen piston, or on the shelf it falls to beyond, keeps it
    up, so water that left the basin with the piston up crosses at any pace.
    Water that falls into the mould stays there for good: it is not lost,
    so no flag brings it back, and while it lies on the piston the piston
    stays down. Returns the cursor beyond the mould and the hollow's
    middle."""
    L.c('--- The mould: the piston rises only while water is held in the basin up the slope ---')
    L.box(x + width, y + step, x + width + 40, y + depth + 40, 'stone', tex=IRON)  # the far wall, a step down
    L.box(x, y + depth, x + width, y + depth + 20, 'metal', id=mid)
    L.mover(mid, speed, 0, -depth)
    h1, h2, lip = foundry_basin(L, x, y, mid, basin, lid=lid, linger=CROSSING)
    L.box(lip - 40, y - 90, x, y - 50, 'stone')                         # water coming fast out of the hollow is not thrown over
    L.box(x - 40, y + 40, x, y + depth + 40, 'stone', tex=IRON)
    L.box(x - 40, y + depth + 20, x + width + 40, y + depth + 60, 'stone', tex=IRON)
    # Water on the piston near the top (it may have begun to sink) carries
    # it back up and holds it there, and so does water on the shelf beyond.
    held(L, x, y - 80, x + width, y + 30, mid)
    held(L, x + width, y - 80, x + width + 120, y + step, mid)
    # Water in the mould keeps the piston down. This area reaches back under
    # the slope, so that it is awake whenever the basin's is.
    L.area(Mover_goto_start_a, [(basin, y + 60), (x + width, y + 40), (x + width, y + depth), (x, y + depth)], mid)
    L.obj('warning', x + 60, y + depth - 70)
    L.sound('machine', x + width / 2, y + depth / 2, 450, 1)
    return x + width, y + step, (h1 + h2) / 2


start(lv, 150, 0, left=-100)
E0 = 900                                      # where the start's floor ends
lv.box(-100, 0, E0, 40, 'stone', tex='gfx\\surfaces\\tile.tga')   # tiled, unlike every floor after it: water back here is back at the start
# Off the end of the start's floor the water falls against a wall into the
# first hollow; the basin up the slope to the left calls the bridge.
lv.box(E0 + 80, -100, E0 + 120, 340, 'stone')
lv.box(E0 - 420, 40, E0 - 380, 440, 'stone')
E1 = E0 + 1390                                # where the floor beyond the bridge ends
by = 400
bx, hollow = held_bridge(lv, E0 + 270, by, 73, basin=E0 - 380, far=E1)
plan(lv, 'off the start', -30, 'yabove', 380, maxs=30)
plan(lv, 'hold the water in the basin', 40, 'mover', 73, 579, maxs=40, think=True)
plan(lv, 'over the bridge', -40, 'xright', bx + 200, maxs=30)
# The crucible: the far floor ends over the hollow of the first basin, which
# slides the block out of the crucible's corner; on past it, the floor ends
# over the crucible's hollow, whose basin raises the piston.
E2 = E1 + 700
lv.box(E1 + 80, by - 100, E1 + 120, by + 340, 'stone')
lv.box(E1 - 420, by + 40, E1 - 380, by + 440, 'stone')
lv.box(E2 + 80, by + 300, E2 + 120, by + 740, 'stone')
lv.box(E2 - 620, by + 440, E2 - 380, by + 840, 'stone')       # the crucible's back wall, where the block goes
px, py, crucible = mould(lv, E2 + 270, by + 800, 75, basin=E2 - 380, lid=77)
# Water that rests in the crucible's hollow stops the block where it is: come
# in time, it may wait there with the corner still open; come too late, it
# finds the corner shut, with the first basin out of reach above it.
lv.trig(406, crucible - 35, by + 740, crucible + 35, by + 830, 77)
h1, h2, lip = foundry_basin(lv, E2, by + 400, 77, basin=E1 - 380)
checkpoint(lv, h1, h2, by + 430, [73, 77], bell=12)
plan(lv, 'down to the first basin of the crucible', -30, 'yabove', by + 380, maxs=30)
plan(lv, 'hold the water in the first basin', 40, 'mover', 77, 239, maxs=40, think=True)
plan(lv, 'down into the crucible at once', -40, 'yabove', by + 780, maxs=30)
plan(lv, 'hold the water in the crucible', 40, 'mover', 75, 229, maxs=40, think=True)
plan(lv, 'over the piston', -40, 'xright', px + 130, maxs=30)
t1, t2 = landing(lv, px, py, 500)
checkpoint(lv, t1, t2, py + 40, [], bell=13)
lv.trig(602, t1, py - 60, t2, py + 40, 0)        # waiting there, the floor below, the sump and the ramp in view
x, y = ramp_below(lv, px + 500, py, 1200)
plan(lv, 'off the end of the floor', -30, 'yabove', py + 340, maxs=30, think=True)
finish(lv, x, y)
write(lv, 'trial6_foundry')
