// The built data folder: every file that a shipped configuration file or
// level names is found through the game's file layer, spelt as written
// (backslashes, any letter case), and is in a form the game's readers take.
// The generators give the same bytes on every run.

#include "support/EnteredFolder.h"
#include "ShippedDataKeys.h"

#include "engine/ConfigFile.h"
#include "platform/PlatformFile.h"
#include "tools/LevelText.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}
#include <vorbis/vorbisfile.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

const std::string kDataDir = std::string(QUENMERE_BINARY_DIR) + "/data";

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

uint32_t u16(const std::string& b, size_t at) { return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8; }
uint32_t u32(const std::string& b, size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

bool isFrameSet(const std::string& name) { return shipped::upper(name).find("_FRAME") != std::string::npos; }

// The search pattern of a frame set: the name up to its last "_FRAME", then
// "_FRAME*", then its extension.
std::string frameSetPattern(const std::string& name)
{
    std::string up = shipped::upper(name);
    size_t cut = up.rfind("_FRAME");
    size_t dot = up.rfind('.');
    std::string ending;
    if (dot != std::string::npos && dot > cut)
        ending = up.substr(dot);
    return up.substr(0, cut) + "_FRAME*" + ending;
}

std::string folderOf(const std::string& pattern)
{
    size_t slash = pattern.rfind('\\');
    return slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
}

class BuiltDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::is_directory(kDataDir + "/maps"))
            GTEST_SKIP() << "the data folder is not built in this build";
        ASSERT_TRUE(folder.enter(kDataDir));
    }

    // Every file name the shipped data mentions, with where it is named.
    std::map<std::string, std::string> namedFiles()
    {
        std::map<std::string, std::string> names;
        for (const std::string& f : shipped::fixedFiles())
            names[f] = "the program";
        // Configuration files: every word with a backslash is a game path.
        for (const auto& e : fs::recursive_directory_iterator("cfg"))
        {
            if (!e.is_regular_file())
                continue;
            std::istringstream words(readBytes(e.path().string()));
            for (std::string w; words >> w;)
                if (w.find('\\') != std::string::npos)
                    names[w] = e.path().string();
        }
        // Levels: textures, frame sets, sounds and emitter settings.
        for (const auto& e : fs::directory_iterator("maps"))
        {
            if (e.path().extension() != ".brel")
                continue;
            std::string where = e.path().string();
            leveltext::Level level = leveltext::fromBinary(readBytes(where));
            for (const auto& p : level.polygons)
                if (!p.texture.empty())
                    names[p.texture] = where;
            for (const auto& o : level.objects)
                names[o.texture] = where;
            for (const auto& s : level.sounds)
                names[s.file] = where;
            for (const auto& m : level.emitters)
                names[m.settings] = where;
        }
        return names;
    }

    foldertest::EnteredFolder folder;
};

TEST_F(BuiltDataTest, EveryNamedFileIsFoundThroughTheFileLayer)
{
    std::map<std::string, std::string> names = namedFiles();
    ASSERT_GT(names.size(), 50u);
    for (const auto& [name, where] : names)
    {
        SCOPED_TRACE(name + " (named by " + where + ")");
        if (isFrameSet(name))
        {
            std::string pattern = frameSetPattern(name);
            std::vector<platform::DirectoryEntry> frames = platform::searchDirectory(pattern);
            EXPECT_GE(frames.size(), 2u) << "an animation needs frames: " << pattern;
            for (const auto& f : frames)
                EXPECT_TRUE(platform::isRegularFile(folderOf(pattern) + f.name));
        }
        else
        {
            EXPECT_TRUE(platform::isRegularFile(name));
        }
    }
}

