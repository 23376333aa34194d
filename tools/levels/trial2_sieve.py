#!/usr/bin/env python3
# Writes data/maps/trial2_sieve.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *

lv = L("""The Sieve - freeze it to cross, thaw it to pass.

The new idea: water changes state where the player takes it, not where it
happens to run. Loose water falls through a grate, a block of ice rolls
over it; ice cannot go down a drain, water can.

The cold store: the way on lies right, over a grate above spikes, but the
freezer is up a ramp to the left. Tilt left into the store, let the water
freeze, then tilt right: the ice slides over the grate and thaws in a warm
trough beyond.

The basin: the water falls onto a shelf above a wide pit of spikes. The
ferry waits on the far side and crosses only while water is held in the
basin at the shelf's top left, a long hold; tilted right too soon, the
water falls where the ferry is not yet. When the ferry is there, tilt right:
the water drops into its tray and is carried over.

The drain: a lift beyond the ferry takes the water up into a freezer; it
crosses a long grate as ice and drops into a hollow. The way on is down
through a drain; ice rolls over it and on into spikes. Hold the ice in the hollow until it has melted,
then tilt right and let the water run down the drain.

Ids: 32 and 132 the ferry's tray and wall, 33 and 34 the lifts, 12 and 13
the checkpoint bells, 18 the sparkle burst, 19 the gong, 20 the objects that
animate from the start.""")
lv.matmap = {'stone': 'gfx\\surfaces\\tile.tga'}
lv.backdrop = 'gfx\\backgrounds\\tiles.tga'

# ---- the start and the cold store ----------------------------------------
lv.c('--- The start: the grate lies right, the cold store up the ramp at the left ---')
lv.water = (0, -30)
lv.trig(3, -200, -160, 200, 0, 20)                  # the machines start when the water moves
# Water lost before the ferry comes back here, and calls the ferry back to
# the far side: a try at the basin costs the cold store again.
lv.trig(404, -30, -75, 30, -25, 32)
lv.trig(404, -30, -75, 30, -25, 132)
lv.sound('drips', 0, -100, 600, 1)
lv.emitter('drips', 100, -150, 0, 1)
floor(lv, -200, 200, 0)
lv.obj('sign_right', -120, -32, mirror=1)           # the first way is left
lv.poly([-560, -70, -200, 0, -200, 40, -560, -30])  # the ramp up to the store
floor(lv, -760, -560, -70)
lv.box(-800, -320, -760, -30)                        # the store's back wall
lv.box(-800, -360, -440, -320)                       # its roof
lv.trig(0, -760, -320, -580, -70, 0)
lv.obj('freezer_frame00', -670, -200, id=20, layer=3)
lv.emitter('snow', -670, -180, 0, 1)
lv.sound('frost', -670, -180, 400, 1)

lv.c('--- The first grate: over spikes, crossed as ice ---')
lv.box(160, 40, 200, 200)
lv.box(440, 0, 480, 200)
lv.box(160, 200, 480, 240)
lv.grate(200, 440, 0, bar=6, gap=8)                 # narrow bars: loose water does not skim over them
lv.spikes(200, 440, 184)
lv.trig(701, 200, 120, 440, 200, 0)
lv.obj('warning', 320, -62)
plan(lv, 'up into the cold store', 30, 'allice', maxs=40)
plan(lv, 'ice over the first grate', -25, 'xright', 520, maxs=40, carrier=0)

lv.c('--- The warm trough: a step down and a heater ---')
floor(lv, 440, 900, 40)
lv.trig(1, 480, -100, 660, 40, 0)
lv.obj('heater_frame00', 570, -60, id=20)
lv.box(400, -160, 720, -136)                         # the heater's hood
plan(lv, 'thaw in the warm trough', -15, 'noice', maxs=40, cont=True)
lv.box(960, -200, 1000, 120)                         # the wall the water falls against
plan(lv, 'off the edge', -25, 'yabove', 150, maxs=40)

