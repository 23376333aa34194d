// The text side of the console: the output ring, titles, the log file, the
// input line keys and history, and where the visible output starts.

#include "engine/GLConsole.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <atomic>

namespace
{
std::string readFile(const std::string& path)
{
    // Read in binary so the file's bytes are compared exactly.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class GLConsoleText : public ::testing::Test
{
protected:
    // Closes any log left open by a failed test before resetting the file name, history and view
    // size. columns 80 and rows 16 are fixed because every draw-start expectation depends on them.
    void SetUp() override
    {
        GLConsole::disableLogging();
        GLConsole::logFileName = "ConsoleLog.txt";
        GLConsole::commands.clear();
        GLConsole::completionPrefix.clear();
        for (std::string& entry : GLConsole::history)
            entry.clear();
        GLConsole::historyIndex = -1;
        GLConsole::clear();
        GLConsole::columns = 80;
        GLConsole::rows = 16;
    }
    void TearDown() override
    {
        GLConsole::disableLogging();
        GLConsole::logFileName = "ConsoleLog.txt";
        GLConsole::commands.clear();
        GLConsole::clear();
    }

    void setLine(const char* text, int cursor)
    {
        // Zeroing the whole buffer first lets tests check every byte after the terminator; the
        // cursor may be set anywhere, not only at the end.
        std::memset(GLConsole::inputLine, 0, sizeof GLConsole::inputLine);
        std::strcpy(GLConsole::inputLine, text);
        GLConsole::cursorPosition = cursor;
    }

    // Puts the cursor at the end and presses Return (13), the same path a user takes.
    void enter(const char* text)
    {
        setLine(text, static_cast<int>(std::strlen(text)));
        GLConsole::keyPressed(13);
    }

    std::string tempPath(const char* name)
    {
        // The process id in the name keeps concurrent test runs from sharing a log file.
        return ::testing::TempDir() + "quenmere_console_" + std::to_string(getpid()) + "_" + name;
    }
};

TEST_F(GLConsoleText, PrintOverloadsFormatAsDocumented)
{
    GLConsole::print("a");
    GLConsole::print(42u);
    GLConsole::print(-7);
    GLConsole::print(1.5f);
    GLConsole::print(0.25);
    GLConsole::print(true);
    GLConsole::print(false);
    GLConsole::print(std::string("s"));
    GLConsole::print('c');
    GLConsole::print(static_cast<const char*>(nullptr));
    GLConsole::print(4294967295u);
    // Floats and doubles print with six decimals, bools as words, a null C string as nothing, and
    // the largest unsigned int in full.
    EXPECT_EQ(GLConsole::getOutputText(), "a42-71.5000000.250000truefalsesc4294967295");
}

TEST_F(GLConsoleText, TitleIsFramedByRules)
{
    // Each title is wrapped in "\n\n", 64 asterisks and "\n\n" on both sides, so consecutive
    // titles put two rules back to back.
    GLConsole::printTitle("Memory usage");
    GLConsole::printTitle(std::string("X"));
    const std::string rule = "\n\n" + std::string(64, '*') + "\n\n";
    EXPECT_EQ(GLConsole::getOutputText(), rule + "Memory usage" + rule + rule + "X" + rule);
}

TEST_F(GLConsoleText, ClearFillsTheRingWithLineFeedsAndEmptiesTheLine)
{
    GLConsole::print("old text");
    setLine("typed", 3);
    GLConsole::history[0] = "kept";
    GLConsole::historyIndex = 0;
    // clear fills the whole ring with line feeds and zeroes the line, but keeps the history and
    // its index. getOutputText still returns nothing afterwards.
    GLConsole::clear();
    for (unsigned i = 0; i < GLConsole::outputBufferSize; ++i)
        ASSERT_EQ(GLConsole::outputBuffer[i], '\n') << i;
    for (int i = 0; i < GLConsole::inputLineSize; ++i)
        ASSERT_EQ(GLConsole::inputLine[i], '\0') << i;
    EXPECT_EQ(GLConsole::outputPosition, 0u);
    EXPECT_EQ(GLConsole::cursorPosition, 0);
    EXPECT_EQ(GLConsole::history[0], "kept");
    EXPECT_EQ(GLConsole::historyIndex, 0);
    EXPECT_EQ(GLConsole::getOutputText(), "");

    // The next text shows on the bottom line: the visible start lies 15
    // line feeds (empty rows) before it.
    GLConsole::print("next");
    // "next" lands at index 0, so with 16 rows the walk back wraps into the line-feed filler at
    // the ring's end: 65535 - 15 = 65520.
    EXPECT_EQ(GLConsole::getOutputBufferDrawStart(), 65535u - 15u);
}

TEST_F(GLConsoleText, RingKeepsTheNewest65535Characters)
{
    std::string text;
    // The letters vary so that neighbouring positions differ, which makes an off-by-one offset
    // visible.
    for (int i = 0; i < 70000; ++i)
        text += static_cast<char>('a' + (i * 7 + i / 26) % 26);
    GLConsole::print(text);
    // 70000 - 65535 = 4465, so the oldest 4465 characters are overwritten and the write position
    // is 4465.
    EXPECT_EQ(GLConsole::outputPosition, 70000u % 65535u);
    EXPECT_EQ(GLConsole::getOutputText(), text.substr(70000 - 65535));
    // The ring itself: index 65534 is followed by 0.
    EXPECT_EQ(GLConsole::outputBuffer[65534], text[65534]);
    EXPECT_EQ(GLConsole::outputBuffer[0], text[65535]);
    EXPECT_EQ(GLConsole::outputBuffer[GLConsole::outputPosition - 1], text.back());
}

TEST_F(GLConsoleText, VisibleStartWalksBackRowsColumnsAndTabs)
{
    // 100 characters without a break show as 80 and 20.
    GLConsole::print(std::string(100, 'x'));
    // With two rows, the 100 characters fit as rows of 80 and 20, so drawing starts at 0.
    GLConsole::rows = 2;
    EXPECT_EQ(GLConsole::getOutputBufferDrawStart(), 0u);
    // One row: the walk counts the row full at its 80th character and starts
    // after it, so the newest 79 show.
    GLConsole::rows = 1;
    EXPECT_EQ(GLConsole::getOutputBufferDrawStart(), 21u);

    // Line feeds end rows.
    GLConsole::clear();
    // With two rows only "two\nthree" fits, so drawing starts at 4, just after the first line
    // feed.
    GLConsole::print("one\ntwo\nthree");
    GLConsole::rows = 2;
    EXPECT_EQ(GLConsole::getOutputBufferDrawStart(), 4u);

    // A tab near the right edge ends the row it is walked back into.
    GLConsole::clear();
    // The 78 characters would fit one row by count, yet drawing starts at 3, after the tab,
    // because the tab's width fills out the row it falls into.
    GLConsole::print("ab\t" + std::string(75, 'y'));
    GLConsole::rows = 1;
    EXPECT_EQ(GLConsole::getOutputBufferDrawStart(), 3u);

    // Walking back across the ring's end.
    GLConsole::clear();
    // The z's fill slots 0 to 65529 and the line feed takes 65530. "wrapped!" takes 65531 to 65534
    // and then 0 to 3, so the one-row start at 65531 lies across the wrap.
    GLConsole::print(std::string(65530, 'z'));
    GLConsole::print("\nwrapped!");
    GLConsole::rows = 1;
    EXPECT_EQ(GLConsole::getOutputBufferDrawStart(), 65531u);
}

TEST_F(GLConsoleText, ReturnEchoesStoresHistoryAndRuns)
{
    enter("first");
    // Return echoes "\n" plus the line before the command's own output, then stores the line and
    // resets the input line, cursor and history index.
    EXPECT_EQ(GLConsole::getOutputText(),
              "\nfirst\nUNKNOWN COMMAND. USE 'COMMANDS' FOR A LIST OF AVAILABLE COMMANDS.");
    EXPECT_EQ(GLConsole::history[0], "first");
    EXPECT_EQ(GLConsole::inputLine[0], '\0');
    EXPECT_EQ(GLConsole::cursorPosition, 0);
    EXPECT_EQ(GLConsole::historyIndex, -1);

    for (int i = 0; i < 20; ++i)
        enter(("line" + std::to_string(i)).c_str());
    // The newest entry is always at index 0: after line0 to line19, index 15 holds line4 and older
    // entries are dropped.
    EXPECT_EQ(GLConsole::history[0], "line19");
    EXPECT_EQ(GLConsole::history[15], "line4");
}

TEST_F(GLConsoleText, UpAndDownWalkTheHistory)
{
    enter("alpha");
    enter("beta");
    // With the index at -1, Down has nothing newer to show. Up moves to older entries and stops at
    // the oldest stored one; Down never goes past entry 0 back to an empty line.
    GLConsole::keyPressed(40); // Down with nothing shown: nothing
    EXPECT_STREQ(GLConsole::inputLine, "");
    GLConsole::keyPressed(38);
    EXPECT_STREQ(GLConsole::inputLine, "beta");
    EXPECT_EQ(GLConsole::cursorPosition, 4);
    GLConsole::keyPressed(38);
    EXPECT_STREQ(GLConsole::inputLine, "alpha");
    EXPECT_EQ(GLConsole::historyIndex, 1);
    GLConsole::keyPressed(38); // no older entry
    EXPECT_STREQ(GLConsole::inputLine, "alpha");
    EXPECT_EQ(GLConsole::historyIndex, 1);
    GLConsole::keyPressed(40);
    EXPECT_STREQ(GLConsole::inputLine, "beta");
    // A shorter recalled entry leaves nothing of the longer one behind.
    EXPECT_EQ(GLConsole::inputLine[4], '\0');
    GLConsole::keyPressed(40); // at entry 0: nothing
    EXPECT_STREQ(GLConsole::inputLine, "beta");
    EXPECT_EQ(GLConsole::historyIndex, 0);
}

TEST_F(GLConsoleText, AnEmptyEntryStopsTheWalkBack)
{
    // An empty line prints only its echo and runs nothing, yet it is stored, so Up finds an empty
    // entry and stays at -1.
    enter("");
    EXPECT_EQ(GLConsole::getOutputText(), "\n");
    GLConsole::keyPressed(38);
    EXPECT_STREQ(GLConsole::inputLine, "");
    EXPECT_EQ(GLConsole::historyIndex, -1);

    enter("x");
    enter("y");
    // History now holds "y", "x" and the empty entry; the empty entry stops the walk at "x", index
    // 1.
    GLConsole::keyPressed(38);
    GLConsole::keyPressed(38);
    GLConsole::keyPressed(38);
    EXPECT_STREQ(GLConsole::inputLine, "x");
    EXPECT_EQ(GLConsole::historyIndex, 1);
}

struct EditCase
{
    const char* line;
    int cursor;
    int key;
    const char* after;
    int cursorAfter;
};

TEST_F(GLConsoleText, EditingKeys)
{
    // Backspace and Delete at the ends of the line and moves past either end change nothing.
    // Escape empties the line and puts the cursor at 0.
    const EditCase cases[] = {
        {"abc", 2, 8, "ac", 1},    // Backspace
        {"abc", 0, 8, "abc", 0},   // Backspace at the start
        {"abc", 1, 46, "ac", 1},   // Delete
        {"abc", 3, 46, "abc", 3},  // Delete at the end
        {"abc", 1, 35, "abc", 3},  // End
        {"abc", 2, 36, "abc", 0},  // Home
        {"abc", 2, 37, "abc", 1},  // Left
        {"abc", 0, 37, "abc", 0},  // Left at 0
        {"abc", 1, 39, "abc", 2},  // Right
        {"abc", 3, 39, "abc", 3},  // Right at the end
        {"abc", 1, 27, "", 0},     // Escape
    };
    for (const EditCase& c : cases)
    {
        SCOPED_TRACE("key " + std::to_string(c.key) + " at " + std::to_string(c.cursor));
        setLine(c.line, c.cursor);
        GLConsole::keyPressed(c.key);
        EXPECT_STREQ(GLConsole::inputLine, c.after);
        EXPECT_EQ(GLConsole::cursorPosition, c.cursorAfter);
        // Every byte after the terminator stays zero.
        for (int i = static_cast<int>(std::strlen(GLConsole::inputLine)); i < GLConsole::inputLineSize; ++i)
            ASSERT_EQ(GLConsole::inputLine[i], '\0') << i;
    }
}

TEST_F(GLConsoleText, EditsTurnTheHistoryIndexOffAndMovesDoNot)
{
    enter("alpha");
    // Backspace, Tab, Delete and Escape count as edits and drop the history index back to -1; the
    // cursor moves in the next loop keep the shown entry.
    const int edits[] = {8, 9, 46, 27};
    for (int key : edits)
    {
        GLConsole::historyIndex = -1;
        GLConsole::keyPressed(38);
        ASSERT_EQ(GLConsole::historyIndex, 0);
        GLConsole::keyPressed(key);
        EXPECT_EQ(GLConsole::historyIndex, -1) << key;
    }
    const int moves[] = {35, 36, 37, 39};
    for (int key : moves)
    {
        GLConsole::historyIndex = -1;
        GLConsole::keyPressed(38);
        GLConsole::keyPressed(key);
        EXPECT_EQ(GLConsole::historyIndex, 0) << key;
    }
}

TEST_F(GLConsoleText, LogHoldsExactlyWhatWasPrintedWhileOpen)
{
    std::string path = tempPath("log.txt");
    // logFileName keeps this pointer; path lives until the end of the test, and TearDown replaces
    // the pointer.
    GLConsole::logFileName = path.c_str();
    GLConsole::print("before");
    GLConsole::enableLogging();
    ASSERT_TRUE(GLConsole::logging);
    // The second enable must not reopen or truncate the file or print another header.
    GLConsole::enableLogging(); // already logging: nothing happens
    GLConsole::print("one\n");
    GLConsole::print('c');
    enter("typed");
    GLConsole::disableLogging();
    GLConsole::print("after");
    EXPECT_FALSE(GLConsole::logging);
    EXPECT_EQ(GLConsole::logFile, nullptr);
    // The file holds only text printed while logging: the header, the prints and the Return echo
    // with its output. The stop message and anything outside that window appear only in the ring.
    EXPECT_EQ(readFile(path), "\nCommencing console log to " + path + "one\nc\ntyped"
                              "\nUNKNOWN COMMAND. USE 'COMMANDS' FOR A LIST OF AVAILABLE COMMANDS.");
    EXPECT_EQ(GLConsole::getOutputText(),
              "before\nCommencing console log to " + path + "one\nc\ntyped"
              "\nUNKNOWN COMMAND. USE 'COMMANDS' FOR A LIST OF AVAILABLE COMMANDS."
              "\nLogging stopped. All output saved to " + path + "after");

    // Off and on again starts a new file.
    GLConsole::enableLogging();
    // Enabling again truncates the file, so it holds only the new header.
    GLConsole::disableLogging();
    EXPECT_EQ(readFile(path), "\nCommencing console log to " + path);
    std::remove(path.c_str());
}

TEST_F(GLConsoleText, UnopenableLogIsReported)
{
    // Opening inside a directory that does not exist fails, so logging stays off and only the ring
    // reports it.
    std::string path = tempPath("no/such/folder/log.txt");
    GLConsole::logFileName = path.c_str();
    GLConsole::enableLogging();
    EXPECT_FALSE(GLConsole::logging);
    EXPECT_EQ(GLConsole::logFile, nullptr);
    EXPECT_EQ(GLConsole::getOutputText(), "\nUnable to write log to " + path);
}

TEST_F(GLConsoleText, LogOnAFullDeviceStopsWithAMessageAndTheConsoleGoesOn)
{
    // /dev/full accepts the open but fails every write; the test is skipped where the device is
    // missing.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    GLConsole::logFileName = "/dev/full";
    GLConsole::enableLogging();
    ASSERT_TRUE(GLConsole::logging);
    // The stream is buffered: the failure shows once the buffer must be written.
    std::string chunk(1000, 'q');
    int printed = 0;
    // Prints 1000-character chunks until the buffered stream must flush and fails. The 1000-chunk
    // cap keeps the loop finite if logging never stops.
    while (GLConsole::logging && printed < 1000)
    {
        GLConsole::print(chunk);
        ++printed;
    }
    EXPECT_FALSE(GLConsole::logging);
    EXPECT_EQ(GLConsole::logFile, nullptr);
    std::string out = GLConsole::getOutputText();
    const std::string message = "\nLogging to /dev/full stopped because of a write error.";
    size_t at = out.find(message);
    ASSERT_NE(at, std::string::npos);
    // The text whose write failed still reaches the ring, after the message.
    EXPECT_EQ(out.substr(at + message.size()), chunk);
    GLConsole::print("still running");
    // Once logging stops, printing to the ring goes on normally.
    EXPECT_EQ(GLConsole::getOutputText().substr(at + message.size() + chunk.size()), "still running");
}

TEST_F(GLConsoleText, PrintsFromTwoThreadsStayWhole)
{
    // The loading screen's thread prints while the main thread does; every
    // print must land in the ring in one piece.
    const std::string a = std::string(40, 'a') + "\n";
    // Both lines are 41 characters, so any interleaving inside a print would show up as a mixed
    // line.
    const std::string b = std::string(40, 'b') + "\n";
    const int count = 20000;
    // Each thread bumps the counter and spins until both have, so the printing loops overlap.
    std::atomic<int> ready(0);
    std::thread other([&] {
        ++ready;
        while (ready.load() < 2)
        {
        }
        for (int i = 0; i < count; ++i)
            GLConsole::print(b);
    });
    ++ready;
    while (ready.load() < 2)
    {
    }
    for (int i = 0; i < count; ++i)
        GLConsole::print(a.c_str());
    other.join();

    // The ring holds the newest 65535 characters; check its whole lines.
    std::string out = GLConsole::getOutputText();
    // 40000 prints of 41 characters far exceed the ring, so it must be completely full.
    ASSERT_EQ(out.size(), 65535u);
    // Starts after the first line feed, because the oldest line may have been cut by the ring.
    size_t at = out.find('\n') + 1;
    int lines = 0;
    // Steps through whole 41-character lines only; the partial line at the end is never read.
    for (; at + a.size() <= out.size(); at += a.size(), ++lines)
    {
        std::string line = out.substr(at, a.size());
        ASSERT_TRUE(line == a || line == b) << "torn line at " << at << ": " << line;
    }
    // 65535 / 41 is 1598 in integer division; one less allows for the partial lines at both ends.
    EXPECT_GE(lines, 65535 / 41 - 1);
}

} // namespace
