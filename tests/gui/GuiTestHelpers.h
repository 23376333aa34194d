#pragma once
// Set-up shared by the widget tests: a temporary working folder for image and
// sound files, textures without OpenGL, sound on the manual mixer backend
// (which keeps each buffer's playing state), and a clock that moves only when
// a test says so.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "engine/GLTextureManager.h"
#include "platform/AudioDevice.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformFile.h"
#include "support/AudioFixtures.h"
#include "support/GlCallLog.h"
#include "support/TgaFixtures.h"

namespace guitest
{

struct ManualClock
{
    static uint32_t& now()
    {
        static uint32_t value = 5000;
        return value;
    }
    static uint32_t read() { return now(); }
    static void advance(uint32_t milliseconds) { now() += milliseconds; }
};

class GuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setClockSource(&ManualClock::read);
        folder.enter();
        platform::clearPathCache();
        GLTextureManager::setHeadless(true);
        GLTextureManager::initialise();
        ASSERT_TRUE(platform::AudioDevice::selectBackend(platform::AudioBackend::Manual));
        SoundSystem::initialise();
        SoundManager::initialise();
    }
    void TearDown() override
    {
        SoundManager::shutdown();
        SoundSystem::shutdown();
        GLTextureManager::shutdown();
        GLTextureManager::setHeadless(false);
        platform::setClockSource(nullptr);
        platform::clearPathCache();
    }

    // An image of the given size at a path relative to the working folder.
    void writeImage(const std::string& path, uint16_t width, uint16_t height)
    {
        makeFoldersFor(path);
        ASSERT_TRUE(tgatest::writeBytes(folder.file(path), tgatest::uncompressedTga(width, height, true)));
        platform::clearPathCache();
    }
    // A tenth of a second of sound.
    void writeSound(const std::string& path)
    {
        makeFoldersFor(path);
        ASSERT_TRUE(audiotest::writeFile(folder.file(path),
                                         audiotest::simpleWav(audiotest::constantSamples(1000, 4410), 1, 44100)));
        platform::clearPathCache();
    }
    void makeFoldersFor(const std::string& path)
    {
        for (std::string::size_type slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1))
            mkdir(folder.file(path.substr(0, slash)).c_str(), 0755);
    }

    audiotest::TemporaryFolder folder;
};

struct Point
{
    float x;
    float y;
    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
};

inline std::ostream& operator<<(std::ostream& out, const Point& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

// The corners drawn while the log ran, in order.
inline std::vector<Point> loggedVertices()
{
    std::vector<Point> out;
    for (const glcalllog::Call& c : glcalllog::only({"glVertex2f", "glVertex3f"}))
        out.push_back(Point{c.floats[0], c.floats[1]});
    return out;
}

// The colours set while the log ran, in order (glColor3f with alpha 1).
inline std::vector<std::vector<float>> loggedColours()
{
    std::vector<std::vector<float>> out;
    for (const glcalllog::Call& c : glcalllog::only({"glColor3f", "glColor4f"}))
        out.push_back({c.floats[0], c.floats[1], c.floats[2], c.floats[3]});
    return out;
}

// The top-left corner of every glyph (or quad) drawn: every fourth corner.
inline std::vector<Point> loggedQuadCorners()
{
    std::vector<Point> all = loggedVertices();
    std::vector<Point> out;
    for (size_t i = 0; i < all.size(); i += 4)
        out.push_back(all[i]);
    return out;
}

// The characters of the glyphs drawn, read back from each glyph's cell in
// the font's 16 by 16 grid (its first texture coordinate).
inline std::string loggedText()
{
    std::vector<glcalllog::Call> coords = glcalllog::only({"glTexCoord2f"});
    std::string out;
    for (size_t i = 0; i < coords.size(); i += 4)
    {
        int column = static_cast<int>(coords[i].floats[0] * 16.0f + 0.5f);
        int row = static_cast<int>(coords[i].floats[1] * 16.0f + 0.5f);
        out += static_cast<char>(row * 16 + column);
    }
    return out;
}

// Logs the GL calls of one drawing call.
template <class Draw> void logDrawing(Draw draw)
{
    glcalllog::start();
    draw();
    glcalllog::stop();
}

} // namespace guitest
