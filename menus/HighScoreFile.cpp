#include "menus/HighScoreFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/CallTrace.h"
#include "platform/PlatformFile.h"

const char* const HighScoreFile::shownName = "sav/scores.sav";

namespace
{

const char* const scoreFolder = "sav";
const char* const scorePath = "sav\\scores.sav";
// The table is written to "scores.sav.<process id>.tmp" first and then
// renamed over the file, so the file always holds either the old table or
// the new one, never a part.
const char* const temporaryStem = "scores.sav.";
const char* const temporarySuffix = ".tmp";
// A refused file becomes "scores.sav.damaged.N", N the first free number.
const char* const keptAsideStem = "scores.sav.damaged.";
const unsigned maxKeptAside = 1000;

bool sameFile(const struct stat& info, const HighScoreFile::Identity& identity)
{
    TRACE("sameFile");
    return info.st_dev == identity.device && info.st_ino == identity.inode;
}

// The bytes of a table file that the game reads: the magic number and ten
// rows. Bytes after them are never looked at, so they are never read either:
// a file of any size costs no more than these.
struct TableBytes
{
    unsigned char bytes[sizeof(uint32_t) + sizeof(HighScoreEntry) * HighScoreFile::rowCount];
    size_t length = 0;
};

// Whether the bytes are a table the game takes: the magic number and ten
// whole rows.
bool tableUsable(const TableBytes& table)
{
    TRACE("tableUsable");
    uint32_t magic = 0;
    if (table.length < sizeof(table.bytes))
        return false;
    std::memcpy(&magic, table.bytes, sizeof(magic));
    return magic == HighScoreFile::magicNumber;
}

// Reads the start of the file, as much as a table holds.
void readTableBytes(const std::string& path, TableBytes& table)
{
    TRACE("readTableBytes");
    table.length = 0;
    std::FILE* file = platform::openFile(path, "rb");
    if (file == nullptr)
        return;
    table.length = std::fread(table.bytes, 1, sizeof(table.bytes), file);
    std::fclose(file);
}

// Reads the table's bytes, with the identity of the file that was read:
// another copy of the game may rename a new table into place meanwhile, so
// the name is looked at again after the read and the read repeated when it
// changed. False when there is no file.
bool readTableFile(const std::string& path, TableBytes& table, HighScoreFile::Identity& identity)
{
    TRACE("readTableFile");
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        struct stat before{};
        if (stat(path.c_str(), &before) != 0)
            return false;
        readTableBytes(path, table);
        struct stat after{};
        identity.device = before.st_dev;
        identity.inode = before.st_ino;
        const bool unchanged = stat(path.c_str(), &after) == 0 && sameFile(after, identity) &&
                               after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                               after.st_mtim.tv_nsec == before.st_mtim.tv_nsec && after.st_size == before.st_size;
        if (unchanged)
            return true;
    }
    return true;
}

