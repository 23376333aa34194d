/*
 * Reads and rewrites the plain-text table of level and player pairs. Reading keeps the pairs whose
 * player parses and reports every other non-blank line as a fault with its line number. Rewriting
 * swaps one level's lines and note for new ones in the same place.
 */
#include "tools/headless/LeanTable.h"

#include "tools/headless/ThoughtlessPlayer.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace headless
{

namespace
{

std::vector<std::string> linesOf(const std::string& file)
{
    // An unreadable file yields no lines rather than an error; readLeanTable reports that case
    // itself.
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string noteStart(const std::string& level) { return "# " + level + ":"; }

} // namespace

LeanTable readLeanTable(const std::string& file)
{
    LeanTable table;
    if (!std::ifstream(file))
        table.faults.push_back("cannot read " + file);
    int number = 0;
    for (const std::string& line : linesOf(file))
    {
        // Counted for every line, blank or comment, so the numbers match the file.
        ++number;
        std::istringstream words(line.substr(0, line.find('#')));
        LeanPlay play{"", "", number};
        std::string more;
        if (!(words >> play.level))
            continue;
        ThoughtlessPlayer player = ThoughtlessPlayer::constant(0.0f);
        // Exactly two words are required and the second must parse as a player; a third word is a
        // fault too.
        if (!(words >> play.player) || (words >> more) || !ThoughtlessPlayer::parse(play.player, player))
            table.faults.push_back("line " + std::to_string(number) + " names no level and player: " + line);
        else
            table.plays.push_back(play);
    }
    return table;
}

std::string leanLine(const std::string& level, const std::string& player, const std::string& comment)
{
    char text[256];
    // Pads level and player to fixed widths so the columns line up; snprintf truncates anything
    // past 255 characters.
    std::snprintf(text, sizeof text, "%-18s %-26s # %s", level.c_str(), player.c_str(), comment.c_str());
    return text;
}

std::string leanNote(const std::string& level, const std::string& note) { return noteStart(level) + " " + note; }

bool replaceLeanLines(const std::string& file, const std::string& level, const std::vector<std::string>& lines)
{
    std::vector<std::string> table = linesOf(file);
    auto ofLevel = [&level](const std::string& line) {
        std::istringstream words(line);
        std::string first;
        return (words >> first && first == level) || line.rfind(noteStart(level), 0) == 0;
    };
    // This is the first matching line, or the table's size when none match. Every removed line
    // lies at or after it, so the index still marks that spot after erasing, and min sends a new
    // level to the end.
    const std::size_t at = std::size_t(std::find_if(table.begin(), table.end(), ofLevel) - table.begin());
    table.erase(std::remove_if(table.begin(), table.end(), ofLevel), table.end());
    table.insert(table.begin() + long(std::min(at, table.size())), lines.begin(), lines.end());
    std::ofstream out(file, std::ios::trunc);
    for (const std::string& line : table)
        out << line << '\n';
    return bool(out);
}

} // namespace headless
