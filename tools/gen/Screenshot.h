// Saves the game window's last drawn frame as a 32-bit TGA file, for the
// screenshot tools. The frame is still in the back buffer after the swap.

#ifndef QUENMERE_TOOLS_GEN_SCREENSHOT_H
#define QUENMERE_TOOLS_GEN_SCREENSHOT_H

#include "engine/GLWindow.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace shot
{

inline bool writeTga(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          uint8_t(w & 0xFF), uint8_t(w >> 8), uint8_t(h & 0xFF), uint8_t(h >> 8), 32, 0x08};
    bool ok = std::fwrite(header, 1, 18, f) == 18;
    // glReadPixels rows run bottom to top, which is the TGA's own order here.
    std::vector<uint8_t> bgra(rgba.size());
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    {
        bgra[i] = rgba[i + 2];
        bgra[i + 1] = rgba[i + 1];
        bgra[i + 2] = rgba[i];
        bgra[i + 3] = 255;
    }
    ok = std::fwrite(bgra.data(), 1, bgra.size(), f) == bgra.size() && ok;
    return std::fclose(f) == 0 && ok;
}

inline bool captureWindow(const std::string& path)
{
    int w = GLWindow::getClientWidth(), h = GLWindow::getClientHeight();
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return writeTga(path, w, h, pixels);
}

} // namespace shot

#endif
