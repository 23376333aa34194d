#pragma once
// An animated sprite of the level. A texture name containing "_FRAME" names a
// frame set: every file of the folder matching the name up to its last
// "_FRAME", then "_FRAME*", then its extension.

#include <string>
#include <vector>

#include "engine/GLTexture.h"

class LevelObject
{
public:
    LevelObject();
    LevelObject(const LevelObject& other);
    LevelObject& operator=(const LevelObject& other);
    ~LevelObject();

    void setTexture(std::string name);
    void runAnimation(float dt, float framesPerSecond);
    void resetAnimation();

    // The files a texture or frame-set name stands for, in load order.
    static std::vector<std::string> findFrameNames(std::string name);

    bool visible;
    unsigned int id;
    unsigned int layer;
    GLTexture* frames;        // frameCount handles, or null before setTexture
    unsigned int frameCount;
    unsigned int frame;
    float frameTime;
    float x, y;
    float offsetX, offsetY;
    bool mirrored;
    bool stopped;
    int playCount;            // 0 loops for ever
    int playsDone;

private:
    void releaseFrames();
};
