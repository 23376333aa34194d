/*
 * Tests the platform file layer, which maps game paths written with backslashes and any letter
 * case onto real files. It covers resolvePath and the open, size, type, create and remove helpers
 * built on it, plus searchDirectory with its wildcard matching. It also checks a listing cache
 * that must stay correct when folders change and when several threads resolve at once. Each
 * fixture test runs in a new temporary folder made the working directory, and TearDown returns to
 * the previous directory before deleting that folder.
 */
#include "platform/PlatformFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace
{
// Runs each test inside a fresh folder that becomes the working directory,
// since game paths are relative to it.
class PlatformFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable array
        // rather than a string literal.
        char pattern[] = "/tmp/quenmere_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        // Saved so TearDown can leave the temporary folder before it is removed.
        previous = cwd;
        ASSERT_EQ(chdir(root.c_str()), 0);
    }

    void TearDown() override
    {
        ASSERT_EQ(chdir(previous.c_str()), 0);
        // The folder and everything in it are removed by a shell rm, with the path quoted for the
        // shell.
        const std::string command = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    static void makeFile(const std::string& path, const std::string& contents)
    {
        // Binary mode writes the contents byte for byte, with no newline translation.
        std::ofstream out(path, std::ios::binary);
        out << contents;
    }

    static std::string readAll(std::FILE* file)
    {
        std::string text;
        char buffer[256];
        size_t n = 0;
        // Reads in 256-byte pieces until fread returns 0 at end of file or on error.
        while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            text.append(buffer, n);
        return text;
    }

    // Joins entry names with a comma after each and a slash after folders, e.g. "a.tga,sub/,". A
    // whole listing, order included, then compares as one string.
    static std::string names(const std::vector<platform::DirectoryEntry>& entries)
    {
        std::string joined;
        for (const auto& entry : entries)
            joined += entry.name + (entry.isDirectory ? "/" : "") + ",";
        return joined;
    }

    std::string root;
    std::string previous;
};

TEST_F(PlatformFileTest, ResolvesBackslashesAndAnyLetterCase)
{
    ASSERT_EQ(mkdir("cfg", 0777), 0);
    makeFile("cfg/camera.cfg", "x = 1");
    ASSERT_EQ(mkdir("gfx", 0777), 0);
    ASSERT_EQ(mkdir("gfx/Menu", 0777), 0);
    makeFile("gfx/Menu/Button_01.tga", "b");

    // Each component takes the spelling found on disk and separators become single forward
    // slashes, with doubled backslashes collapsing to one. A leading "./" or an absolute root is
    // kept as written, and an empty path stays empty.
    EXPECT_EQ(platform::resolvePath("CFG\\Camera.CFG"), "cfg/camera.cfg");
    EXPECT_EQ(platform::resolvePath("cfg\\\\camera.cfg"), "cfg/camera.cfg");
    EXPECT_EQ(platform::resolvePath("GFX\\MENU\\BUTTON_01.TGA"), "gfx/Menu/Button_01.tga");
    EXPECT_EQ(platform::resolvePath("./Gfx/menu/button_01.TGA"), "./gfx/Menu/Button_01.tga");
    EXPECT_EQ(platform::resolvePath(root + "\\CFG\\CAMERA.CFG"), root + "/cfg/camera.cfg");
    EXPECT_EQ(platform::resolvePath(""), "");
}

TEST_F(PlatformFileTest, KeepsMissingComponentsAsWrittenSoNewFilesCanBeNamed)
{
    ASSERT_EQ(mkdir("Sav", 0777), 0);
    // Only components that exist get their spelling corrected; missing ones keep the caller's
    // spelling, so "SAV\\scores.sav" becomes "Sav/scores.sav".
    EXPECT_EQ(platform::resolvePath("SAV\\scores.sav"), "Sav/scores.sav");
    EXPECT_EQ(platform::resolvePath("missing\\Sub\\File.txt"), "missing/Sub/File.txt");
}

TEST_F(PlatformFileTest, ExactSpellingWinsOverOtherCases)
{
    // Two files whose names differ only in letter case.
    makeFile("Data.txt", "upper");
    makeFile("data.txt", "lower");
    EXPECT_EQ(platform::resolvePath("data.txt"), "data.txt");
    EXPECT_EQ(platform::resolvePath("Data.txt"), "Data.txt");
    // No exact match: the first in sorted order ("Data.txt" < "data.txt").
    EXPECT_EQ(platform::resolvePath("DATA.TXT"), "Data.txt");
}

