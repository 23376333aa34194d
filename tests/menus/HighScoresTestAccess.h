#pragma once
// The high-score table's state that in the game only the table itself
// changes: tests set up rows, look at why a save failed and whether a refused
// file is still in place, and let the next failed save show its message box.

#include <string>

#include "menus/HighScores.h"

struct HighScoresTestAccess
{
    static HighScoreEntry (&scores())[HighScores::count] { return HighScores::scores; }
    static const std::string& saveFailure() { return HighScores::saveFailure; }
    static bool& saveFailureShown() { return HighScores::saveFailureShown; }
    static bool refusedFileInPlace() { return HighScores::refusedFileInPlace; }
};
