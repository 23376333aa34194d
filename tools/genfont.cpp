// Renders the game's bitmap fonts: 256 glyphs in a 16 by 16 grid of square
// cells, white, shaped by alpha. Character codes follow Windows-1252, the
// 8-bit text the game's configuration and menu files are written in.
//
// Usage: genfont <data folder>

#include "gen/TextRender.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace
{

// Windows-1252 code points for the bytes 0x80 to 0x9F (0 where the code page
// leaves the byte undefined).
const uint32_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

uint32_t codepointOf(int byte)
{
    if (byte < 32 || byte == 127)
        return 0;
    if (byte >= 0x80 && byte < 0xA0)
        return kCp1252High[byte - 0x80];
    return uint32_t(byte);
}

struct FontJob
{
    const char* output;   // file below the data folder
    const char* face;     // font file of the font package
    int cell;             // cell size in pixels; the texture is 16 cells wide
    float fill;           // share of the cell height taken by ascender + descender
    float widthFill;      // share of the cell width the widest letter is stretched to; 0 keeps the face's shape
    float letterFill = 0.0f; // share of the cell width the mean small letter is stretched to and every
                             // letter evened towards; 0 leaves the width to widthFill
};

// A proportional face in square cells: widen it until its mean small letter
// fills the wanted share of a cell, so that letters do not stand far apart.
int evenedWidth(gen::FontFace& face, int px, int cell, float letterFill)
{
    float sum = 0.0f;
    for (uint32_t c = 'a'; c <= 'z'; ++c)
        sum += float(face.glyph(c).w);
    float mean = sum / 26.0f;
    if (mean <= 0.0f)
        return px;
    float width = float(px) * float(cell) * letterFill / mean;
    return std::max(px, std::min(2 * px, int(width)));
}

// The game draws every glyph in a square cell and advances by the full
// cell, so a narrow face leaves wide gaps between letters: stretch it until
// its widest letter fills the wanted share of the cell.
int stretchedWidth(gen::FontFace& face, int px, int cell, float widthFill)
{
    if (widthFill <= 0.0f)
        return px;
    float widest = 0.0f;
    for (uint32_t c : {uint32_t('M'), uint32_t('W'), uint32_t('m'), uint32_t('w'), uint32_t('@')})
    {
        gen::Mask g = face.glyph(c);
        widest = std::max(widest, float(g.w));
    }
    if (widest <= 0.0f)
        return px;
    float width = float(px) * (float(cell) * widthFill - 2.0f) / widest;
    return std::max(px, std::min(2 * px, int(width)));
}

bool renderFont(const std::string& dataDir, const FontJob& job)
{
    gen::FontFace face(job.face);
    const int cell = job.cell;
    // Find the pixel size whose line height fills the wanted share of a cell,
    // less the clear pixel kept at its top and bottom.
    int px = cell;
    for (; px > 4; --px)
    {
        face.setPixelSize(px);
        if (face.ascender() - face.descender() <= float(cell) * job.fill - 2.0f)
            break;
    }
    face.setPixelSize(px);
    int glyphWidth = job.letterFill > 0.0f ? evenedWidth(face, px, cell, job.letterFill)
                                           : stretchedWidth(face, px, cell, job.widthFill);
    face.setPixelSize(glyphWidth, px);
    float lineHeight = face.ascender() - face.descender();
    int baseline = int(std::lround((float(cell) - lineHeight) * 0.5f + face.ascender()));

    gen::Image atlas(cell * 16, cell * 16, gen::rgba(1, 1, 1, 0));
    for (int code = 0; code < 256; ++code)
    {
        uint32_t cp = codepointOf(code);
        if (cp == 0 || cp == ' ' || !face.hasGlyph(cp))
            continue;
        gen::Mask g = face.glyph(cp);
        if (job.letterFill > 0.0f && g.w > 0)
        {
            // Every cell is as wide as every other, so letters of a
            // proportional face are evened out towards the mean: narrow ones
            // a little wider, wide ones narrower, none beyond its cell.
            float target = float(cell) * job.letterFill;
            bool letter = (cp < 128 && std::isalnum(int(cp))) || (cp >= 0xC0 && cp <= 0x24F);
            float factor = letter ? std::min(1.4f, std::max(0.7f, target / float(g.w))) : 1.0f;
            factor = std::min(factor, float(cell - 2) / float(g.w));
            if (factor < 0.99f || factor > 1.01f)
            {
                face.setPixelSize(std::max(1, int(float(glyphWidth) * factor)), px);
                g = face.glyph(cp);
                face.setPixelSize(glyphWidth, px);
            }
        }
        if (g.w == 0 || g.h == 0)
            continue;
        int cellX = (code & 15) * cell, cellY = (code >> 4) * cell;
        // Centre the glyph's ink horizontally; keep one clear pixel at the
        // cell's edges so mipmaps do not bleed neighbours in.
        int ox = cellX + (cell - g.w) / 2;
        int oy = cellY + baseline - g.top;
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
            {
                int tx = ox + x, ty = oy + y;
                if (tx < cellX + 1 || ty < cellY + 1 || tx >= cellX + cell - 1 || ty >= cellY + cell - 1)
                    continue;
                atlas.at(tx, ty).a = std::max(atlas.at(tx, ty).a, g.at(x, y));
            }
    }
    return atlas.writeTga(dataDir + "/" + job.output);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: genfont <data folder>\n");
        return 2;
    }
    std::string dataDir = argv[1];
    const FontJob jobs[] = {
        {"gfx/fonts/console.tga", "DejaVuSansMono.ttf", 16, 0.98f, 0.92f},
        {"gfx/fonts/game.tga", "DejaVuSansMono-Bold.ttf", 32, 0.96f, 0.9f},
        {"gfx/fonts/title.tga", "DejaVuSerif-Bold.ttf", 64, 0.95f, 0.0f},
        // The menus' labels and texts: the serif of the buttons' captions,
        // widened so that the square cells do not leave letters far apart.
        {"gfx/fonts/menu.tga", "DejaVuSerif-Bold.ttf", 32, 0.96f, 0.0f, 0.74f},
    };
    bool ok = true;
    for (const FontJob& job : jobs)
        ok = renderFont(dataDir, job) && ok;
    return ok ? 0 : 1;
}
