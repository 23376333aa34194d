/*
 * Checks the message box with dialogs turned off and the line wrapping it uses, with no display
 * needed. Dialogs are switched off by setDialogsEnabled(false) or by PLATFORM_NO_DIALOGS, and both
 * boxes then write their text to stderr and return at once. Each test that changes the switch or
 * the environment sets it back, so later tests see dialogs enabled.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

namespace
{

TEST(MessageBox, AlwaysWritesToStderrAndNeverBlocksWithoutDialogs)
{
    // Set back to true at the end of the test so that the following tests start with dialogs on.
    platform::setDialogsEnabled(false);
    EXPECT_FALSE(platform::dialogsEnabled());

    testing::internal::CaptureStderr();
    platform::showMessageBox("\nUnable to create window.", "Error");
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, out.find("Unable to create window."));
    EXPECT_NE(std::string::npos, out.find("Error"));

    testing::internal::CaptureStderr();
    // With dialogs off the question box does not wait and answers no.
    EXPECT_FALSE(platform::showQuestionBox("Really quit?", "Question"));
    out = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, out.find("Really quit?"));
    platform::setDialogsEnabled(true);
}

TEST(MessageBox, EnvironmentSwitchTurnsDialogsOff)
{
    platform::setDialogsEnabled(true);
    // The variable wins over setDialogsEnabled(true) only when it is "1"; "0" or unset leaves the
    // earlier setting in force.
    setenv("PLATFORM_NO_DIALOGS", "1", 1);
    EXPECT_FALSE(platform::dialogsEnabled());
    setenv("PLATFORM_NO_DIALOGS", "0", 1);
    EXPECT_TRUE(platform::dialogsEnabled());
    unsetenv("PLATFORM_NO_DIALOGS");
    EXPECT_TRUE(platform::dialogsEnabled());

    // Without any display the boxes answer at once.
    const char* display = std::getenv("DISPLAY");
    std::string saved = display ? display : "";
    // Without DISPLAY both boxes must return at once even with dialogs on; stderr is captured only
    // to keep the run quiet, and DISPLAY is restored only if it was set.
    unsetenv("DISPLAY");
    testing::internal::CaptureStderr();
    platform::showMessageBox("no display", "Caption");
    EXPECT_FALSE(platform::showQuestionBox("no display?", "Caption"));
    testing::internal::GetCapturedStderr();
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
}

TEST(MessageBox, LongLinesWrapAtBlanksAndNothingIsCut)
{
    struct Case
    {
        const char* name;
        std::string text;
        size_t columns;
        std::vector<std::string> lines;
    };
    // 17 letters and 20 blanks at width 20 must give one line, not a second line of blanks.
    const std::string padded = "We are very sorry" + std::string(20, ' ');
    const Case cases[] = {
        {"short lines stay", "\nfirst line\n\nthird", 20, {"first line", "", "third"}},
        {"a long line breaks at its last blank within the width", "one two three four five", 10,
         {"one two", "three four", "five"}},
        {"a blank right at the width ends the line there", "abcde fghij", 5, {"abcde", "fghij"}},
        {"padding blanks at the end are dropped, not wrapped", padded, 20, {"We are very sorry"}},
        {"a word longer than a line is cut at the width", "x " + std::string(25, '*') + " y", 10,
         {"x", std::string(10, '*'), std::string(10, '*'), "***** y"}},
        {"runs of blanks between lines go, tabs are blanks", "alpha    beta\tgamma", 6, {"alpha", "beta", "gamma"}},
        {"the scores box's message", "The high scores could not be saved to sav/scores.sav (creating "
                                     "sav/scores.sav.4242.tmp: Permission denied).", 50,
         {"The high scores could not be saved to", "sav/scores.sav (creating sav/scores.sav.4242.tmp:",
          "Permission denied)."}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = platform::wrapMessageLines(c.text, c.columns);
        EXPECT_EQ(lines, c.lines);
        // Every letter of the text is somewhere in the lines.
        size_t letters = 0, shown = 0;
        // Tabs and newlines count as blanks here, so a line holding a tab, or a letter lost or
        // doubled in wrapping, makes the counts differ.
        for (char ch : c.text)
            letters += (ch != ' ' && ch != '\n' && ch != '\t') ? 1 : 0;
        for (const std::string& line : lines)
        {
            EXPECT_LE(line.size(), c.columns) << line;
            for (char ch : line)
                shown += ch != ' ' ? 1 : 0;
        }
        EXPECT_EQ(shown, letters);
    }
}

} // namespace
