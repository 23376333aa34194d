// levelc: compiles the readable text form of a level into the binary level
// file (.brel) that the game reads.
//
//   levelc input.txt output.brel
//
// ---------------------------------------------------------------------------
// The level text format
// ---------------------------------------------------------------------------
// One record per line. '#' starts a comment that runs to the end of the line;
// blank lines are ignored. Words are separated by spaces or tabs. Records are
// written as a keyword followed by key=value fields in any order; a field
// with a default may be left out. Numbers are 32-bit: integers are decimal
// (or 0x hex) from -2147483648 to 4294967295; floats are decimal
// ("1.5", "-0.25", "1e3", "inf", "nan") or "bits:0x3FC00000" for an exact
// bit pattern. Names are written in double quotes; inside them a backslash
// is an ordinary character (paths are written as the game expects them,
// "gfx\wall.tga"), and a byte that is '%', '"', a control character or not
// ASCII is written %XX (two hex digits), so "a%25b" is a%b.
//
// The binary file groups the records by kind in the order below, whatever
// their order in the text; within a kind the text order is kept. Counts are
// not written: they follow from the records.
//
//   version 12                 file version (default 12; the game takes only 12)
//   water X Y                  where the 128 water particles start (default 0 0)
//   camera X Y                 where the camera starts (default 0 0)
//
//   polygon id=N texture="gfx\rock.tga" surface=S collision=C layer=L
//     points X Y X Y ...       outline points of the polygon above, in order;
//     points X Y ...           as many "points" (or "point") lines as needed
//       id        u32, default 0; movers and triggers find polygons by it
//       texture   default "" (the game's default texture)
//       surface   1 metal, 2 wood, 3 stone, 4 cloth, 5 sand (default 1)
//       collision 0 collides and is drawn (default), 1 drawn only,
//                 2 collides but is not drawn, 3 neither: an invisible
//                 "caulk" polygon that only removes the walls it shares with
//                 other polygons from the collision tree
//       layer     drawing layer 0 to 4 (default 0)
//     Outline points are level units, x to the right and y downwards. The
//     outline is closed from the last point back to the first; either
//     winding is fine. An outline that crosses itself gets no triangles.
//
//   object id=N texture="gfx\fish_frame01.tga" layer=L x=X y=Y mirror=0|1
//       a sprite centred on (x, y); a texture name containing "_FRAME" is an
//       animation: every file of that folder matching the name up to its
//       last "_FRAME", then "_FRAME*", then its extension, in sorted order.
//       id default 0, layer default 0, mirror default 0; texture, x, y required
//
//   force id=N x=X y=Y dx=DX dy=DY strength=F
//       a force point with a direction (normalised by the game; 0,0 means
//       +x); the game uses ten times the strength written here
//
//   mover id=N speed=F x1=X y1=Y x2=X y2=Y
//       moves the polygons and objects that carry its id between the start
//       (x1, y1) and the end (x2, y2) at the given speed
//
//   trigger target=N type=T delay=F corners=X0,Y0,X1,Y1,X2,Y2,X3,Y3
//       a four-cornered area (corners in order around it) of trigger type T
//       acting on the things whose id is the target; delay in seconds
//       (default 0), target default 0; type and corners required
//
//   sound id=N x=X y=Y strength=R loop=0|1 file="snd\drip.wav"
//       a level sound audible within R level units (R must not be negative)
//
//   emitter id=N x=X y=Y dx=DX dy=DY settings="cfg\fx\steam.cfg"
//       an effect emitter; a direction of 0,0 (the default) is random
//
//   tail 00 FF ...             bytes after the camera start (the game ignores
//                              them; for tests)
//   magic 0x008F1397           overrides the magic number (for tests)
//
// Example:
//
//   # a box with a ledge
//   version 12
//   water 100 100
//   camera 200 150
//   polygon id=1 texture="gfx\stone.tga" surface=3 layer=2
//     points 0 0  400 0  400 20  0 20
//   object id=7 texture="gfx\lamp_frame01.tga" layer=3 x=50 y=40
//   trigger target=0 type=1 corners=300,-40,360,-40,360,0,300,0
//
// leveldump prints a binary level back in exactly this form, and levelc of
// that text gives the same bytes again.
// ---------------------------------------------------------------------------

#include "tools/LevelText.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: levelc input.txt output.brel\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "levelc: cannot open %s\n", argv[1]);
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string bytes;
    try
    {
        bytes = leveltext::compile(text);
    }
    catch (const leveltext::Error& e)
    {
        std::fprintf(stderr, "%s:%s\n", argv[1], e.what() + 5); // "line N: ..." -> "file:N: ..."
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "levelc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
