#pragma once
// The lean test's table (tests/data/ThoughtlessPlayers.txt): for each
// shipped level, the players of each family who came closest to winning in
// the level's last full sweep, one a line,
//     trial4_still  swing:40,16,left+keys   # how close it came
// '#' starts a comment. A line "# trial4_still: ..." is the level's own note
// and goes with its lines when the sweep writes them anew.

#include <string>
#include <vector>

namespace headless
{

struct LeanPlay
{
    std::string level;
    std::string player; // as ThoughtlessPlayer::parse reads it
    int line = 0;
};

struct LeanTable
{
    std::vector<LeanPlay> plays;
    std::vector<std::string> faults; // lines that name no level and player, or no file
};

LeanTable readLeanTable(const std::string& file);

// A play's line, and the level's note.
std::string leanLine(const std::string& level, const std::string& player, const std::string& comment);
std::string leanNote(const std::string& level, const std::string& note);

// The file with the level's lines and note replaced by `lines`, where the
// first of them stood (at the end for a level new to it); false when it
// could not be written.
bool replaceLeanLines(const std::string& file, const std::string& level, const std::vector<std::string>& lines);

} // namespace headless
