// Fuzz target for the high-score file: any bytes as "sav\scores.sav", read
// through the table's own load, then a score entered and the table written
// back, as a finished level does. The folder starts empty for every input,
// so each meets the load as a first start would, not the files that earlier
// inputs left (kept-aside tables).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "menus/HighScoreEntry.h"
#include "menus/HighScores.h"
#include "platform/MessageBox.h"
#include "platform/PlatformFile.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/menus/HighScoresTestAccess.h"

namespace
{

void emptyScoreFolder()
{
    if (DIR* folder = opendir("sav"))
    {
        while (const dirent* entry = readdir(folder))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                unlink((std::string("sav/") + entry->d_name).c_str());
        closedir(folder);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::setDialogsEnabled(false);
    mkdir("sav", 0755);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    emptyScoreFolder();
    fuzzfiles::writeInput("sav/scores.sav", data, size);
    platform::clearPathCache();
    HighScores::loadScores();
    HighScores::refusedFileNotice.clear();
    unsigned total = 0;
    for (unsigned i = 0; i < HighScores::count; ++i)
        total += static_cast<unsigned>(std::strlen(HighScoresTestAccess::scores()[i].name));
    HighScoreEntry entry;
    std::memset(&entry, 0, sizeof entry);
    std::strcpy(entry.name, "Fuzz");
    entry.score = total * 977u;
    if (HighScores::scoreQualifies(entry.score))
        HighScores::addHighScore(entry);
    HighScores::saveScores();
    return 0;
}