TEST_F(PlatformFileTest, SeesFilesCreatedAfterTheFolderWasListed)
{
    ASSERT_EQ(mkdir("maps", 0777), 0);
    makeFile("maps/one.brel", "1");
    // This first resolve lists "maps", and that listing is what later lookups must not trust
    // blindly.
    EXPECT_EQ(platform::resolvePath("MAPS\\ONE.BREL"), "maps/one.brel");
    // Put the folder's time back to what the cached listing saw: a file made
    // within the same timestamp tick must still be found.
    struct stat before{};
    // The folder's modification time is recorded before Two.brel is added.
    ASSERT_EQ(stat("maps", &before), 0);
    makeFile("maps/Two.brel", "2");
    // UTIME_OMIT leaves the access time alone, while the second entry sets the modification time
    // back to the saved one. The folder then looks unchanged by its timestamp alone.
    struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, "maps", times, 0), 0);
    EXPECT_EQ(platform::resolvePath("MAPS\\TWO.BREL"), "maps/Two.brel");
    // A rename within the same tick: the cached spelling is gone.
    ASSERT_EQ(rename("maps/one.brel", "maps/ONE.brel"), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, "maps", times, 0), 0);
    EXPECT_EQ(platform::resolvePath("maps\\one.BREL"), "maps/ONE.brel");
}