TEST_F(BuiltDataTest, LevelsAreOnTheMapMenusListAndTheStartLevelIsOne)
{
    std::vector<platform::DirectoryEntry> maps = platform::searchDirectory("maps\\*.brel");
    std::set<std::string> found;
    for (const auto& m : maps)
        found.insert(shipped::upper(m.name));
    EXPECT_GE(found.size(), 3u);
    EXPECT_TRUE(found.count("TESTLEVEL.BREL"));
    for (const auto& m : maps)
    {
        leveltext::Level level = leveltext::fromBinary(readBytes(platform::resolvePath("maps\\" + m.name)));
        EXPECT_EQ(level.version, 12u) << m.name;
        bool hasEnd = false, hasKill = false;
        for (const auto& t : level.triggers)
        {
            hasEnd = hasEnd || t.type == 801;
            hasKill = hasKill || t.type == 701;
        }
        EXPECT_TRUE(hasEnd) << m.name << " has no level end";
        EXPECT_TRUE(hasKill) << m.name << " has no danger";
        for (const auto& p : level.polygons)
        {
            EXPECT_GE(p.surface, 1) << m.name;
            EXPECT_LE(p.surface, 5) << m.name;
            EXPECT_LE(p.layer, 4u) << m.name;
        }
    }
}

// The shapes the game's readers accept: 32-bit TGA (uncompressed or run
// length, at least 4 by 4), PCM WAV with one or two channels, Ogg Vorbis,
// and an AVI whose video the player can decode.
TEST_F(BuiltDataTest, NamedFilesAreInFormatsTheGameReads)
{
    std::set<std::string> files;
    for (const auto& [name, where] : namedFiles())
    {
        if (!isFrameSet(name))
        {
            files.insert(name);
            continue;
        }
        std::string pattern = frameSetPattern(name);
        for (const auto& f : platform::searchDirectory(pattern))
            files.insert(folderOf(pattern) + f.name);
    }
    int tga = 0, wav = 0, ogg = 0, avi = 0;
    for (const std::string& name : files)
    {
        SCOPED_TRACE(name);
        std::string path = platform::resolvePath(name);
        std::string ext = shipped::upper(fs::path(path).extension().string());
        std::string b = readBytes(path);
        if (ext == ".TGA")
        {
            ++tga;
            ASSERT_GE(b.size(), 18u);
            uint32_t w = u16(b, 12), h = u16(b, 14);
            EXPECT_NE(uint8_t(b[1]), 1);
            EXPECT_TRUE(b[2] == 2 || b[2] == 10);
            EXPECT_EQ(uint8_t(b[16]), 32);
            EXPECT_EQ(uint8_t(b[17]) & 1, 0);
            EXPECT_GT(w, 3u);
            EXPECT_GT(h, 3u);
            if (b[2] == 2)
            {
                EXPECT_GE(b.size(), 18u + uint8_t(b[0]) + size_t(w) * h * 4);
            }
        }
        else if (ext == ".WAV")
        {
            ++wav;
            ASSERT_GE(b.size(), 44u);
            EXPECT_EQ(b.substr(0, 4), "RIFF");
            EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
            EXPECT_EQ(u16(b, 20), 1u);
            EXPECT_TRUE(u16(b, 22) == 1 || u16(b, 22) == 2);
            EXPECT_GT(u32(b, 24), 0u);
            EXPECT_EQ(u16(b, 34), 16u);
            EXPECT_EQ(b.substr(36, 4), "data");
            EXPECT_GT(u32(b, 40), 0u);
            EXPECT_EQ(b.size(), 44u + u32(b, 40));
        }
        else if (ext == ".OGG")
        {
            ++ogg;
            OggVorbis_File vf;
            ASSERT_EQ(ov_fopen(path.c_str(), &vf), 0);
            EXPECT_EQ(ov_info(&vf, -1)->channels, 2);
            EXPECT_GT(ov_time_total(&vf, -1), 5.0);
            ov_clear(&vf);
        }
        else if (ext == ".AVI")
        {
            ++avi;
            AVFormatContext* fc = nullptr;
            ASSERT_EQ(avformat_open_input(&fc, path.c_str(), nullptr, nullptr), 0);
            ASSERT_GE(avformat_find_stream_info(fc, nullptr), 0);
            int video = av_find_best_stream(fc, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
            ASSERT_GE(video, 0);
            AVStream* st = fc->streams[video];
            EXPECT_GE(st->nb_frames, 1);
            EXPECT_LE(st->nb_frames, 65535);
            EXPECT_GT(st->codecpar->width, 0);
            // Rows of whole 32-bit words: the frames are read as 3-byte pixels.
            EXPECT_EQ(st->codecpar->width * 3 % 4, 0);
            EXPECT_NE(avcodec_find_decoder(st->codecpar->codec_id), nullptr);
            avformat_close_input(&fc);
        }
    }
    EXPECT_GT(tga, 40);
    EXPECT_GT(wav, 30);
    EXPECT_EQ(ogg, 2);
    EXPECT_EQ(avi, 1);
}

// A picture read from an uncompressed 32-bit TGA, top row first.
struct Picture
{
    int w = 0, h = 0;
    std::vector<uint8_t> bgra;
    const uint8_t* at(int x, int y) const { return &bgra[(size_t(y) * w + x) * 4]; }
};

Picture readTga(const std::string& path)
{
    std::string b = readBytes(path);
    Picture p;
    if (b.size() < 18 || b[2] != 2 || uint8_t(b[16]) != 32)
        return p;
    p.w = int(u16(b, 12));
    p.h = int(u16(b, 14));
    size_t start = 18 + uint8_t(b[0]), row = size_t(p.w) * 4;
    if (b.size() < start + row * p.h)
        return Picture();
    bool topFirst = (uint8_t(b[17]) & 0x20) != 0;
    p.bgra.resize(row * p.h);
    for (int y = 0; y < p.h; ++y)
        std::copy_n(b.data() + start + row * size_t(topFirst ? y : p.h - 1 - y), row, p.bgra.data() + row * y);
    return p;
}

int columnDifference(const Picture& p, int a, int b)
{
    int sum = 0;
    for (int y = 0; y < p.h; ++y)
        for (int c = 0; c < 3; ++c)
            sum += std::abs(int(p.at(a, y)[c]) - int(p.at(b, y)[c]));
    return sum;
}

int rowDifference(const Picture& p, int a, int b)
{
    int sum = 0;
    for (int x = 0; x < p.w; ++x)
        for (int c = 0; c < 3; ++c)
            sum += std::abs(int(p.at(x, a)[c]) - int(p.at(x, b)[c]));
    return sum;
}

// Level polygons repeat their textures across the world, so a tile whose
// last column does not run on into its first shows a seam every tile width.
TEST_F(BuiltDataTest, SurfaceAndBackgroundTilesRepeatWithoutASeam)
{
    std::vector<std::string> tiles;
    for (const char* folder : {"gfx/surfaces", "gfx/backgrounds"})
        for (const auto& e : fs::directory_iterator(folder))
            tiles.push_back(e.path().string());
    ASSERT_GE(tiles.size(), 8u);
    for (const std::string& t : tiles)
    {
        SCOPED_TRACE(t);
        Picture p = readTga(t);
        ASSERT_GT(p.w, 8);
        ASSERT_GT(p.h, 8);
        // The step across the wrap must look like an ordinary step between
        // neighbouring columns (and rows) inside the tile.
        std::vector<int> cols, rows;
        for (int x = 0; x + 1 < p.w; ++x)
            cols.push_back(columnDifference(p, x, x + 1));
        for (int y = 0; y + 1 < p.h; ++y)
            rows.push_back(rowDifference(p, y, y + 1));
        std::sort(cols.begin(), cols.end());
        std::sort(rows.begin(), rows.end());
        EXPECT_LE(columnDifference(p, p.w - 1, 0), cols.back() * 5 / 4) << "seam between the right and left edges";
        EXPECT_LE(rowDifference(p, p.h - 1, 0), rows.back() * 5 / 4) << "seam between the bottom and top edges";
    }
}

// Looping sounds play end to start without a click: the step from the last
// sample to the first is no larger than the steps inside the loop.
TEST_F(BuiltDataTest, LoopingSoundsJoinWithoutAClick)
{
    const char* loops[] = {"snd/water/ambient.wav", "snd/ice/freeze.wav", "snd/ice/friction.wav", "snd/steam/sizzle.wav",
                           "snd/steam/hiss.wav", "snd/level/machine.wav", "snd/level/wind.wav", "snd/level/fire.wav",
                           "snd/level/drips.wav", "snd/level/motor.wav", "snd/menu/ambient.wav"};
    for (const char* name : loops)
    {
        SCOPED_TRACE(name);
        std::string b = readBytes(name);
        ASSERT_GT(b.size(), 44u + 1000u);
        size_t n = (b.size() - 44) / 2;
        auto sample = [&](size_t i) { return int(int16_t(u16(b, 44 + 2 * i))); };
        std::vector<int> steps;
        for (size_t i = 0; i + 1 < n; ++i)
            steps.push_back(std::abs(sample(i + 1) - sample(i)));
        std::sort(steps.begin(), steps.end());
        int typicalLargeStep = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::abs(sample(0) - sample(n - 1)), typicalLargeStep);
    }
}

