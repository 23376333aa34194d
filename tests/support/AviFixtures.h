#pragma once
// Builders of small AVI files for the video tests: uncompressed 24-bit
// frames written as Windows writes them (bottom row first, rows padded to a
// multiple of 4 bytes), with the header values under the test's control.

#include <cstdint>
#include <string>
#include <vector>

namespace avitest
{

// One frame as a test describes it: 3-byte pixels in blue, green, red order,
// top row first, exactly 3 x width bytes a row. An empty frame is written as
// an empty chunk (a dropped frame).
using Frame = std::vector<uint8_t>;

struct AviClip
{
    int width = 4;
    int height = 2;
    uint32_t frameDurationMs = 40;
    std::vector<Frame> frames;
    // The stream length written into the headers; negative: the number of
    // frames given.
    int64_t declaredFrames = -1;
    // Writes an audio stream instead of the video stream.
    bool audioOnly = false;
    // Writes an audio stream before the video stream.
    bool audioFirst = false;
};

// A frame filled with one colour.
Frame solidFrame(int width, int height, uint8_t blue, uint8_t green, uint8_t red);
// A frame whose every pixel differs: blue from x, green from y, red from the
// frame number.
Frame patternFrame(int width, int height, int frameNumber);
// The frame as the reader must deliver it: the same rows, bottom row first.
std::vector<uint8_t> bottomUp(const Frame& frame, int width, int height);

std::vector<uint8_t> makeAvi(const AviClip& clip);
bool writeAvi(const std::string& path, const AviClip& clip);

// Encodes the frames (top row first BGR, even width and height) as MPEG-4
// part 2 video in an AVI file, the way the game's intro is stored. False on
// failure.
bool writeMpeg4Avi(const std::string& path, int width, int height, int framesPerSecond,
                   const std::vector<Frame>& frames);

} // namespace avitest
