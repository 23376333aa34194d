#include "menus/HighScores.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/Sound.h"
#include "engine/CallTrace.h"
#include "engine/ConfigFile.h"
#include "engine/GLConsole.h"
#include "engine/GLFont.h"
#include "engine/GLTexture.h"
#include "engine/GLWindow.h"
#include "engine/MathHelpers.h"
#include "gui/GuiAnimatedButton.h"
#include "gui/GuiScreen.h"
#include "menus/MenuBuilder.h"
#include "platform/PlatformFile.h"

#include <GL/gl.h>

HighScoreEntry HighScores::scores[HighScores::count];
std::string HighScores::saveFailure;
bool HighScores::saveFailureShown = false;
bool HighScores::refusedFileInPlace = false;
std::string HighScores::refusedFileNotice;

namespace
{

const char* const scoreFolder = "sav";
const char* const scorePath = "sav\\scores.sav";
// How the file is named in messages.
const char* const scoreFileName = "sav/scores.sav";
// The table is written to "scores.sav.<process id>.tmp" first and then
// renamed over the file, so the file always holds either the old table or
// the new one, never a part.
const char* const temporaryStem = "scores.sav.";
const char* const temporarySuffix = ".tmp";
// A refused file becomes "scores.sav.damaged.N", N the first free number.
const char* const keptAsideStem = "scores.sav.damaged.";
const unsigned maxKeptAside = 1000;
const char* const saveFailureCaption = "High scores";

const unsigned keyBackspace = 8;
const unsigned keyEnter = 13;
const unsigned keyEscape = 27;

} // namespace

void HighScores::setDefaultScores()
{
    TRACE("HighScores::setDefaultScores");
    for (HighScoreEntry& entry : scores)
    {
        std::memset(&entry, 0, sizeof(entry));
        std::strcpy(entry.name, "NO NAME");
        entry.score = 0;
    }
}

namespace
{

struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
};

bool sameFile(const struct stat& info, const FileIdentity& identity)
{
    TRACE("sameFile");
    return info.st_dev == identity.device && info.st_ino == identity.inode;
}

// The bytes of a table file that the game reads: the magic number and ten
// rows. Bytes after them are never looked at, so they are never read either:
// a file of any size costs no more than these.
struct TableBytes
{
    unsigned char bytes[sizeof(uint32_t) + sizeof(HighScores::scores)];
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
    return magic == HighScores::magicNumber;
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
bool readTableFile(const std::string& path, TableBytes& table, FileIdentity& identity)
{
    TRACE("readTableFile");
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        struct stat before{};
        if (stat(path.c_str(), &before) != 0)
            return false;
        readTableBytes(path, table);
        struct stat after{};
        identity = FileIdentity{before.st_dev, before.st_ino};
        const bool unchanged = stat(path.c_str(), &after) == 0 && sameFile(after, identity) &&
                               after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                               after.st_mtim.tv_nsec == before.st_mtim.tv_nsec && after.st_size == before.st_size;
        if (unchanged)
            return true;
    }
    return true;
}

// The refused file that is still to be kept aside.
FileIdentity refusedFile;

} // namespace

void HighScores::loadScores()
{
    TRACE("HighScores::loadScores");
    setDefaultScores();
    refusedFileInPlace = false;
    const std::string path = platform::resolvePath(scorePath);
    TableBytes table;
    if (path.empty() || !readTableFile(path, table, refusedFile))
        return;
    if (!tableUsable(table))
    {
        // The next save would replace it: whatever the file still holds is
        // kept under another name for the player to look at.
        refusedFileInPlace = true;
        keepRefusedFileAside();
        return;
    }
    HighScoreEntry rows[count];
    std::memcpy(rows, table.bytes + sizeof(uint32_t), sizeof(rows));
    for (unsigned int i = 0; i < count; ++i)
    {
        scores[i] = rows[i];
        // A damaged file must not leave a name without its terminator.
        scores[i].name[sizeof(scores[i].name) - 1] = '\0';
    }
}

