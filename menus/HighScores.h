#pragma once
// The table of the ten best scores and its file "sav\scores.sav".
// The name entry and the score list screen come with the menus.

#include "menus/HighScoreEntry.h"

class HighScores
{
public:
    // Default table (ten "NO NAME" rows of 0), replaced by the file's rows
    // when the file is whole and starts with the magic number.
    static void loadScores();
    // Writes the magic number and the ten rows; a file that cannot be
    // opened is skipped silently.
    static void saveScores();

    static const unsigned int count = 10;
    static const uint32_t magicNumber = 0x1231230F;
    static HighScoreEntry scores[count];
};
