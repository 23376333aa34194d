#pragma once
// Text through FreeType for the generators: glyph coverage masks and whole
// strings laid out on one line. Fonts come from the Debian font package
// fonts-dejavu-core.

#include "gen/Image.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace gen
{

// Where the font package puts its files; QUENMERE_FONT_DIR overrides it.
inline std::string fontPath(const std::string& file)
{
    const char* dir = std::getenv("QUENMERE_FONT_DIR");
    std::string base = dir && *dir ? dir : "/usr/share/fonts/truetype/dejavu";
    return base + "/" + file;
}

// A coverage mask (0..1 per pixel) with the pen origin of its glyph.
struct Mask
{
    int w = 0, h = 0;
    int left = 0, top = 0;   // bitmap offset from the pen position (top grows upward)
    float advance = 0.0f;    // pen advance in pixels
    std::vector<float> cover;

    float at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return 0.0f;
        return cover[size_t(y) * size_t(w) + size_t(x)];
    }
};

class FontFace
{
public:
    explicit FontFace(const std::string& file)
    {
        if (FT_Init_FreeType(&library) != 0)
        {
            std::fprintf(stderr, "FreeType did not start\n");
            std::exit(1);
        }
        std::string path = fontPath(file);
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
        {
            std::fprintf(stderr, "cannot open font %s\n", path.c_str());
            std::exit(1);
        }
    }
    ~FontFace()
    {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    void setPixelSize(int px) { FT_Set_Pixel_Sizes(face, 0, FT_UInt(px)); }
    // Glyphs stretched or squeezed horizontally: width and height in pixels.
    void setPixelSize(int width, int height) { FT_Set_Pixel_Sizes(face, FT_UInt(width), FT_UInt(height)); }

    // Ascender and descender of the current size in pixels (descender < 0).
    float ascender() const { return float(face->size->metrics.ascender) / 64.0f; }
    float descender() const { return float(face->size->metrics.descender) / 64.0f; }

    bool hasGlyph(uint32_t codepoint) const { return FT_Get_Char_Index(face, codepoint) != 0; }

    Mask glyph(uint32_t codepoint)
    {
        Mask m;
        FT_UInt index = FT_Get_Char_Index(face, codepoint);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return m;
        FT_GlyphSlot g = face->glyph;
        m.w = int(g->bitmap.width);
        m.h = int(g->bitmap.rows);
        m.left = g->bitmap_left;
        m.top = g->bitmap_top;
        m.advance = float(g->advance.x) / 64.0f;
        m.cover.resize(size_t(m.w) * size_t(m.h));
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x)
                m.cover[size_t(y) * size_t(m.w) + size_t(x)] = float(g->bitmap.buffer[y * g->bitmap.pitch + x]) / 255.0f;
        return m;
    }

    // Width of a string in pixels at the current size (Latin-1 text).
    float measure(const std::string& text)
    {
        float w = 0.0f;
        for (unsigned char c : text)
            w += glyph(c).advance;
        return w;
    }

    // A whole line as one mask, baseline at `ascender` from its top.
    Mask line(const std::string& text, float tracking = 0.0f)
    {
        std::vector<Mask> glyphs;
        float width = 0.0f;
        for (unsigned char c : text)
        {
            glyphs.push_back(glyph(c));
            width += glyphs.back().advance + tracking;
        }
        Mask out;
        int pad = 2;
        out.w = int(std::ceil(width)) + 2 * pad;
        out.h = int(std::ceil(ascender() - descender())) + 2 * pad;
        out.cover.assign(size_t(out.w) * size_t(out.h), 0.0f);
        float pen = float(pad);
        int baseline = pad + int(std::lround(ascender()));
        for (const Mask& g : glyphs)
        {
            int ox = int(std::lround(pen)) + g.left, oy = baseline - g.top;
            for (int y = 0; y < g.h; ++y)
                for (int x = 0; x < g.w; ++x)
                {
                    int tx = ox + x, ty = oy + y;
                    if (tx < 0 || ty < 0 || tx >= out.w || ty >= out.h)
                        continue;
                    float& d = out.cover[size_t(ty) * size_t(out.w) + size_t(tx)];
                    d = std::min(1.0f, d + g.at(x, y));
                }
            pen += g.advance + tracking;
        }
        out.advance = width;
        return out;
    }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// Paints a mask onto a picture, centred on (cx, cy), coloured per pixel by
// `shade(u, v)` with u, v in [0, 1] across the mask.
template <class Shade>
void paintMask(Image& img, const Mask& m, float cx, float cy, Shade shade, float opacity = 1.0f)
{
    int ox = int(std::lround(cx - float(m.w) * 0.5f)), oy = int(std::lround(cy - float(m.h) * 0.5f));
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
        {
            float k = m.at(x, y) * opacity;
            if (k <= 0.0f)
                continue;
            img.blend(ox + x, oy + y, shade(float(x) / float(std::max(1, m.w - 1)), float(y) / float(std::max(1, m.h - 1))), k);
        }
}

// A blurred, spread copy of a mask for glows and soft shadows.
inline Mask dilateBlur(const Mask& m, int radius)
{
    Mask out = m;
    out.w = m.w + 2 * radius;
    out.h = m.h + 2 * radius;
    out.cover.assign(size_t(out.w) * size_t(out.h), 0.0f);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
        {
            float s = 0.0f;
            int n = 0;
            for (int dy = -radius; dy <= radius; dy += std::max(1, radius / 3))
                for (int dx = -radius; dx <= radius; dx += std::max(1, radius / 3))
                {
                    s += m.at(x - radius + dx, y - radius + dy);
                    ++n;
                }
            out.cover[size_t(y) * size_t(out.w) + size_t(x)] = std::min(1.0f, 2.0f * s / float(n));
        }
    return out;
}

} // namespace gen
