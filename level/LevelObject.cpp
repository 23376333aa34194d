/*
 * Holds one sprite's frame textures and its animation state. setTexture expands a name into frame
 * files through findFrameNames and loads one GLTexture per file into an array the object owns.
 * Copying duplicates that array element by element, so each copy owns its own. runAnimation
 * advances frame from accumulated time, and resetAnimation rewinds the counters without touching
 * stopped.
 */
#include "level/LevelObject.h"

#include "engine/CallTrace.h"
#include "engine/StringHelpers.h"
#include "platform/PlatformFile.h"

LevelObject::LevelObject()
    : visible(true), id(0), layer(0), frames(nullptr), frameCount(1), frame(0), frameTime(0.0f), x(0.0f), y(0.0f),
      offsetX(0.0f), offsetY(0.0f), mirrored(false), stopped(true), playCount(0), playsDone(0)
{
    TRACE("LevelObject::LevelObject");
}

// frames is set to null first because operator= releases the old array before copying; operator=
// then sets every other member.
LevelObject::LevelObject(const LevelObject& other) : frames(nullptr)
{
    TRACE("LevelObject::LevelObject");
    *this = other;
}

LevelObject& LevelObject::operator=(const LevelObject& other)
{
    TRACE("LevelObject::operator=");
    if (this == &other)
        return *this;
    releaseFrames();
    visible = other.visible;
    id = other.id;
    layer = other.layer;
    frameCount = other.frameCount;
    frame = other.frame;
    frameTime = other.frameTime;
    x = other.x;
    y = other.y;
    offsetX = other.offsetX;
    offsetY = other.offsetY;
    mirrored = other.mirrored;
    stopped = other.stopped;
    playCount = other.playCount;
    playsDone = other.playsDone;
    // When other has no array, frames stays null after the release above.
    if (other.frames)
    {
        frames = new GLTexture[frameCount];
        for (unsigned int i = 0; i < frameCount; ++i)
            frames[i] = other.frames[i];
    }
    return *this;
}

LevelObject::~LevelObject()
{
    TRACE("LevelObject::~LevelObject");
    releaseFrames();
}

void LevelObject::releaseFrames()
{
    TRACE("LevelObject::releaseFrames");
    delete[] frames;
    frames = nullptr;
}

std::vector<std::string> LevelObject::findFrameNames(std::string name)
{
    TRACE("LevelObject::findFrameNames");
    slStringUpper(name);
    std::vector<std::string> names;
    std::string::size_type mark = name.rfind("_FRAME");
    if (mark == std::string::npos)
    {
        names.push_back(name);
        return names;
    }
    // Example: "maps\tree_frame01.tga" is upper-cased and searched as "MAPS\TREE_FRAME*.TGA". The
    // "MAPS\" folder is put back in front of each matching file name, in the order the search
    // returns them.
    std::string pattern = name.substr(0, mark) + "_FRAME*";
    std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos)
        pattern += name.substr(dot);
    std::string::size_type slash = pattern.rfind('\\');
    std::string folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
    for (const platform::DirectoryEntry& entry : platform::searchDirectory(pattern))
        if (!entry.isDirectory)
            names.push_back(folder + entry.name);
    // A frame set that matches nothing falls back to the upper-cased name itself, so the result is
    // never empty and setTexture always gets a frameCount of at least one.
    if (names.empty())
        names.push_back(name);
    return names;
}

void LevelObject::setTexture(std::string name)
{
    TRACE("LevelObject::setTexture");
    releaseFrames();
    std::vector<std::string> names = findFrameNames(name);
    frameCount = (unsigned int)names.size();
    frames = new GLTexture[frameCount];
    for (unsigned int i = 0; i < frameCount; ++i)
        frames[i] = GLTexture(names[i]);
}

void LevelObject::runAnimation(float dt, float framesPerSecond)
{
    TRACE("LevelObject::runAnimation");
    if (!(framesPerSecond > 0.0f) || stopped)
        return;
    float t = frameTime + dt;
    // At most one frame is advanced per call, and any time past one period is dropped. At 15
    // frames per second the period is about 0.067: two steps of 0.05 first store 0.05, then reach
    // 0.1, which advances the frame and resets frameTime to 0.
    if (t < 1.0f / framesPerSecond)
    {
        frameTime = t;
        return;
    }
    frameTime = 0.0f;
    if (frame + 1 < frameCount)
    {
        ++frame;
        return;
    }
    if (playCount == 0)
    {
        frame = 0;
        return;
    }
    // With playCount 3, playback ends when playsDone has reached 2: the object stops on its last
    // frame with playsDone back at 0. A negative playCount stops after the first pass.
    if (playsDone + 1 < playCount)
    {
        ++playsDone;
        frame = 0;
    }
    else
    {
        playsDone = 0;
        stopped = true;
        frame = frameCount - 1;
    }
}

void LevelObject::resetAnimation()
{
    TRACE("LevelObject::resetAnimation");
    frame = 0;
    frameTime = 0.0f;
    playsDone = 0;
}
