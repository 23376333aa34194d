#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "menus/HighScores.h"
#include "platform/PlatformFile.h"

namespace
{

class HighScoresTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char cwd[4096];
        previous = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
        char pattern[] = "/tmp/quenmere-scores-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
        ASSERT_EQ(chdir(folder.c_str()), 0);
        platform::clearPathCache();
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(previous.c_str()), 0);
        EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
        platform::clearPathCache();
    }
    void writeScoreFile(const std::string& bytes)
    {
        mkdir("sav", 0755);
        std::ofstream(folder + "/sav/scores.sav", std::ios::binary) << bytes;
        platform::clearPathCache();
    }
    std::string readScoreFile()
    {
        std::ifstream in(folder + "/sav/scores.sav", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::string fileWithNames(const char* firstName, uint32_t firstScore, uint32_t magic = 0x1231230F)
    {
        std::string bytes(reinterpret_cast<const char*>(&magic), 4);
        for (int i = 0; i < 10; ++i)
        {
            HighScoreEntry entry;
            std::memset(&entry, 0, sizeof(entry));
            std::snprintf(entry.name, sizeof(entry.name), "%s", i == 0 ? firstName : "OTHER");
            entry.score = i == 0 ? firstScore : uint32_t(1000 - i);
            bytes.append(reinterpret_cast<const char*>(&entry), sizeof(entry));
        }
        return bytes;
    }
    std::string folder;
    std::string previous;
};

void expectDefaultTable()
{
    for (const HighScoreEntry& entry : HighScores::scores)
    {
        EXPECT_STREQ(entry.name, "NO NAME");
        EXPECT_EQ(entry.score, 0u);
    }
}

TEST_F(HighScoresTest, MissingShortOrForeignFilesGiveTheDefaultTable)
{
    HighScores::loadScores();
    expectDefaultTable();

    std::string whole = fileWithNames("ALICE", 123456);
    writeScoreFile(whole.substr(0, whole.size() - 1));
    HighScores::loadScores();
    expectDefaultTable();

    writeScoreFile(fileWithNames("ALICE", 123456, 0x12345678));
    HighScores::loadScores();
    expectDefaultTable();
}

TEST_F(HighScoresTest, SavedTableLoadsBackRowForRow)
{
    writeScoreFile(fileWithNames("ALICE", 123456));
    HighScores::loadScores();
    EXPECT_STREQ(HighScores::scores[0].name, "ALICE");
    EXPECT_EQ(HighScores::scores[0].score, 123456u);
    EXPECT_EQ(HighScores::scores[9].score, 991u);

    std::strcpy(HighScores::scores[3].name, "BOB");
    HighScores::scores[3].score = 77;
    HighScores::saveScores();
    std::string saved = readScoreFile();
    ASSERT_EQ(saved.size(), 4u + 10u * 28u);
    uint32_t magic = 0;
    std::memcpy(&magic, saved.data(), 4);
    EXPECT_EQ(magic, 0x1231230Fu);

    HighScores::scores[3].score = 0;
    HighScores::loadScores();
    EXPECT_STREQ(HighScores::scores[3].name, "BOB");
    EXPECT_EQ(HighScores::scores[3].score, 77u);
}

TEST_F(HighScoresTest, SavingCreatesTheFolderAndUnterminatedNamesAreCut)
{
    HighScores::loadScores();
    HighScores::saveScores();
    EXPECT_EQ(readScoreFile().size(), 284u);

    std::string bytes = fileWithNames("X", 5);
    std::memset(&bytes[4], 'A', 21); // a first name without its terminator
    writeScoreFile(bytes);
    HighScores::loadScores();
    EXPECT_EQ(std::strlen(HighScores::scores[0].name), 20u);
}

} // namespace
