#include "platform/PlatformFile.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <tuple>

namespace platform
{

namespace
{
char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string upperCopy(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = upperAscii(c);
    return result;
}

bool equalNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    }
    return true;
}

// Upper-cased name first, then the name as spelled, so names that differ
// only in case still come out in one fixed order.
bool lessByUpperName(const std::string& a, const std::string& b)
{
    const std::string ua = upperCopy(a);
    const std::string ub = upperCopy(b);
    if (ua != ub)
        return ua < ub;
    return a < b;
}

struct SplitPath
{
    bool absolute = false;
    std::vector<std::string> components;
};

SplitPath splitGamePath(const std::string& gamePath)
{
    SplitPath split;
    std::string current;
    for (size_t i = 0; i < gamePath.size(); ++i)
    {
        const char c = gamePath[i];
        if (c == '/' || c == '\\')
        {
            if (i == 0)
                split.absolute = true;
            if (!current.empty())
                split.components.push_back(current);
            current.clear();
        }
        else
        {
            current += c;
        }
    }
    if (!current.empty())
        split.components.push_back(current);
    return split;
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder == "/")
        return "/" + name;
    return folder + "/" + name;
}

// Directory listings, keyed by the folder's identity and checked against its
// modification time, so a file created since the last look is found and a
// change of working directory cannot mix up two folders. The game looks into
// a handful of folders, so they are searched in turn: which of them is found
// where then follows the order the game first looked into them, not the
// order of their inode numbers, which the file system chooses anew for each
// copy of the data (and with it the branches a fuzzing run covers).
struct Listing
{
    dev_t device;
    ino_t inode;
    timespec modified;
    std::vector<std::string> names; // sorted by upper-cased name
};

std::mutex cacheMutex;

// Built on first use, so that lookups from other globals' constructors work.
std::vector<Listing>& listings()
{
    static std::vector<Listing> cache;
    return cache;
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::vector<std::string> readFolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), lessByUpperName);
    return names;
}

// The on-disk spelling of `name` inside `folder`, or an empty text.
std::string findNoCase(const std::string& folder, const std::string& name)
{
    struct stat info{};
    if (stat(folder.empty() ? "." : folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::string();
    std::lock_guard<std::mutex> lock(cacheMutex);
    auto& listingCache = listings();
    auto it = std::find_if(listingCache.begin(), listingCache.end(), [&info](const Listing& listing) {
        return listing.device == info.st_dev && listing.inode == info.st_ino;
    });
    bool fresh = false;
    if (it == listingCache.end() || !sameTime(it->modified, info.st_mtim))
    {
        if (it == listingCache.end())
            it = listingCache.insert(it, Listing{info.st_dev, info.st_ino, {}, {}});
        it->modified = info.st_mtim;
        it->names = readFolderNames(folder);
        fresh = true;
    }
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        for (const std::string& candidate : it->names)
        {
            if (!equalNoCase(candidate, name))
                continue;
            struct stat entry{};
            if (fresh || lstat(joinPath(folder, candidate).c_str(), &entry) == 0)
                return candidate;
            break;
        }
        if (fresh)
            break;
        // Folder timestamps are coarse: a file made or renamed in the same
        // tick as the cached listing leaves the time unchanged. A miss, or a
        // hit that is gone, reads the folder again.
        it->names = readFolderNames(folder);
        fresh = true;
    }
    return std::string();
}

bool statPath(const std::string& realPath, struct stat& info)
{
    return !realPath.empty() && stat(realPath.c_str(), &info) == 0;
}
}

std::string resolvePath(const std::string& gamePath)
{
    const SplitPath split = splitGamePath(gamePath);
    std::string resolved = split.absolute ? "/" : "";
    bool parentExists = true;
    for (const std::string& component : split.components)
    {
        std::string chosen = component;
        if (parentExists && component != "." && component != "..")
        {
            const std::string exact = joinPath(resolved, component);
            struct stat info{};
            if (lstat(exact.c_str(), &info) != 0)
            {
                const std::string found = findNoCase(resolved, component);
                if (!found.empty())
                    chosen = found;
                else
                    parentExists = false;
            }
        }
        resolved = joinPath(resolved, chosen);
    }
    return resolved;
}

