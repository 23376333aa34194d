#pragma once
// Level fixtures built in code through the level compiler's text format:
// a small level with every kind of record, used by the reader tests, the
// fuzz seeds and the benchmarks.

#include <string>

#include "tools/LevelText.h"

namespace levelfixture
{

// Every record kind at least once, with names of several lengths.
inline const char* richLevelText()
{
    return R"(# a level with every kind of record
version 12
water 120 -40
camera 200 10

# floor and a wall, one listed each way round
polygon id=1 texture="gfx\stone.tga" surface=3 collision=0 layer=2
  points 0 0  400 0  400 20  0 20
polygon id=2 texture="" surface=1 collision=1 layer=0
  points 400 -200  380 -200  380 0  400 0
# a moving platform and a removable block
polygon id=5 texture="gfx\wood.tga" surface=2 collision=2 layer=4
  points 100 -60  160 -60  160 -50  100 -50
polygon id=9 texture="gfx\sand.tga" surface=5 collision=0 layer=1
  points 200 -30  220 -30  220 0  200 0
# an invisible caulk block
polygon id=0 texture="" surface=4 collision=3 layer=3
  points 300 -10  320 -10  320 0  300 0

object id=5 texture="gfx\lamp.tga" layer=3 x=130 y=-70 mirror=1
object id=7 texture="gfx\fish_frame01.tga" layer=0 x=50 y=-20

force id=3 x=60 y=-10 dx=0 dy=0 strength=2.5
force id=4 x=70 y=-10 dx=3 dy=4 strength=-1

mover id=5 speed=40 x1=0 y1=0 x2=0 y2=-100

trigger target=9 type=300 delay=0 corners=190,-40,230,-40,230,0,190,0
trigger target=3 type=1 delay=1.5 corners=0,-100,50,-100,50,0,0,0

sound id=11 x=10 y=-10 strength=300 loop=1 file="snd\drip.wav"
sound id=12 x=20 y=-10 strength=0 loop=0 file="snd\splash.wav"

emitter id=13 x=250 y=-5 dx=0 dy=-1 settings="cfg\fxSteam.cfg"
)";
}

inline leveltext::Level richLevel() { return leveltext::fromText(richLevelText()); }

// Offset of the record count of kind k (0 polygons, 1 objects, 2 forces,
// 3 movers, 4 triggers, 5 sound sources, 6 emitters) in toBinary(level).
inline std::size_t countOffset(leveltext::Level level, int kind)
{
    if (kind <= 0)
        level.polygons.clear();
    if (kind <= 1)
        level.objects.clear();
    if (kind <= 2)
        level.forces.clear();
    if (kind <= 3)
        level.movers.clear();
    if (kind <= 4)
        level.triggers.clear();
    if (kind <= 5)
        level.sounds.clear();
    level.emitters.clear();
    level.tail.clear();
    // Counts of kind k and the kinds after it, then the two start points.
    std::size_t size = leveltext::toBinary(level).size();
    return size - (std::size_t)(7 - kind) * 4 - 16;
}

// A level of `columns` x `rows` boxes (four edges each) with gaps between
// them, so that no walls are shared: 4 * columns * rows edges in the tree.
inline leveltext::Level boxGrid(int columns, int rows)
{
    leveltext::Level level;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            leveltext::Polygon p;
            p.id = (uint32_t)(r * columns + c);
            int x = c * 40, y = r * 40;
            p.points = {x, y, x + 30, y, x + 30, y + 30, x, y + 30};
            level.polygons.push_back(p);
        }
    level.waterX = 10;
    level.waterY = -10;
    return level;
}

} // namespace levelfixture
