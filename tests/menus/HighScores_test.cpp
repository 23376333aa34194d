#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/GLConsole.h"
#include "menus/HighScores.h"
#include "tests/menus/HighScoresTestAccess.h"
#include "platform/MessageBox.h"
#include "platform/PlatformFile.h"

// Set by a test to end the process at the last moment before the saved table
// replaces the file, as a kill or a power cut would.
static bool killBeforeRename = false;

// Stands in for the C library's rename in this test program: the game's
// save calls it to put the table in place.
extern "C" int rename(const char* from, const char* to)
{
    if (killBeforeRename)
        raise(SIGKILL);
    return static_cast<int>(syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

// Set by a test to have another copy of the game save its table over the
// refused file right before this one keeps that file aside.
static std::string replaceBeforeLink;

// Stands in for the C library's link: keeping a refused file aside calls it.
extern "C" int link(const char* from, const char* to)
{
    if (!replaceBeforeLink.empty())
    {
        const std::string temporary = std::string(from) + ".other";
        std::ofstream(temporary, std::ios::binary) << replaceBeforeLink;
        syscall(SYS_renameat, AT_FDCWD, temporary.c_str(), AT_FDCWD, from);
        replaceBeforeLink.clear();
    }
    return static_cast<int>(syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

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
    // "sav/scores.sav" as a link to "elsewhere/table", which holds the bytes.
    void linkScoreFileElsewhere(const std::string& bytes)
    {
        ASSERT_EQ(mkdir("elsewhere", 0755), 0);
        std::ofstream(folder + "/elsewhere/table", std::ios::binary) << bytes;
        ASSERT_EQ(mkdir("sav", 0755), 0);
        ASSERT_EQ(symlink("../elsewhere/table", "sav/scores.sav"), 0);
        platform::clearPathCache();
    }
    std::string readScoreFile(const std::string& name = "scores.sav")
    {
        std::ifstream in(folder + "/sav/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The names in "sav", sorted.
    std::string savFolder()
    {
        std::string names;
        DIR* dir = opendir((folder + "/sav").c_str());
        if (dir == nullptr)
            return names;
        std::vector<std::string> found;
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                found.push_back(entry->d_name);
        closedir(dir);
        std::sort(found.begin(), found.end());
        for (const std::string& name : found)
            names += name + " ";
        return names;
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
    for (const HighScoreEntry& entry : HighScoresTestAccess::scores())
    {
        EXPECT_STREQ(entry.name, "NO NAME");
        EXPECT_EQ(entry.score, 0u);
    }
}

TEST_F(HighScoresTest, MissingShortOrForeignFilesGiveTheDefaultTable)
{
    HighScores::loadScores();
    expectDefaultTable();
    EXPECT_EQ(savFolder(), "");

    std::string whole = fileWithNames("ALICE", 123456);
    writeScoreFile(whole.substr(0, whole.size() - 1));
    HighScores::loadScores();
    expectDefaultTable();

    writeScoreFile(fileWithNames("ALICE", 123456, 0x12345678));
    HighScores::loadScores();
    expectDefaultTable();
}

// A refused file is never replaced by the next save: it is kept aside under a
// new name each time, the console says so, and the table starts afresh.
TEST_F(HighScoresTest, RefusedFilesAreKeptAsideUnderNewNames)
{
    GLConsole::clear();
    const std::string whole = fileWithNames("ALICE", 123456);
    const std::string cut = whole.substr(0, 283);
    const std::string foreign = fileWithNames("BOB", 5, 0x12345678);
    writeScoreFile(cut);
    HighScores::loadScores();
    expectDefaultTable();
    EXPECT_EQ(savFolder(), "scores.sav.damaged.1 ");
    EXPECT_EQ(readScoreFile("scores.sav.damaged.1"), cut);
    EXPECT_NE(GLConsole::getOutputText().find("The high-score file sav/scores.sav is damaged; it is kept as "
                                              "sav/scores.sav.damaged.1 and the table starts afresh."),
              std::string::npos)
        << GLConsole::getOutputText();
    // The player is told too, naming the file kept aside.
    EXPECT_EQ(HighScores::refusedFileNotice, "The high-score file sav/scores.sav could not be read, so the table "
                                             "starts empty.\nThe file is kept as sav/scores.sav.damaged.1.");
    HighScores::refusedFileNotice.clear();

    writeScoreFile(foreign);
    HighScores::loadScores();
    expectDefaultTable();
    writeScoreFile("");
    HighScores::loadScores();
    EXPECT_EQ(savFolder(), "scores.sav.damaged.1 scores.sav.damaged.2 scores.sav.damaged.3 ");
    EXPECT_EQ(readScoreFile("scores.sav.damaged.1"), cut);
    EXPECT_EQ(readScoreFile("scores.sav.damaged.2"), foreign);

    EXPECT_TRUE(HighScores::saveScores());
    EXPECT_EQ(savFolder(), "scores.sav scores.sav.damaged.1 scores.sav.damaged.2 scores.sav.damaged.3 ");
    HighScores::loadScores();
    EXPECT_EQ(savFolder(), "scores.sav scores.sav.damaged.1 scores.sav.damaged.2 scores.sav.damaged.3 ");
}

TEST_F(HighScoresTest, SavedTableLoadsBackRowForRow)
{
    writeScoreFile(fileWithNames("ALICE", 123456));
    HighScores::loadScores();
    EXPECT_STREQ(HighScoresTestAccess::scores()[0].name, "ALICE");
    EXPECT_EQ(HighScoresTestAccess::scores()[0].score, 123456u);
    EXPECT_EQ(HighScoresTestAccess::scores()[9].score, 991u);

    std::strcpy(HighScoresTestAccess::scores()[3].name, "BOB");
    HighScoresTestAccess::scores()[3].score = 77;
    HighScores::saveScores();
    std::string saved = readScoreFile();
    ASSERT_EQ(saved.size(), 4u + 10u * 28u);
    uint32_t magic = 0;
    std::memcpy(&magic, saved.data(), 4);
    EXPECT_EQ(magic, 0x1231230Fu);

    HighScoresTestAccess::scores()[3].score = 0;
    HighScores::loadScores();
    EXPECT_STREQ(HighScoresTestAccess::scores()[3].name, "BOB");
    EXPECT_EQ(HighScoresTestAccess::scores()[3].score, 77u);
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
    EXPECT_EQ(std::strlen(HighScoresTestAccess::scores()[0].name), 20u);
}

// Every way a save can fail leaves the previous file byte for byte, removes
// the temporary file, and tells the player: on screen (the message box, which
// also writes to stderr) the first time in the session, and on the console
// every time. Each case runs in a child process, whose limits and user it
// may change.
TEST_F(HighScoresTest, AFailedSaveLeavesThePreviousTableAndTellsThePlayerOnce)
{
    struct Case
    {
        const char* name;
        void (*breakSaving)();
        const char* reason;
        bool stderrWritable;  // the file-size limit holds for the captured stderr too
    };
    const Case cases[] = {
        {"open",
         [] {
             // No descriptor left for the temporary file.
             const int next = dup(0);
             close(next);
             rlimit limit{rlim_t(next), rlim_t(next)};
             setrlimit(RLIMIT_NOFILE, &limit);
         },
         "creating sav/scores.sav.PID.tmp: Too many open files", true},
        {"write",
         [] {
             // A file-size limit of 0: the first write fails.
             signal(SIGXFSZ, SIG_IGN);
             rlimit limit{0, 0};
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         "writing sav/scores.sav.PID.tmp: File too large", false},
        {"unwritable folder",
         [] {
             // Root may write anywhere: the save runs as nobody instead.
             chmod("sav", 0555);
             if (geteuid() == 0 && setuid(65534) != 0)
                 _exit(3);
         },
         "creating sav/scores.sav.PID.tmp: Permission denied", true},
    };
    const std::string previous = fileWithNames("ALICE", 123456);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeScoreFile(previous);
        chmod(folder.c_str(), 0755);
        HighScores::loadScores();
        HighScoresTestAccess::scores()[0].score = 999999;
        // The temporary file carries the saving process's id.
        std::string pattern = c.reason;
        pattern.replace(pattern.find("PID"), 3, "[0-9]+");
        std::string message = std::string("The high scores could not be saved to sav/scores.sav \\(") + pattern +
                              "\\)\\.";
        EXPECT_EXIT(
            {
                platform::setDialogsEnabled(false);
                c.breakSaving();
                GLConsole::clear();
                const bool first = HighScores::saveScores();
                const bool second = HighScores::saveScores();
                const std::string console = GLConsole::getOutputText();
                std::string reason = c.reason;
                reason.replace(reason.find("PID"), 3, std::to_string(getpid()));
                const std::string line = "The high scores could not be saved to sav/scores.sav (" + reason + ").";
                const bool twiceOnConsole = console == "\n" + line + "\n" + line;
                _exit(!first && !second && HighScoresTestAccess::saveFailure() == reason && twiceOnConsole ? 0 : 1);
            },
            ::testing::ExitedWithCode(0),
            c.stderrWritable ? "^\\[High scores\\] " + message + "\n" + message + "\n$" : std::string());
        chmod((folder + "/sav").c_str(), 0755);
        EXPECT_EQ(readScoreFile(), previous);
        EXPECT_EQ(savFolder(), "scores.sav ");
    }
}

// A score file that links elsewhere is saved where it points, and the link
// stays.
TEST_F(HighScoresTest, AFileThatIsALinkIsSavedWhereItPoints)
{
    linkScoreFileElsewhere(fileWithNames("ALICE", 123456));
    HighScores::loadScores();
    EXPECT_STREQ(HighScoresTestAccess::scores()[0].name, "ALICE");
    HighScoresTestAccess::scores()[0].score = 654321;
    EXPECT_TRUE(HighScores::saveScores());
    struct stat info{};
    ASSERT_EQ(lstat("sav/scores.sav", &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(savFolder(), "scores.sav ");
    HighScores::setDefaultScores();
    HighScores::loadScores();
    EXPECT_EQ(HighScoresTestAccess::scores()[0].score, 654321u);
}

// The same link, its file damaged after the load (by hand, or by another
// copy that could not keep it aside): the save keeps the damaged bytes
// aside, never renames its table over them, and the table loads back.
TEST_F(HighScoresTest, ADamagedFileBehindALinkIsKeptAndTheTableLoadsBack)
{
    linkScoreFileElsewhere(fileWithNames("ALICE", 123456));
    HighScores::loadScores();
    const std::string damaged = "not a table";
    std::ofstream(folder + "/elsewhere/table", std::ios::binary | std::ios::trunc) << damaged;
    HighScoresTestAccess::scores()[0].score = 654321;
    EXPECT_TRUE(HighScores::saveScores());
    EXPECT_EQ(savFolder(), "scores.sav scores.sav.damaged.1 ");
    EXPECT_EQ(readScoreFile("scores.sav.damaged.1"), damaged);
    HighScores::setDefaultScores();
    HighScores::loadScores();
    EXPECT_EQ(HighScoresTestAccess::scores()[0].score, 654321u);
    HighScores::refusedFileNotice.clear();
}

TEST_F(HighScoresTest, AProcessKilledBeforeTheRenameLeavesThePreviousTable)
{
    const std::string previous = fileWithNames("ALICE", 123456);
    writeScoreFile(previous);
    HighScores::loadScores();
    HighScoresTestAccess::scores()[0].score = 999999;
    EXPECT_EXIT(
        {
            killBeforeRename = true;
            HighScores::saveScores();
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(readScoreFile(), previous);
    // The killed process left its temporary file; the next save, of another
    // process, removes it as the file of a process that is gone.
    const std::string left = savFolder();
    ASSERT_EQ(left.rfind("scores.sav scores.sav.", 0), 0u) << left;
    ASSERT_EQ(left.substr(left.size() - 5), ".tmp ") << left;
    EXPECT_EQ(readScoreFile(left.substr(11, left.size() - 12)).size(), 284u);
    EXPECT_TRUE(HighScores::saveScores());
    EXPECT_EQ(savFolder(), "scores.sav ");
    HighScores::loadScores();
    EXPECT_EQ(HighScoresTestAccess::scores()[0].score, 999999u);
}

// Temporary files: one of this process's own id (left by a dead process
// that had it) is written anew; those of processes still running are theirs
// and stay; anything else by that stem is not a temporary file.
TEST_F(HighScoresTest, TemporaryFilesOfOtherProcessesNeverBlockASave)
{
    writeScoreFile(fileWithNames("ALICE", 123456));
    HighScores::loadScores();
    const std::string own = "sav/scores.sav." + std::to_string(getpid()) + ".tmp";
    const std::string running = "sav/scores.sav." + std::to_string(getppid()) + ".tmp";
    for (const std::string& name : {own, running, std::string("sav/scores.sav.notanumber.tmp")})
        std::ofstream(name, std::ios::binary) << "half";
    ASSERT_EQ(mkdir(("sav/scores.sav." + std::to_string(getpid()) + ".tmp.d").c_str(), 0755), 0);
    HighScoresTestAccess::scores()[0].score = 777777;
    EXPECT_TRUE(HighScores::saveScores());
    struct stat info;
    EXPECT_NE(stat(own.c_str(), &info), 0) << "this process's file is gone with the save";
    EXPECT_EQ(stat(running.c_str(), &info), 0);
    EXPECT_EQ(stat("sav/scores.sav.notanumber.tmp", &info), 0);
    EXPECT_EQ(stat((own + ".d").c_str(), &info), 0);
    HighScores::loadScores();
    EXPECT_EQ(HighScoresTestAccess::scores()[0].score, 777777u);
}

// Two copies of the game saving over and over while a third reads: every
// read finds a whole table, never an empty or half-written file, and every
// save of both copies works, with nothing said on their output.
TEST_F(HighScoresTest, TwoCopiesSavingAtOnceNeverLeaveAnEmptyFile)
{
    writeScoreFile(fileWithNames("ALICE", 123456));
    pid_t writers[2];
    for (int w = 0; w < 2; ++w)
    {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0)
        {
            // What the copy says goes to a file of its own, looked at below.
            const std::string output = folder + "/writer" + std::to_string(w) + ".out";
            const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0)
                _exit(3);
            close(fd);
            platform::setDialogsEnabled(false);
            HighScores::loadScores();
            int failed = 0;
            for (int i = 0; i < 300; ++i)
                failed += HighScores::saveScores() ? 0 : 1;
            _exit(failed == 0 ? 0 : 1);
        }
    }
    int reads = 0;
    int refused = 0;
    int status[2] = {-1, -1};
    bool ended[2] = {false, false};
    while (!ended[0] || !ended[1])
    {
        const std::string bytes = readScoreFile();
        ++reads;
        refused += bytes.size() == 284u && bytes.compare(0, 4, "\x0F\x23\x31\x12", 4) == 0 ? 0 : 1;
        for (int w = 0; w < 2; ++w)
            if (!ended[w])
                ended[w] = waitpid(writers[w], &status[w], WNOHANG) == writers[w];
    }
    EXPECT_GT(reads, 10);
    EXPECT_EQ(refused, 0) << "of " << reads << " reads";
    for (int w = 0; w < 2; ++w)
    {
        SCOPED_TRACE("writer " + std::to_string(w));
        EXPECT_TRUE(WIFEXITED(status[w]) && WEXITSTATUS(status[w]) == 0) << "status " << status[w];
        std::ifstream in(folder + "/writer" + std::to_string(w) + ".out", std::ios::binary);
        const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(said.empty()) << said.substr(0, 400);
    }
    EXPECT_EQ(savFolder(), "scores.sav ");
}

// A score file far larger than a table (a sparse 1.5 GB file whose start is
// a whole table) costs no more than a table to read: the table at its start
// is taken, as the rows are of any longer file, and the next save leaves a
// table of its own size in its place.
TEST_F(HighScoresTest, AHugeFileIsNeverReadWholeAndASaveLeavesATable)
{
    writeScoreFile(fileWithNames("ALICE", 123456));
    const off_t huge = off_t(1536) * 1024 * 1024;
    ASSERT_EQ(truncate((folder + "/sav/scores.sav").c_str(), huge), 0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long before = usage.ru_maxrss;

    HighScores::loadScores();
    EXPECT_STREQ(HighScoresTestAccess::scores()[0].name, "ALICE");
    EXPECT_EQ(HighScoresTestAccess::scores()[0].score, 123456u);
    EXPECT_FALSE(HighScoresTestAccess::refusedFileInPlace());
    HighScoresTestAccess::scores()[1].score = 4321;
    EXPECT_TRUE(HighScores::saveScores());

    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss - before, 100 * 1024) << "kilobytes more at the peak";
    std::string expected = fileWithNames("ALICE", 123456);
    const uint32_t changed = 4321;
    std::memcpy(&expected[4 + 28 + 24], &changed, 4);
    EXPECT_EQ(readScoreFile(), expected);
    EXPECT_EQ(savFolder(), "scores.sav ");
}

// A refused file that another copy of the game left in place (it could not
// keep it aside) is kept aside by the next save here before the new table
// replaces it; and one that another copy replaced with its table right
// before this one keeps it aside stays where it is.
TEST_F(HighScoresTest, ARefusedFileIsNeverRenamedOverByASecondCopy)
{
    writeScoreFile(fileWithNames("ALICE", 123456));
    HighScores::loadScores();
    const std::string damaged = "not a table";
    writeScoreFile(damaged);
    EXPECT_TRUE(HighScores::saveScores());
    EXPECT_EQ(savFolder(), "scores.sav scores.sav.damaged.1 ");
    EXPECT_EQ(readScoreFile("scores.sav.damaged.1"), damaged);
    EXPECT_EQ(readScoreFile(), fileWithNames("ALICE", 123456));

    writeScoreFile(damaged);
    const std::string other = fileWithNames("BOB", 4242);
    replaceBeforeLink = other;
    HighScores::loadScores();
    replaceBeforeLink.clear();
    EXPECT_FALSE(HighScoresTestAccess::refusedFileInPlace());
    EXPECT_EQ(savFolder(), "scores.sav scores.sav.damaged.1 ");
    EXPECT_EQ(readScoreFile(), other);
    HighScores::refusedFileNotice.clear();
}

} // namespace