bool HighScores::keepRefusedFileAside()
{
    TRACE("HighScores::keepRefusedFileAside");
    const std::string source = platform::resolvePath(scorePath);
    const std::string folder = platform::resolvePath(scoreFolder);
    int error = EEXIST;
    for (unsigned number = 1; number <= maxKeptAside && error == EEXIST; ++number)
    {
        const std::string aside = folder + "/" + keptAsideStem + std::to_string(number);
        // Neither call replaces an existing file, so no earlier copy is lost.
        if (link(source.c_str(), aside.c_str()) == 0)
        {
            // Another copy of the game may have saved its table over the
            // refused file meanwhile: that one stays where it is.
            struct stat info{};
            if (stat(aside.c_str(), &info) != 0 || !sameFile(info, refusedFile))
            {
                unlink(aside.c_str());
                refusedFileInPlace = false;
                return true;
            }
            if (stat(source.c_str(), &info) == 0 && sameFile(info, refusedFile))
                unlink(source.c_str());
            error = 0;
        }
        else if (errno == ENOENT)
        {
            // Gone meanwhile: nothing left to keep.
            refusedFileInPlace = false;
            return true;
        }
        else if (errno != EEXIST)
        {
            // A file system without hard links: a rename that refuses to
            // replace, or where that is not supported either, a rename to a
            // name that was free a moment ago.
            struct stat info{};
            if (stat(source.c_str(), &info) != 0 || !sameFile(info, refusedFile))
            {
                refusedFileInPlace = false;
                return true;
            }
            error = renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
            if (error == EINVAL && access(aside.c_str(), F_OK) != 0 && errno == ENOENT)
                error = std::rename(source.c_str(), aside.c_str()) == 0 ? 0 : errno;
        }
        else
        {
            error = EEXIST;
        }
        if (error == 0)
        {
            platform::clearPathCache();
            refusedFileInPlace = false;
            const std::string keptAs = std::string(scoreFolder) + "/" + keptAsideStem + std::to_string(number);
            GLConsole::print(("\nThe high-score file " + std::string(scoreFileName) + " is damaged; it is kept as " +
                              keptAs + " and the table starts afresh.")
                                 .c_str());
            refusedFileNotice = "The high-score file " + std::string(scoreFileName) +
                                " could not be read, so the table starts empty.\nThe file is kept as " + keptAs + ".";
            return true;
        }
    }
    refusedFileInPlace = true;
    GLConsole::print(("\nThe high-score file " + std::string(scoreFileName) +
                      " is damaged and could not be kept aside (" + std::strerror(error) +
                      "); no new table will be saved over it.")
                         .c_str());
    refusedFileNotice = "The high-score file " + std::string(scoreFileName) +
                        " could not be read, so the table starts empty.\nIt could not be kept aside (" +
                        std::strerror(error) + "), so no new scores will be saved over it.";
    return false;
}