std::FILE* openFile(const std::string& gamePath, const char* mode)
{
    if (mode == nullptr || gamePath.empty())
    {
        errno = EINVAL;
        return nullptr;
    }
    const std::string realPath = resolvePath(gamePath);
    struct stat info{};
    if (stat(realPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    {
        // Opening a FIFO would block and a folder would read as garbage:
        // only regular files are files here.
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    std::FILE* file = std::fopen(realPath.c_str(), mode);
    if (file == nullptr)
        return nullptr;
    // The path may have changed between the check and the open.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
    {
        std::fclose(file);
        errno = EINVAL;
        return nullptr;
    }
    return file;
}

bool isRegularFile(const std::string& gamePath)
{
    struct stat info{};
    return statPath(resolvePath(gamePath), info) && S_ISREG(info.st_mode);
}

bool isDirectory(const std::string& gamePath)
{
    struct stat info{};
    return statPath(resolvePath(gamePath), info) && S_ISDIR(info.st_mode);
}

int64_t fileSize(const std::string& gamePath)
{
    struct stat info{};
    if (!statPath(resolvePath(gamePath), info) || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<int64_t>(info.st_size);
}

bool createDirectory(const std::string& gamePath)
{
    const std::string realPath = resolvePath(gamePath);
    if (realPath.empty())
        return false;
    if (mkdir(realPath.c_str(), 0777) == 0)
        return true;
    struct stat info{};
    return errno == EEXIST && stat(realPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool removeFile(const std::string& gamePath)
{
    const std::string realPath = resolvePath(gamePath);
    struct stat info{};
    if (!statPath(realPath, info) || !S_ISREG(info.st_mode))
        return false;
    return unlink(realPath.c_str()) == 0;
}

bool matchWildcard(const std::string& pattern, const std::string& name)
{
    size_t p = 0;
    size_t n = 0;
    size_t starPattern = std::string::npos;
    size_t starName = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && pattern[p] == '*')
        {
            starPattern = p++;
            starName = n;
        }
        else if (p < pattern.size() && (pattern[p] == '?' || upperAscii(pattern[p]) == upperAscii(name[n])))
        {
            ++p;
            ++n;
        }
        else if (starPattern != std::string::npos)
        {
            // Let the last star swallow one more character and retry.
            p = starPattern + 1;
            n = ++starName;
        }
        else
        {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<DirectoryEntry> searchDirectory(const std::string& pattern)
{
    std::string normalised(pattern);
    std::replace(normalised.begin(), normalised.end(), '\\', '/');
    const size_t slash = normalised.find_last_of('/');
    std::string folder;
    std::string namePattern = normalised;
    if (slash != std::string::npos)
    {
        folder = normalised.substr(0, slash + 1);
        namePattern = normalised.substr(slash + 1);
    }
    std::string realFolder = resolvePath(folder);
    if (realFolder.empty() && !folder.empty())
        realFolder = "/";

    std::vector<DirectoryEntry> entries;
    if (namePattern.empty())
        return entries;
    const std::string openName = realFolder.empty() ? "." : realFolder;
    DIR* dir = opendir(openName.c_str());
    if (dir == nullptr)
        return entries;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name(entry->d_name);
        if (name == "." || name == ".." || !matchWildcard(namePattern, name))
            continue;
        struct stat info{};
        const bool folderEntry = stat(joinPath(openName, name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        entries.push_back(DirectoryEntry{name, folderEntry});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return lessByUpperName(a.name, b.name); });
    return entries;
}

void clearPathCache()
{
    std::lock_guard<std::mutex> lock(cacheMutex);
    listings().clear();
}

} // namespace platform