// Fonts: every printable character has a glyph, and nothing touches the
// edge of its cell, where it would bleed into its neighbours when drawn small.
TEST_F(BuiltDataTest, FontsHaveEveryPrintableGlyphInsideItsCell)
{
    for (const char* name : {"gfx/fonts/console.tga", "gfx/fonts/game.tga", "gfx/fonts/title.tga", "gfx/fonts/menu.tga"})
    {
        SCOPED_TRACE(name);
        Picture p = readTga(name);
        ASSERT_EQ(p.w, p.h);
        ASSERT_EQ(p.w % 16, 0);
        int cell = p.w / 16;
        for (int code = 0; code < 256; ++code)
        {
            int cx = (code & 15) * cell, cy = (code >> 4) * cell;
            int ink = 0, edge = 0;
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x)
                {
                    uint8_t a = p.at(cx + x, cy + y)[3];
                    ink += a > 64;
                    if (x == 0 || y == 0 || x == cell - 1 || y == cell - 1)
                        edge += a;
                }
            EXPECT_EQ(edge, 0) << "code " << code;
            if (code > 32 && code < 127)
            {
                EXPECT_GT(ink, 0) << "code " << code << " has no glyph";
            }
            if (code < 32 || code == 127)
            {
                EXPECT_EQ(ink, 0) << "control code " << code << " should stay blank";
            }
        }
    }
}

// Every generator run into a fresh folder writes exactly the bytes of the
// built data folder.
TEST_F(BuiltDataTest, GeneratorsWriteTheSameBytesOnEveryRun)
{
    char pattern[] = "/tmp/quenmere-data-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string scratch = pattern;
    for (const char* tool : {"gentextures", "genfont", "gensounds", "genmusic", "genvideo"})
    {
        std::string command = std::string(QUENMERE_BINARY_DIR) + "/tools/" + tool + " " + scratch;
        ASSERT_EQ(std::system(command.c_str()), 0) << tool;
    }
    size_t compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(scratch))
    {
        if (!e.is_regular_file())
            continue;
        std::string rel = fs::relative(e.path(), scratch).string();
        SCOPED_TRACE(rel);
        ASSERT_TRUE(fs::is_regular_file(rel)) << "not in the built data folder";
        EXPECT_TRUE(readBytes(e.path().string()) == readBytes(rel)) << "bytes differ";
        ++compared;
    }
    EXPECT_GT(compared, 100u);
    fs::remove_all(scratch);
}

} // namespace
