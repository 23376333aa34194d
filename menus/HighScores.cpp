#include "menus/HighScores.h"

#include <cstdio>
#include <cstring>

#include "engine/CallTrace.h"
#include "engine/MemoryFile.h"
#include "platform/PlatformFile.h"

HighScoreEntry HighScores::scores[HighScores::count];

namespace
{

const char* const scoreFolder = "sav";
const char* const scorePath = "sav\\scores.sav";

} // namespace

void HighScores::loadScores()
{
    TRACE("HighScores::loadScores");
    for (HighScoreEntry& entry : scores)
    {
        std::memset(&entry, 0, sizeof(entry));
        std::strcpy(entry.name, "NO NAME");
        entry.score = 0;
    }

    MemoryFile file;
    file.open(scorePath);
    uint32_t magic = 0;
    HighScoreEntry rows[count];
    if (file.size() < sizeof(magic) + sizeof(rows))
        return;
    file.read(&magic, sizeof(magic));
    if (magic != magicNumber)
        return;
    file.read(rows, sizeof(rows));
    for (unsigned int i = 0; i < count; ++i)
    {
        scores[i] = rows[i];
        // A damaged file must not leave a name without its terminator.
        scores[i].name[sizeof(scores[i].name) - 1] = '\0';
    }
}

void HighScores::saveScores()
{
    TRACE("HighScores::saveScores");
    platform::createDirectory(scoreFolder);
    std::FILE* file = platform::openFile(scorePath, "wb");
    if (!file)
        return;
    uint32_t magic = magicNumber;
    std::fwrite(&magic, sizeof(magic), 1, file);
    std::fwrite(scores, sizeof(HighScoreEntry), count, file);
    std::fclose(file);
}
