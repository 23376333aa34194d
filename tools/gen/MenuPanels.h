#pragma once
// The backing panels of the menus: a dark, nearly opaque card with a brass
// rim, drawn behind a menu's text so that every line stays legible over any
// part of any level (bright walls, moving machines, spikes). Each panel is
// painted at the size its menu file stretches it to (`panel_w`, `panel_h`),
// so its rim stays as thin as painted.

#include "gen/Image.h"

#include <algorithm>
#include <cmath>

namespace gen
{

struct MenuPanel
{
    const char* file;   // below the data folder
    int w, h;           // as the menu file places it, in menu screen units
};

// Keep in step with the `panel_` keys of data/cfg/menu_*.cfg.
inline const MenuPanel* menuPanels(int& count)
{
    static const MenuPanel panels[] = {
        {"gfx/menu/panel_options.tga", 720, 256},      {"gfx/menu/panel_highscores.tga", 672, 340},
        {"gfx/menu/panel_instructions.tga", 736, 352}, {"gfx/menu/panel_credits.tga", 672, 320},
        {"gfx/menu/panel_loadmap.tga", 576, 152},      {"gfx/menu/panel_question.tga", 688, 190},
    };
    count = int(sizeof(panels) / sizeof(panels[0]));
    return panels;
}

// A rounded card of w by h: the fill darkens what lies behind to a
// twentieth, the rim is brass like the buttons' plates, a faint inner line
// frames the text.
inline Image menuPanelImage(int w, int h)
{
    Image img(w, h, rgba(1, 1, 1, 0));
    const float radius = 14.0f, rim = 3.0f;
    img.forEach([&](int x, int y, Rgba& p) {
        float px = float(x) + 0.5f, py = float(y) + 0.5f;
        // Signed distance to the rounded rectangle (negative inside).
        float qx = std::fabs(px - float(w) * 0.5f) - (float(w) * 0.5f - radius - 1.0f);
        float qy = std::fabs(py - float(h) * 0.5f) - (float(h) * 0.5f - radius - 1.0f);
        float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
        if (d > 0.5f)
            return;
        float edge = clamp01(0.5f - d);
        float v = py / float(h);
        Rgba fill = mix(hex(0x150e12), hex(0x0b080a), v);
        fill.a = 0.95f;
        Rgba brass = mix(hex(0xe0bb72), hex(0x7a5a30), v);
        float inRim = clamp01(-d - rim + 0.5f);
        Rgba c = mix(brass, fill, inRim);
        // The thin line inside the rim.
        float line = 1.0f - clamp01(std::fabs(-d - 8.0f) - 0.25f);
        c = mix(c, rgba(0.75f, 0.58f, 0.32f, c.a), line * 0.35f);
        c.a *= edge;
        p = c;
    });
    return img;
}

} // namespace gen
