#pragma once
// Plays the video stream of an AVI file into one OpenGL texture and draws it
// over the full window height. Frames are decoded one at a time when due,
// paced by a Timer against the stream's frame duration; sound is never
// played here (the intro starts its music itself).
//
// Main thread only, with the main rendering context current.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Timer.h"

namespace platform
{
class AviReader;
}

class GLAviPlayer
{
public:
    // The stream's frame rectangle; width = right - left, height = bottom - top.
    struct StreamInfo
    {
        int32_t left;
        int32_t top;
        int32_t right;
        int32_t bottom;
    };

    // An empty player (nothing loaded).
    GLAviPlayer();
    explicit GLAviPlayer(const std::string& fileName);
    ~GLAviPlayer();
    GLAviPlayer(const GLAviPlayer&) = delete;
    GLAviPlayer& operator=(const GLAviPlayer&) = delete;

    void open(const std::string& fileName);
    void close();
    bool loaded();
    // True once the last frame has been passed, or when nothing is loaded.
    bool isFinished();
    // Decodes frame `index` into the texture; a frame that cannot be decoded
    // closes the player.
    void getAviFrame(uint32_t index);
    void rewind();
    // Shows the next frame once more than one frame duration has gathered;
    // at most one frame per call, the time above the duration is dropped.
    void play();
    // Clears the window to black, draws the current frame at the full client
    // height, centred, with the video's aspect ratio, and swaps the buffers.
    void draw();

    uint32_t frame;
    uint32_t accumulatedTime;
    uint32_t frameCount;
    uint32_t frameDuration;
    uint32_t textureId;
    uint32_t textureWidth;
    uint32_t textureHeight;
    Timer timer;
    platform::AviReader* stream;      // null when no stream is open
    StreamInfo streamInfo;
    platform::AviReader* frameGetter; // the stream's reader once it decodes; null when none

private:
    std::vector<uint8_t> framePixels;
};
