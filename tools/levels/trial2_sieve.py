#!/usr/bin/env python3
# Writes data/maps/trial2_sieve.txt and prints its scripted run for the shipped
# level test (see pieces.py).
from pieces import *

lv = L("""The Sieve - ice to cross, water to pass.

Four metal grates lie over pits of spikes: loose water falls through them
and is lost, a block of ice rolls over. Before each grate a freezer turns the
water to ice; beyond it a heater thaws it again. Between the grates a lift
raises the water to the next floor and a ferry carries it over a wider pit,
and a checkpoint before each calls its mover back if the water is lost. The
grate beyond the ferry is half as long again as the others.

Ids: 31 the first lift, 32 and 132 the ferry's tray and wall, 33 the second
lift, 12 to 14 the checkpoint bells, 18 the sparkle burst, 19 the gong, 20
the objects that animate from the start.""")
lv.matmap = {'stone': 'gfx\\surfaces\\tile.tga'}
lv.backdrop = 'gfx\\backgrounds\\tiles.tga'
start(lv, -100, 0)
floor(lv, -240, 200, 0)
x, y = freeze_grate(lv, 200, 0, label='first grate')
floor(lv, x, 1000, y)
checkpoint(lv, 860, 980, y, [31], bell=12)
lx, ly = lift(lv, 1000, y, 300, 31)
plan(lv, 'off the lift', -30, 'xright', lx + 100, cont=True)
floor(lv, lx, 1300, ly)
x, y = freeze_grate(lv, 1300, ly, label='second grate')
floor(lv, x, 2100, y)
checkpoint(lv, 1960, 2080, y, [32, 132], bell=13)
plan(lv, 'on to the ferry', -30, 'xright', 2000)
ex, ey, _ = ferry(lv, 2100, y, 500, 32)
plan(lv, 'pour out of the ferry', -35, 'xright', ex + 80, cont=True)
floor(lv, ex, ex + 200, ey)
x, y = freeze_grate(lv, ex + 200, ey, glen=360, label='long grate')
floor(lv, x, x + 400, y)
checkpoint(lv, x + 200, x + 340, y, [33], bell=14)
lx, ly = lift(lv, x + 400, y, 360, 33, label='second lift')
plan(lv, 'off the second lift', -30, 'xright', lx + 100, cont=True)
floor(lv, lx, lx + 200, ly)
x, y = freeze_grate(lv, lx + 200, ly, label='last grate')
finish(lv, x, y)
write(lv, 'trial2_sieve')