# ---- the basin and the ferry it calls ------------------------------------
FERRY = 570                   # 19 s at the ride speed: longer than any half swing
xe, ys = 1140, 360            # the shelf's edge over the pit, and its top there
lv.c('--- The basin: water held at the shelf\'s top calls the ferry ---')
# no hollow at the top: the water stays there only while the player holds it
lv.box(660, 100, 700, 340)                           # the basin's back wall
lv.poly([700, 260, xe, ys, xe, ys + 40, 700, 300])   # the shelf down to the pit, steep enough that a few drops run too
lv.trig(405, 700, 160, 840, 292, 32)
lv.trig(405, 700, 160, 840, 292, 132)
lv.obj('sign_right', 1040, ys - 60, mirror=1)
lv.obj('valve', 760, 240, layer=1)
lv.box(xe + 44, 250, xe + 52, ys + 4, 'metal')       # a lip: the water falls straight down
plan(lv, 'up into the basin', 35, 'mover', 32, FERRY, maxs=40)

lv.c('--- The ferry: a tray over a pit of spikes, %g wide, waiting at the far side ---' % FERRY)
depth = 260
lv.box(xe - 40, ys + 40, xe, ys + depth)
tx1, tx2 = xe + FERRY, xe + FERRY + 98
lv.poly([tx1, ys + 8, tx1 + 6, ys + 8, tx1 + 6, ys + 28, tx2, ys + 28, tx2, ys + 36, tx1, ys + 36], 'metal', id=32)
lv.mover(32, RIDE_SPEED, -FERRY, 0)
lv.box(tx2 + 30, ys - 60, tx2 + 36, ys + 30, 'metal', id=132)
lv.mover(132, RIDE_SPEED, -FERRY - 30, 0)
gauge(lv, 32, 680, 330)                              # in the basin's back wall
# water in the tray at the near side sends it back over a moment later
lv.trig(404, xe + 6, ys - 4, xe + 92, ys + 28, 32, delay=3)
lv.trig(404, xe + 6, ys - 4, xe + 92, ys + 28, 132, delay=3)
lv.trig(601, xe + 6, ys - 4, xe + 92, ys + 28, 0)
ex, ey = xe + 96 + FERRY, ys + 36        # level with the bottom of the tray: no slit under it
lv.box(xe - 40, ys + depth, ex + 40, ys + depth + 40)
lv.box(ex, ey, ex + 40, ys + depth)
lv.spikes(xe, ex, ys + depth - 16)
lv.trig(701, xe, ys + depth - 60, ex, ys + depth, 0)
# water in the pit sends the ferry back: a hold must start again
lv.trig(404, xe, ys + 60, ex, ys + depth, 32)
lv.trig(404, xe, ys + 60, ex, ys + depth, 132)
lv.obj('warning', xe + 50 + FERRY / 2, ys + 120)
lv.obj('pulley', xe + 50, ys - 150)
lv.obj('pulley', xe + 50 + FERRY, ys - 150)
lv.sound('chain', xe + 50 + FERRY / 2, ys - 20, 500, 1)
tilt_sign(lv, ex + 80, ey)
plan(lv, 'into the ferry', -25, 'moverback', 32, FERRY - 1, maxs=30, carrier=32)
plan(lv, 'hold level on the ferry', 6, 'moverback', 132, 0, maxs=FERRY / RIDE_SPEED + 10, cont=True)
plan(lv, 'pour out of the ferry', -35, 'xright', ex + 100, cont=True)