TEST_F(PlatformFileTest, OpensRegularFilesForReadingAndWriting)
{
    ASSERT_EQ(mkdir("Sav", 0777), 0);
    // The folder resolves to "Sav"; the missing file keeps the name as written and is created for
    // writing.
    std::FILE* out = platform::openFile("SAV\\Scores.sav", "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("abc", out);
    std::fclose(out);
    // isRegularFile resolves letter case too, so "sav/scores.sav" finds "Sav/Scores.sav".
    EXPECT_TRUE(platform::isRegularFile("sav/scores.sav"));

    std::FILE* in = platform::openFile("sav\\SCORES.SAV", "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(readAll(in), "abc");
    std::fclose(in);
    // fileSize counts bytes: 3 for "abc".
    EXPECT_EQ(platform::fileSize("SAV\\SCORES.SAV"), 3);
}

TEST_F(PlatformFileTest, RefusesFoldersDevicesAndMissingFiles)
{
    ASSERT_EQ(mkdir("cfg", 0777), 0);
    errno = 0;
    // A folder is refused for reading with errno set to EISDIR, and it is refused for writing as
    // well.
    EXPECT_EQ(platform::openFile("CFG", "rb"), nullptr);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(platform::openFile("cfg", "wb"), nullptr);
    // Character devices such as /dev/null and /dev/zero are refused, and fileSize reports -1 for
    // anything that is not a regular file.
    EXPECT_EQ(platform::openFile("/dev/null", "rb"), nullptr);
    EXPECT_EQ(platform::openFile("nothing.cfg", "rb"), nullptr);
    EXPECT_EQ(platform::openFile("", "rb"), nullptr);
    EXPECT_EQ(platform::fileSize("cfg"), -1);
    EXPECT_EQ(platform::fileSize("/dev/zero"), -1);
    EXPECT_FALSE(platform::isRegularFile("cfg"));
    EXPECT_TRUE(platform::isDirectory("CFG"));
    ASSERT_EQ(mkfifo("pipe", 0666), 0);
    // A FIFO would block an open for reading: it must be refused at once.
    EXPECT_EQ(platform::openFile("PIPE", "rb"), nullptr);
}

TEST_F(PlatformFileTest, CreatesFoldersAndAcceptsExistingOnes)
{
    // createDirectory succeeds when the folder already exists, under any letter case or with a
    // trailing backslash. It fails when the name is taken by a file, when the parent is missing,
    // or when the name is empty.
    EXPECT_TRUE(platform::createDirectory("sav"));
    EXPECT_TRUE(platform::isDirectory("sav"));
    EXPECT_TRUE(platform::createDirectory("SAV"));  // resolves to the existing one
    EXPECT_TRUE(platform::createDirectory("sav\\"));
    makeFile("taken", "x");
    EXPECT_FALSE(platform::createDirectory("taken"));
    EXPECT_FALSE(platform::createDirectory("no\\parent"));
    EXPECT_FALSE(platform::createDirectory(""));
}

TEST_F(PlatformFileTest, RemovesOnlyFiles)
{
    makeFile("Log.txt", "x");
    ASSERT_EQ(mkdir("folder", 0777), 0);
    // removeFile resolves letter case; it fails once the file is gone and always fails for a
    // folder.
    EXPECT_TRUE(platform::removeFile("LOG.TXT"));
    EXPECT_FALSE(platform::isRegularFile("log.txt"));
    EXPECT_FALSE(platform::removeFile("log.txt"));
    EXPECT_FALSE(platform::removeFile("folder"));
}

TEST_F(PlatformFileTest, SearchListsMatchesSortedByUpperCasedName)
{
    ASSERT_EQ(mkdir("Gfx", 0777), 0);
    // Six files in mixed case are created, and a folder whose name also fits the pattern follows.
    for (const char* name : {"water_FRAME02.tga", "Water_frame10.TGA", "WATER_FRAME01.tga", "water_frame03.png",
                             "water.tga", "other_frame01.tga"})
        makeFile(std::string("Gfx/") + name, "x");
    ASSERT_EQ(mkdir("Gfx/water_frame99.tga", 0777), 0);

    // Matches sort by upper-cased name: WATER_FRAME01 < WATER_FRAME02 < WATER_FRAME10 <
    // WATER_FRAME99. Matching ignores case, and folders are listed too. "water.tga",
    // "other_frame01.tga" and the .png file do not match.
    EXPECT_EQ(names(platform::searchDirectory("GFX\\WATER_FRAME*.TGA")),
              "WATER_FRAME01.tga,water_FRAME02.tga,Water_frame10.TGA,water_frame99.tga/,");
    // "?" stands for exactly one character, so frame10 and frame99 drop out, while ".*" accepts
    // the .png as well.
    EXPECT_EQ(names(platform::searchDirectory("gfx/water_frame0?.*")),
              "WATER_FRAME01.tga,water_FRAME02.tga,water_frame03.png,");
    EXPECT_EQ(names(platform::searchDirectory("gfx\\nothing*")), "");
    // A missing folder gives an empty list rather than an error.
    EXPECT_EQ(names(platform::searchDirectory("missing\\*")), "");
}

TEST_F(PlatformFileTest, SearchWithoutFolderUsesTheWorkingDirectoryAndSkipsDots)
{
    makeFile("b.brel", "x");
    makeFile("A.brel", "x");
    makeFile("c.txt", "x");
    // With no folder part the working directory is searched and "." and ".." are not listed.
    // Sorting upper-cased puts "A.BREL" before "B.BREL".
    EXPECT_EQ(names(platform::searchDirectory("*.BREL")), "A.brel,b.brel,");
    EXPECT_EQ(names(platform::searchDirectory("*")), "A.brel,b.brel,c.txt,");
}

TEST_F(PlatformFileTest, ResolvesFromSeveralThreadsWhileTheFolderChanges)
{
    // The loading screen's thread loads textures while the main thread loads
    // a level: both resolve names through the same listing cache.
    ASSERT_EQ(mkdir("Gfx", 0777), 0);
    makeFile("Gfx/Water.tga", "x");
    std::atomic<bool> stop(false);
    // Counts every resolve that returned anything other than the real spelling.
    std::atomic<int> wrong(0);
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
    {
        // Three readers keep resolving one path while the main thread adds 200 files to the same
        // folder, changing its listing throughout.
        readers.emplace_back([&] {
            while (!stop)
            {
                if (platform::resolvePath("GFX\\WATER.TGA") != "Gfx/Water.tga")
                    ++wrong;
            }
        });
    }
    for (int i = 0; i < 200; ++i)
        makeFile("Gfx/New" + std::to_string(i) + ".tga", "x");
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    // After the readers stop, the new files are found too: 200 new files plus Water.tga give 201
    // matches.
    EXPECT_EQ(platform::resolvePath("gfx\\new199.TGA"), "Gfx/New199.tga");
    EXPECT_EQ(platform::searchDirectory("gfx\\*.tga").size(), 201u);
}

TEST(PlatformWildcard, MatchesWholeNamesIgnoringCase)
{
    struct Case
    {
        const char* pattern;
        const char* name;
        bool match;
    };
    // The whole name must match, with letters compared ignoring case. "*" matches any run of
    // characters, including an empty one, and "?" matches exactly one. "*.tga" fails on
    // "x.tga.bak" because the pattern must reach the end of the name, and "a*b*c" must look past
    // the first "b" to match "aXbYbZc".
    const Case cases[] = {
        {"*", "", true},           {"*", "anything", true},      {"", "", true},
        {"", "a", false},          {"a*", "ABC", true},          {"*c", "abC", true},
        {"a?c", "abc", true},      {"a?c", "ac", false},         {"*.tga", "x.tga.bak", false},
        {"*_frame*.tga", "w_FRAME01.TGA", true},                 {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false}, {"**", "x", true},           {"?", "", false},
        {"abc", "abcd", false},    {"ABC", "abc", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::matchWildcard(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}
}
