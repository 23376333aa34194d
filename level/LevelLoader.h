#pragma once
// Reader of the binary level file ("maps\*.brel"). The whole file is read and
// checked before anything is handed over: a file that fails leaves the level
// container and every manager as they were.

#include <cstddef>
#include <string>

class LevelLoader
{
public:
    static constexpr unsigned int magicNumber = 0x008F1397u;
    static constexpr unsigned int fileVersion = 12u;

    // Raw records of the fixed-size kinds, as stored in the file.
    struct MoverRecord
    {
        unsigned int id;
        float speed;
        int startX, startY;
        int endX, endY;
    };
    struct TriggerRecord
    {
        unsigned int targetId;
        int type;
        float delay;
        int cornerX[4];
        int cornerY[4];
    };
    struct ForceRecord
    {
        unsigned int id;
        float x, y;
        float dirX, dirY; // already normalised
        float strength;   // already ten times the stored value
    };
    struct EmitterRecord
    {
        unsigned int id;
        float x, y;
        float dirX, dirY;
        std::string settingsFile;
    };
    struct SoundSourceRecord
    {
        unsigned int id;
        int x, y;
        int strength;
        bool looping;
        std::string fileName;
    };

    static bool loadLevel(std::string fileName);
    // Why the last load failed, as the console told it ("Unable to open level
    // file" or the reading error's reason); empty after a load that succeeded.
    static const std::string& lastFailure();
    // The same from bytes already in memory; name is used in the messages.
    static bool loadLevelFromMemory(const unsigned char* data, std::size_t size, const std::string& name);
};
