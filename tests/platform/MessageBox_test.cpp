#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/MessageBox.h"

namespace
{

TEST(MessageBox, AlwaysWritesToStderrAndNeverBlocksWithoutDialogs)
{
    platform::setDialogsEnabled(false);
    EXPECT_FALSE(platform::dialogsEnabled());

    testing::internal::CaptureStderr();
    platform::showMessageBox("\nUnable to create window.", "Error");
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, out.find("Unable to create window."));
    EXPECT_NE(std::string::npos, out.find("Error"));

    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::showQuestionBox("Really quit?", "Question"));
    out = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, out.find("Really quit?"));
    platform::setDialogsEnabled(true);
}

TEST(MessageBox, EnvironmentSwitchTurnsDialogsOff)
{
    platform::setDialogsEnabled(true);
    setenv("PLATFORM_NO_DIALOGS", "1", 1);
    EXPECT_FALSE(platform::dialogsEnabled());
    setenv("PLATFORM_NO_DIALOGS", "0", 1);
    EXPECT_TRUE(platform::dialogsEnabled());
    unsetenv("PLATFORM_NO_DIALOGS");
    EXPECT_TRUE(platform::dialogsEnabled());

    // Without any display the boxes answer at once.
    const char* display = std::getenv("DISPLAY");
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    testing::internal::CaptureStderr();
    platform::showMessageBox("no display", "Caption");
    EXPECT_FALSE(platform::showQuestionBox("no display?", "Caption"));
    testing::internal::GetCapturedStderr();
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
}

} // namespace
