#pragma once
// The high-score table's file "sav\scores.sav": reading the rows, telling a
// table from anything else, saving rows so that the file always holds a whole
// table (never a part, even with another copy of the game saving at the same
// time), removing what saves of dead processes left, and keeping a refused
// file aside under a name of its own.
//
// The file is the magic number and ten rows of 28 bytes, as they are in
// memory. Bytes after them are never read.
//
// What a refused file is told to the player, and whether one is still in
// place, is up to the caller; the operations here only do the file work and
// say how it went.

#include <cstdint>
#include <string>
#include <sys/types.h>

#include "menus/HighScoreEntry.h"

class HighScoreFile
{
public:
    static const unsigned int rowCount = 10;
    static const uint32_t magicNumber = 0x1231230F;

    // Which file was read. A refused file is kept aside only while the name
    // still holds that very file: another copy of the game may have saved
    // its table over it meanwhile.
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
    };

    enum ReadOutcome
    {
        Missing,    // no file
        Refused,    // a file that is not a table: too short, or another magic number
        Read        // the rows are the file's
    };
    // Reads the file's rows; every name is cut to its terminator within its
    // 21 bytes. identity names the file that was read.
    static ReadOutcome read(HighScoreEntry (&rows)[rowCount], Identity& identity);

    enum AsideOutcome
    {
        KeptAside,      // renamed to keptAs
        NothingToKeep,  // gone, or no longer the refused file: it stays as it is
        NotKept         // still in place; error says why
    };
    struct Aside
    {
        AsideOutcome outcome = NotKept;
        std::string keptAs;  // "sav/scores.sav.damaged.N", as messages name it
        int error = 0;
    };
    // Renames the refused file to "scores.sav.damaged.N", the first free N,
    // without ever replacing a file.
    static Aside keepAside(const Identity& refused);

    enum SaveOutcome
    {
        Saved,           // the file holds the rows
        RefusedInPlace,  // a refused file is where the table goes: it stays, nothing is saved
        Failed           // failure says why; the file is as it was
    };
    struct SaveResult
    {
        SaveOutcome outcome = Failed;
        Identity refused;     // the refused file found in place
        std::string failure;  // "writing sav/scores.sav.123.tmp: File too large"
    };
    // Writes the rows to a temporary file of this process in the folder
    // ("scores.sav.<process id>.tmp"), checks every step, syncs it and
    // renames it over the file. Temporary files of processes that are gone
    // are removed first. A refused file found in place just before the
    // rename (another copy of the game may have left one) is never renamed
    // over: the save stops and names it, for the caller to keep it aside
    // and save again. Whatever the outcome other than Saved, the file is as
    // it was and the temporary file is gone.
    static SaveResult save(const HighScoreEntry (&rows)[rowCount]);

    // How messages name the file.
    static const char* const shownName;
};
