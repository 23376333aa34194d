// Fuzz target for the high-score file: any bytes as "sav\scores.sav", read
// through the table's own load, then a score entered and the table written
// back, as a finished level does.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>

#include "menus/HighScoreEntry.h"
#include "menus/HighScores.h"
#include "platform/PlatformFile.h"
#include "tests/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    mkdir("sav", 0755);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzfiles::writeInput("sav/scores.sav", data, size);
    platform::clearPathCache();
    HighScores::loadScores();
    unsigned total = 0;
    for (unsigned i = 0; i < HighScores::count; ++i)
        total += static_cast<unsigned>(std::strlen(HighScores::scores[i].name));
    HighScoreEntry entry;
    std::memset(&entry, 0, sizeof entry);
    std::strcpy(entry.name, "Fuzz");
    entry.score = total * 977u;
    if (HighScores::scoreQualifies(entry.score))
        HighScores::addHighScore(entry);
    HighScores::saveScores();
    return 0;
}
