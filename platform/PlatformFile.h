#pragma once
// Files and folders for code written against a case-insensitive file system
// with backslash separators.
//
// Every path argument below is a "game path": separators may be '\\' or '/'
// (doubled separators count once), and each component may be written in any
// letter case. A relative path is taken from the current working directory.
// Resolution maps every component onto the entry that really exists on disk:
// an exact match wins, otherwise the first case-insensitive match in sorted
// order. Directory listings are cached and re-read when the folder changes.
// All functions are safe to call from several threads.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform
{

// The real path for a game path: separators become '/', and every component
// that exists (in any letter case) is spelled as on disk. Components that do
// not exist are kept as written, so the result also names a file that is
// about to be created. "CFG\\Camera.CFG" becomes "cfg/camera.cfg" when that
// file exists. An empty path stays empty.
std::string resolvePath(const std::string& gamePath);

// fopen() on the resolved path, with the C library's modes ("rb", "wb", ...).
// Only regular files are opened: a folder, device, pipe or socket is refused
// (nullptr, errno EISDIR or EINVAL). For a mode that reads only, a missing
// file is refused as fopen would. Returns nullptr on any failure.
std::FILE* openFile(const std::string& gamePath, const char* mode);

// Whether the game path names an existing regular file / folder.
bool isRegularFile(const std::string& gamePath);
bool isDirectory(const std::string& gamePath);

// The size of a regular file in bytes, or -1 when it is missing or not a
// regular file.
int64_t fileSize(const std::string& gamePath);

// Creates the folder (and no parents). True when it exists afterwards, so an
// existing folder is fine; false when the name is taken by a file or the
// folder cannot be made.
bool createDirectory(const std::string& gamePath);

// Removes a file (not a folder). True on success.
bool removeFile(const std::string& gamePath);

// One entry found by searchDirectory.
struct DirectoryEntry
{
    std::string name;   // the file name as the directory spells it, no folder part
    bool isDirectory;   // true for a folder
};

// Searches a folder with a wildcard pattern: everything up to the last
// separator is the folder (a game path; none means the working directory),
// the rest is the name pattern with '*' (any run, also empty) and '?' (one
// character), matched case-insensitively. "." and ".." are never returned.
// The result is sorted by upper-cased name (byte order, ties by the name as
// spelled), so every run on every machine sees the same order. A missing
// folder gives an empty list.
std::vector<DirectoryEntry> searchDirectory(const std::string& pattern);

// Case-insensitive (ASCII) wildcard match of a whole name: '*' and '?'.
bool matchWildcard(const std::string& pattern, const std::string& name);

// Forgets all cached directory listings (they are also refreshed on their own
// when a folder's modification time changes).
void clearPathCache();

} // namespace platform