namespace
{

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

// Writes the table to a temporary file of this process and renames it over
// the file. On failure the file is untouched, the temporary file is gone,
// and the reason is returned.
std::string writeTableFile()
{
    TRACE("writeTableFile");
    if (!platform::createDirectory(scoreFolder))
    {
        if (errno == EEXIST)
            errno = ENOTDIR;
        return failure(std::string("creating the folder ") + scoreFolder);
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

    unsigned char bytes[sizeof(uint32_t) + sizeof(HighScores::scores)];
    const uint32_t magic = HighScores::magicNumber;
    std::memcpy(bytes, &magic, sizeof(magic));
    std::memcpy(bytes + sizeof(magic), HighScores::scores, sizeof(HighScores::scores));

    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST)
    {
        // Left by this process or by a dead one whose id it now has.
        unlink(temporary.c_str());
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    if (fd < 0)
        return failure("creating " + temporaryShown);
    std::string reason;
    if (!writeAll(fd, bytes, sizeof(bytes)))
        reason = failure("writing " + temporaryShown);
    else if (fsync(fd) != 0)
        reason = failure("writing " + temporaryShown + " to disk");
    // The descriptor is gone after close whatever it answers.
    if (close(fd) != 0 && reason.empty())
        reason = failure("closing " + temporaryShown);
    if (reason.empty())
    {
        // A table that another copy of the game refused and could not keep
        // aside, or one damaged since: kept aside here before it is replaced.
        TableBytes current;
        if (readTableFile(target, current, refusedFile) && !tableUsable(current) &&
            !HighScores::keepRefusedFileAside())
            reason = std::string("the damaged file ") + scoreFileName + " could not be kept aside";
    }
    if (reason.empty() && std::rename(temporary.c_str(), target.c_str()) != 0)
        reason = failure("renaming " + temporaryShown + " to " + scoreFileName);
    if (!reason.empty())
    {
        unlink(temporary.c_str());
        return reason;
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
    return std::string();
}

} // namespace

bool HighScores::saveScores()
{
    TRACE("HighScores::saveScores");
    saveFailure.clear();
    if (refusedFileInPlace && !keepRefusedFileAside())
        saveFailure = std::string("the damaged file ") + scoreFileName + " could not be kept aside";
    else
        saveFailure = writeTableFile();
    if (saveFailure.empty())
        return true;

    const std::string message =
        "The high scores could not be saved to " + std::string(scoreFileName) + " (" + saveFailure + ").";
    GLConsole::print(("\n" + message).c_str());
    // Told once a session: a full disk would otherwise ask for a click at
    // every entered score and again at the exit.
    if (!saveFailureShown)
    {
        saveFailureShown = true;
        GLWindow::showMessageBox(message, saveFailureCaption);
    }
    else
    {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
    return false;
}

void HighScores::addHighScore(HighScoreEntry entry)
{
    TRACE("HighScores::addHighScore");
    for (unsigned int place = 0; place < count; ++place)
    {
        if (scores[place].score < entry.score)
        {
            for (unsigned int i = count - 1; i > place; --i)
                scores[i] = scores[i - 1];
            scores[place] = entry;
            return;
        }
    }
}

bool HighScores::scoreQualifies(unsigned score)
{
    TRACE("HighScores::scoreQualifies");
    for (const HighScoreEntry& entry : scores)
    {
        if (entry.score < score)
            return true;
    }
    return false;
}

void HighScores::checkScore(unsigned score, GuiScreen* background)
{
    TRACE("HighScores::checkScore");
    if (!scoreQualifies(score))
        return;
    GLWindowEventListener* previousListener = GLWindow::getEventListener();
    HighScores* dialog = new HighScores(background);
    GLWindow::setEventListener(dialog);
    while (GLWindow::exists() && dialog->running)
    {
        GLWindow::requestRepaint();
        GLWindow::run();
    }
    GLWindow::setEventListener(previousListener);

    HighScoreEntry entry;
    std::memcpy(entry.name, dialog->name, sizeof(entry.name));
    std::memset(entry.padding, 0, sizeof(entry.padding));
    entry.score = score;
    addHighScore(entry);
    delete dialog;
    // Written now, so the score survives whatever ends the session later.
    saveScores();
}

HighScores::HighScores(GuiScreen* background)
    : nameLength(0), background(background), running(true), cursor(nullptr), font(nullptr), highScoreSound(nullptr),
      continueButton(nullptr), textDropShadowOffsetX(0.0f), textDropShadowOffsetY(0.0f), closing(false),
      closeDelay(0.8f)
{
    TRACE("HighScores::HighScores");
    std::memset(name, 0, sizeof(name));
    ConfigFile game("cfg\\game.cfg");
    ConfigFile general("cfg\\menu_general.cfg");
    ConfigFile levelFinished("cfg\\menu_levelFinished.cfg");

    cursor = new GLTexture(game.getVarAsString("cursor"));
    font = new GLFont(GLTexture(general.getVarAsString("menuFont")));
    highScoreSound = new Sound(game.getVarAsString("highScoreSound"));

    textColor[0] = general.getVarAsFloat("menuFontColor_r");
    textColor[1] = general.getVarAsFloat("menuFontColor_g");
    textColor[2] = general.getVarAsFloat("menuFontColor_b");
    textColor[3] = general.getVarAsFloat("menuFontColor_a");
    textDropShadowOffsetX = general.getVarAsFloat("textDropShadowOffset_x");
    textDropShadowOffsetY = general.getVarAsFloat("textDropShadowOffset_y");
    textDropShadowColor[0] = general.getVarAsFloat("textDropShadowColor_r");
    textDropShadowColor[1] = general.getVarAsFloat("textDropShadowColor_g");
    textDropShadowColor[2] = general.getVarAsFloat("textDropShadowColor_b");
    textDropShadowColor[3] = general.getVarAsFloat("textDropShadowColor_a");

    // Looks like the level-finished screen's continue button, but belongs to
    // no screen and has no callbacks: the dialog handles its input itself.
    continueButton = new GuiAnimatedButton();
    continueButton->setPosition(MenuBuilder::truncateToInt(levelFinished.getVarAsFloat("continueButton_x")),
                                MenuBuilder::truncateToInt(levelFinished.getVarAsFloat("continueButton_y")));
    continueButton->setSize(MenuBuilder::truncateToInt(levelFinished.getVarAsFloat("continueButton_w")),
                            MenuBuilder::truncateToInt(levelFinished.getVarAsFloat("continueButton_h")));
    continueButton->dropShadow = true;
    continueButton->setDropShadowColor(
        general.getVarAsFloat("buttonDropShadowColor_r"), general.getVarAsFloat("buttonDropShadowColor_g"),
        general.getVarAsFloat("buttonDropShadowColor_b"), general.getVarAsFloat("buttonDropShadowColor_a"));
    continueButton->setDropShadowOffset(general.getVarAsFloat("buttonDropShadowOffset_x"),
                                        general.getVarAsFloat("buttonDropShadowOffset_y"));
    continueButton->setFramesOutOfFocus(levelFinished.getVarAsString("continueButton_frames_outOfFocus"));
    continueButton->setFramesInFocus(levelFinished.getVarAsString("continueButton_frames_inFocus"));
    continueButton->setFramesClicked(levelFinished.getVarAsString("continueButton_frames_clicked"));
    continueButton->frameRate = general.getVarAsFloat("menuAnimationSpeeds");
    continueButton->setOverSound(general.getVarAsString("menuOverSound"));
    continueButton->setClickedSound(general.getVarAsString("menuClickedSound"));

    closeDelay = 0.8f;
    timer.reset();

    highScoreSound->setVolume(1.0f);
    highScoreSound->play();
}

HighScores::~HighScores()
{
    TRACE("HighScores::~HighScores");
    delete cursor;
    delete font;
    delete continueButton;
    delete highScoreSound;
}

void HighScores::mapToVirtual(int x, int y, int& vx, int& vy)
{
    TRACE("HighScores::mapToVirtual");
    float width = float(unsigned(GLWindow::getClientWidth()));
    float height = float(unsigned(GLWindow::getClientHeight()));
    // Without a client area (minimised) there is nothing to map onto.
    if (width <= 0.0f || height <= 0.0f)
    {
        vx = x;
        vy = y;
        return;
    }
    vx = int(roundFloat(float(x) * 800.0f / width));
    vy = int(roundFloat(float(y) * (600.0f / height)));
}

bool HighScores::pointOnButton(int vx, int vy) const
{
    TRACE("HighScores::pointOnButton");
    return continueButton->x <= vx && vx <= continueButton->x + continueButton->width && continueButton->y <= vy &&
           vy <= continueButton->y + continueButton->height;
}

void HighScores::mouseMoved(int x, int y)
{
    TRACE("HighScores::mouseMoved");
    if (closing)
        return;
    int vx, vy;
    mapToVirtual(x, y, vx, vy);
    if (pointOnButton(vx, vy))
    {
        if (!continueButton->hasFocus)
        {
            continueButton->hasFocus = true;
            continueButton->gainedFocus();
        }
    }
    else if (continueButton->hasFocus)
    {
        continueButton->hasFocus = false;
        continueButton->lostFocus();
    }
}

void HighScores::mousePressed(int x, int y, int button)
{
    TRACE("HighScores::mousePressed");
    if (closing)
        return;
    int vx, vy;
    mapToVirtual(x, y, vx, vy);
    if (pointOnButton(vx, vy) && continueButton->state == 1)
    {
        continueButton->mousePressed(vx, vy, button);
        closing = true;
    }
}

void HighScores::typeCharacter(char character)
{
    TRACE("HighScores::typeCharacter");
    if (nameLength >= maxNameLength)
        return;
    bool accepted = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
                    (character >= '0' && character <= '9') || character == ' ';
    if (!accepted)
        return;
    name[nameLength] = character;
    ++nameLength;
}

void HighScores::keyboardPressed(unsigned key)
{
    TRACE("HighScores::keyboardPressed");
    if (closing)
        return;
    // Escape confirms the name like Enter; there is no way to cancel.
    if (key == keyEnter || key == keyEscape)
    {
        continueButton->mousePressed(0, 0, 1);
        closing = true;
        return;
    }
    if (key == keyBackspace)
    {
        if (nameLength > 0)
        {
            name[nameLength - 1] = '\0';
            --nameLength;
        }
        return;
    }
    if (nameLength < maxNameLength)
        typeCharacter(GLWindow::keyboardKeyToAscii(key));
}

void HighScores::windowClosing()
{
    TRACE("HighScores::windowClosing");
    GLWindow::close();
}

void HighScores::windowRedrawing()
{
    TRACE("HighScores::windowRedrawing");
    timer.update();
    if (closing)
    {
        if (closeDelay <= 0.0f)
            running = false;
        closeDelay -= timer.elapsedSeconds;
    }

    GLWindow::clearScreen(0.0f, 0.0f, 0.0f);
    if (background)
        background->windowRedrawing();

    float clientWidth = float(GLWindow::getClientWidth());
    float clientHeight = float(GLWindow::getClientHeight());
    GLWindow::glBeginDraw2d();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glScalef(clientWidth / 800.0f, clientHeight / 600.0f, 1.0f);

    glColor4f(0.0f, 0.0f, 0.0f, 0.9f);
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(800.0f, 0.0f);
    glVertex2f(800.0f, 600.0f);
    glVertex2f(0.0f, 600.0f);
    glEnd();

    // The field the name goes into, wider than the longest name so that it
    // also hides the figures of the screen behind on the name's rows, and a
    // caret where the next letter will appear (none once the name is full).
    // The name is centred on the screen, so the caret moves half a glyph per
    // letter.
    const float fieldLeft = 400.0f - 0.5f * float(maxNameLength) * 24.0f - 60.0f;
    const float fieldRight = 800.0f - fieldLeft;
    const float fieldTop = 210.0f;
    const float fieldBottom = 254.0f;
    glColor4f(textColor[0] * 0.12f, textColor[1] * 0.12f, textColor[2] * 0.12f, 0.95f);
    glBegin(GL_QUADS);
    glVertex2f(fieldLeft, fieldTop);
    glVertex2f(fieldRight, fieldTop);
    glVertex2f(fieldRight, fieldBottom);
    glVertex2f(fieldLeft, fieldBottom);
    glEnd();
    glColor4f(textColor[0], textColor[1], textColor[2], textColor[3] * 0.6f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(fieldLeft + 0.5f, fieldTop + 0.5f);
    glVertex2f(fieldRight - 0.5f, fieldTop + 0.5f);
    glVertex2f(fieldRight - 0.5f, fieldBottom - 0.5f);
    glVertex2f(fieldLeft + 0.5f, fieldBottom - 0.5f);
    glEnd();
    if (nameLength < maxNameLength)
    {
        float caretLeft = 400.0f + 0.5f * float(nameLength) * 24.0f + 2.0f;
        glColor4f(textColor[0], textColor[1], textColor[2], textColor[3]);
        glBegin(GL_QUADS);
        glVertex2f(caretLeft, 218.0f);
        glVertex2f(caretLeft + 3.0f, 218.0f);
        glVertex2f(caretLeft + 3.0f, 246.0f);
        glVertex2f(caretLeft, 246.0f);
        glEnd();
    }

    struct Line
    {
        const char* text;
        float y;
        float height;
        float size;
    };
    const Line lines[] = {
        {"New high score!", 32.0f, 32.0f, 32.0f},
        {"Please enter name:", 80.0f, 32.0f, 32.0f},
        {name, 224.0f, 16.0f, 24.0f},
    };
    for (const Line& line : lines)
        font->drawStringCentered(line.text, textDropShadowOffsetX, line.y + textDropShadowOffsetY, 800.0f,
                                 line.height, line.size, textDropShadowColor[0], textDropShadowColor[1],
                                 textDropShadowColor[2], textDropShadowColor[3]);
    for (const Line& line : lines)
        font->drawStringCentered(line.text, 0.0f, line.y, 800.0f, line.height, line.size, textColor[0],
                                 textColor[1], textColor[2], textColor[3]);

    continueButton->windowRedrawing();

    GLWindow::glBeginDraw2d();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, cursor->texId);
    float mouseX = float(GLWindow::mouseX);
    float mouseY = float(GLWindow::mouseY);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(mouseX, mouseY);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(mouseX + float(cursor->width), mouseY);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(mouseX + float(cursor->width), mouseY + float(cursor->height));
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(mouseX, mouseY + float(cursor->height));
    glEnd();

    GLWindow::swapBuffers();
}