# ---- the drain -------------------------------------------------------------
floor(lv, ex, ex + 400, ey)
checkpoint(lv, ex + 200, ex + 340, ey, [33], bell=12)
# Water lost past the lift calls it down again for the water that comes back
# at the flag (below): the flag's own call can miss water that falls through
# it while the view is still on its way back there.
bx, by = lift(lv, ex + 400, ey, 300, 33, recall=False)
plan(lv, 'off the lift', -30, 'xright', bx + 100, cont=True)
lv.c('--- Beyond the lift: a freezer and a long grate ---')
floor(lv, bx, bx + 260, by)
gx1, gx2 = bx + 260, bx + 560
lv.trig(0, bx + 20, by - 100, gx1 - 20, by, 0)
lv.box(bx - 40, by - 124, gx2 + 40, by - 100)        # the cold room's ceiling
lv.obj('freezer_frame00', bx + 150, by - 80, id=20, layer=3)
lv.emitter('snow', bx + 150, by - 60, 0, 1)
lv.sound('frost', bx + 150, by - 60, 400, 1)
lv.box(gx1 - 40, by + 40, gx1, by + 200)
lv.box(gx2, by, gx2 + 40, by + 200)
lv.box(gx1 - 40, by + 200, gx2 + 40, by + 240)
lv.grate(gx1, gx2, by, bar=6, gap=8)
lv.spikes(gx1, gx2, by + 184)
lv.trig(701, gx1, by + 120, gx2, by + 200, 0)
lv.trig(404, gx1, by + 120, gx2, by + 200, 33)
lv.obj('warning', (gx1 + gx2) / 2, by - 62)
plan(lv, 'freeze before the long grate', -30, 'allice', maxs=40, carrier=0)
plan(lv, 'ice over the long grate', -25, 'xright', gx2 + 30, maxs=40, cont=True)

lv.c('--- The hollow and the drain: ice rolls over, water goes down ---')
h0 = gx2 + 100                # the hole down into the hollow
floor(lv, gx2, h0, by)
lv.box(h0 + 70, by - 200, h0 + 110, by + 40)         # the ice stops against it and falls
lv.box(h0 + 110, by, h0 + 640, by + 40)              # the hollow's roof
lv.box(h0 - 40, by + 40, h0, by + 200)
lv.poly([h0, by + 140, h0 + 80, by + 160, h0 + 80, by + 200, h0, by + 200])
lv.grate(h0 + 80, h0 + 180, by + 160, bar=4, gap=10)   # thin bars, wide gaps: no drop stays on them
lv.poly([h0 + 180, by + 160, h0 + 360, by + 100, h0 + 360, by + 140, h0 + 220, by + 200, h0 + 180, by + 200])
lv.obj('sign_right', h0 + 30, by + 100, mirror=1)
lv.box(h0 + 40, by + 168, h0 + 80, by + 400)         # the drain's walls
lv.box(h0 + 180, by + 200, h0 + 220, by + 400)
# the wrong way: over the lip and into spikes
sx1, sx2 = h0 + 360, h0 + 600
lv.box(sx1 - 40, by + 140, sx1, by + 300)
lv.box(sx2, by + 40, sx2 + 40, by + 340)
lv.box(sx1 - 40, by + 300, sx2 + 40, by + 340)
lv.spikes(sx1, sx2, by + 284)
lv.trig(701, sx1, by + 220, sx2, by + 300, 0)
lv.trig(404, sx1, by + 220, sx2, by + 300, 33)
lv.obj('warning', (sx1 + sx2) / 2, by + 80)
plan(lv, 'ice down into the hollow', 0, 'yabove', by + 100, maxs=20, cont=True)
plan(lv, 'hold the ice until it melts', 15, 'noice', maxs=40, cont=True)
plan(lv, 'down the drain', -30, 'yabove', by + 300, maxs=40)
fy = by + 440
lv.box(h0, by + 400, h0 + 40, fy + 40)
floor(lv, h0 + 40, sx2 + 40, fy)
checkpoint(lv, sx2 - 200, sx2 - 60, fy, [34], bell=13)
lx, ly = lift(lv, sx2 + 40, fy, 300, 34, label='second lift')
plan(lv, 'off the second lift', -30, 'xright', lx + 100, cont=True)
floor(lv, lx, lx + 200, ly)
finish(lv, lx + 200, ly)
write(lv, 'trial2_sieve')