bool writeAll(int fd, const void* data, size_t length)
{
    TRACE("writeAll");
    const char* bytes = static_cast<const char*>(data);
    while (length > 0)
    {
        const ssize_t written = write(fd, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

std::string failure(const std::string& doing)
{
    TRACE("failure");
    return doing + ": " + std::strerror(errno);
}

HighScoreFile::SaveResult failed(const std::string& reason)
{
    TRACE("failed");
    HighScoreFile::SaveResult result;
    result.outcome = HighScoreFile::Failed;
    result.failure = reason;
    return result;
}

// The process id of a temporary file's name ("scores.sav.1234.tmp"), 0 when
// the name is not one.
pid_t temporaryFileOwner(const char* name)
{
    TRACE("temporaryFileOwner");
    const size_t stemLength = std::strlen(temporaryStem);
    const size_t length = std::strlen(name);
    const size_t suffixLength = std::strlen(temporarySuffix);
    if (length <= stemLength + suffixLength || std::strncmp(name, temporaryStem, stemLength) != 0 ||
        std::strcmp(name + length - suffixLength, temporarySuffix) != 0)
        return 0;
    pid_t owner = 0;
    for (size_t i = stemLength; i < length - suffixLength; ++i)
    {
        if (name[i] < '0' || name[i] > '9' || owner > 99999999)
            return 0;
        owner = owner * 10 + (name[i] - '0');
    }
    return owner;
}

// Temporary files whose process is gone: a save killed halfway leaves one.
void removeStaleTemporaryFiles(const std::string& folder)
{
    TRACE("removeStaleTemporaryFiles");
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return;
    while (const dirent* entry = readdir(listing))
    {
        const pid_t owner = temporaryFileOwner(entry->d_name);
        if (owner > 0 && owner != getpid() && kill(owner, 0) != 0 && errno == ESRCH)
            unlink((folder + "/" + entry->d_name).c_str());
    }
    closedir(listing);
}

} // namespace

HighScoreFile::ReadOutcome HighScoreFile::read(HighScoreEntry (&rows)[rowCount], Identity& identity)
{
    TRACE("HighScoreFile::read");
    const std::string path = platform::resolvePath(scorePath);
    TableBytes table;
    if (path.empty() || !readTableFile(path, table, identity))
        return Missing;
    if (!tableUsable(table))
        return Refused;
    std::memcpy(rows, table.bytes + sizeof(uint32_t), sizeof(rows));
    for (HighScoreEntry& row : rows)
    {
        // A damaged file must not leave a name without its terminator.
        row.name[sizeof(row.name) - 1] = '\0';
    }
    return Read;
}

HighScoreFile::Aside HighScoreFile::keepAside(const Identity& refused)
{
    TRACE("HighScoreFile::keepAside");
    Aside aside;
    const std::string source = platform::resolvePath(scorePath);
    const std::string folder = platform::resolvePath(scoreFolder);
    int error = EEXIST;
    for (unsigned number = 1; number <= maxKeptAside && error == EEXIST; ++number)
    {
        const std::string asideName = folder + "/" + keptAsideStem + std::to_string(number);
        // Neither call replaces an existing file, so no earlier copy is lost.
        if (link(source.c_str(), asideName.c_str()) == 0)
        {
            // Another copy of the game may have saved its table over the
            // refused file meanwhile: that one stays where it is.
            struct stat info{};
            if (stat(asideName.c_str(), &info) != 0 || !sameFile(info, refused))
            {
                unlink(asideName.c_str());
                aside.outcome = NothingToKeep;
                return aside;
            }
            if (stat(source.c_str(), &info) == 0 && sameFile(info, refused))
                unlink(source.c_str());
            error = 0;
        }
        else if (errno == ENOENT)
        {
            // Gone meanwhile: nothing left to keep.
            aside.outcome = NothingToKeep;
            return aside;
        }
        else if (errno != EEXIST)
        {
            // A file system without hard links: a rename that refuses to
            // replace, or where that is not supported either, a rename to a
            // name that was free a moment ago.
            struct stat info{};
            if (stat(source.c_str(), &info) != 0 || !sameFile(info, refused))
            {
                aside.outcome = NothingToKeep;
                return aside;
            }
            error = renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, asideName.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
            if (error == EINVAL && access(asideName.c_str(), F_OK) != 0 && errno == ENOENT)
                error = std::rename(source.c_str(), asideName.c_str()) == 0 ? 0 : errno;
        }
        else
        {
            error = EEXIST;
        }
        if (error == 0)
        {
            platform::clearPathCache();
            aside.outcome = KeptAside;
            aside.keptAs = std::string(scoreFolder) + "/" + keptAsideStem + std::to_string(number);
            return aside;
        }
    }
    aside.outcome = NotKept;
    aside.error = error;
    return aside;
}

HighScoreFile::SaveResult HighScoreFile::save(const HighScoreEntry (&rows)[rowCount])
{
    TRACE("HighScoreFile::save");
    if (!platform::createDirectory(scoreFolder))
    {
        if (errno == EEXIST)
            errno = ENOTDIR;
        return failed(failure(std::string("creating the folder ") + scoreFolder));
    }
    std::string folder = platform::resolvePath(scoreFolder);
    std::string target = platform::resolvePath(scorePath);
    // The process id makes the name this process's own: two copies of the
    // game saving at once never write into each other's file.
    const std::string temporaryName = temporaryStem + std::to_string(getpid()) + temporarySuffix;
    std::string temporaryShown = std::string(scoreFolder) + "/" + temporaryName;
    // A file that is a link to another place is saved where the link points,
    // as writing in place did; the link stays.
    struct stat info{};
    if (lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
    {
        if (char* real = realpath(target.c_str(), nullptr))
        {
            target = real;
            std::free(real);
            folder = target.substr(0, target.rfind('/'));
            temporaryShown = folder + "/" + temporaryName;
        }
    }
    const std::string temporary = folder + "/" + temporaryName;
    removeStaleTemporaryFiles(folder);

    TableBytes table;
    const uint32_t magic = magicNumber;
    std::memcpy(table.bytes, &magic, sizeof(magic));
    std::memcpy(table.bytes + sizeof(magic), rows, sizeof(table.bytes) - sizeof(magic));

    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST)
    {
        // Left by this process or by a dead one whose id it now has.
        unlink(temporary.c_str());
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    if (fd < 0)
        return failed(failure("creating " + temporaryShown));
    std::string reason;
    if (!writeAll(fd, table.bytes, sizeof(table.bytes)))
        reason = failure("writing " + temporaryShown);
    else if (fsync(fd) != 0)
        reason = failure("writing " + temporaryShown + " to disk");
    // The descriptor is gone after close whatever it answers.
    if (close(fd) != 0 && reason.empty())
        reason = failure("closing " + temporaryShown);
    // A table that another copy of the game refused and could not keep
    // aside, or one damaged since, is never renamed over.
    SaveResult result;
    TableBytes current;
    if (reason.empty() && readTableFile(target, current, result.refused) && !tableUsable(current))
        result.outcome = RefusedInPlace;
    else if (reason.empty() && std::rename(temporary.c_str(), target.c_str()) != 0)
        reason = failure("renaming " + temporaryShown + " to " + shownName);
    if (!reason.empty() || result.outcome == RefusedInPlace)
    {
        unlink(temporary.c_str());
        return reason.empty() ? result : failed(reason);
    }
    // The rename itself reaches the disk with the folder. The table is in the
    // file by now, so a folder that cannot be synced is not a failed save.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        fsync(folderFd);
        close(folderFd);
    }
    platform::clearPathCache();
    result.outcome = Saved;
    return result;
}

