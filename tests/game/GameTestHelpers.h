#pragma once
// Helpers shared by the game's tests: a temporary working folder holding
// the configuration files a test needs, and a controllable millisecond clock.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PlatformClock.h"
#include "platform/PlatformFile.h"

namespace gametest
{

// Makes a fresh folder under /tmp and makes it the working directory for the
// lifetime of the object; the previous working directory comes back after.
class TemporaryWorkingFolder
{
public:
    TemporaryWorkingFolder()
    {
        char buffer[4096];
        if (getcwd(buffer, sizeof(buffer)))
            previous = buffer;
        char pattern[] = "/tmp/quenmere-game-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        folder = made ? made : "/tmp";
        EXPECT_EQ(chdir(folder.c_str()), 0);
        mkdir("cfg", 0755);
        platform::clearPathCache();
    }
    ~TemporaryWorkingFolder()
    {
        if (!previous.empty())
        {
            EXPECT_EQ(chdir(previous.c_str()), 0);
        }
        std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        platform::clearPathCache();
    }
    // Writes a file relative to the folder ("cfg/camera.cfg").
    void write(const std::string& relativePath, const std::string& text) const
    {
        std::ofstream out(folder + "/" + relativePath, std::ios::binary);
        out << text;
        platform::clearPathCache();
    }
    std::string folder;

private:
    std::string previous;
};

// A clock that moves only when told to.
struct ManualClock
{
    static uint32_t& now()
    {
        static uint32_t value = 1000;
        return value;
    }
    static uint32_t read() { return now(); }
    ManualClock() { platform::setClockSource(&ManualClock::read); }
    ~ManualClock() { platform::setClockSource(nullptr); }
    void advance(uint32_t milliseconds) { now() += milliseconds; }
};

} // namespace gametest
