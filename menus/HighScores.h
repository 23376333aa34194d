#pragma once
// The table of the ten best scores, kept in the file "sav\scores.sav"
// (HighScoreFile), and the modal name-entry dialog that a qualifying score
// opens.
//
// The table and its operations are static. An instance of HighScores is the
// dialog: it becomes the window's event listener, draws itself over a
// background screen until the name is confirmed, and is deleted again.

#include <cstdint>
#include <string>

#include "engine/GLWindowEventListener.h"
#include "engine/Timer.h"
#include "menus/HighScoreEntry.h"
#include "menus/HighScoreFile.h"

class GLFont;
class GLTexture;
class GuiAnimatedButton;
class GuiScreen;
class Sound;

class HighScores final : public GLWindowEventListener
{
public:
    // Ten rows of "NO NAME" with score 0, zero bytes elsewhere.
    static void setDefaultScores();
    // Default table, replaced by the file's rows when the file is whole and
    // starts with the magic number. A file that is there but refused is kept
    // aside so that no later save replaces it.
    static void loadScores();
    // Saves the table (HighScoreFile::save): the file holds either the old
    // table or the new one. A refused file in place, the one the load found
    // or one that another copy of the game left, is kept aside first and
    // never saved over. On failure the old file stays as it was, the console
    // gets a line, and the first failure of the session shows a message
    // box. True when the file holds the table.
    static bool saveScores();
    // Puts the entry above the first row with a smaller score (equal scores
    // stay above it); the last row drops out. No smaller score: no change.
    static void addHighScore(HighScoreEntry entry);
    // Whether the score beats the tenth row.
    static bool scoreQualifies(unsigned score);
    // A qualifying score asks for the name (background drawn behind the
    // dialog), is then entered and the table saved; returns when the dialog
    // has ended.
    static void checkScore(unsigned score, GuiScreen* background);

    static const unsigned int count = HighScoreFile::rowCount;
    static const unsigned int maxNameLength = 20;
    // A row of the table, best first.
    static const HighScoreEntry& row(unsigned int place);
    // What the player is told of a refused file (which file it was, where it
    // is kept); empty when there is nothing to tell. The game shows it once
    // and clears it.
    static std::string refusedFileNotice;

    // The dialog.
    explicit HighScores(GuiScreen* background);
    ~HighScores();

    void mouseMoved(int x, int y) override;
    void mousePressed(int x, int y, int button) override;
    void keyboardPressed(unsigned key) override;
    void windowClosing() override;
    void windowRedrawing() override;

    // Appends a typed character when there is room and it is a letter, a
    // digit or a space; other characters are ignored.
    void typeCharacter(char character);
    // Whether a virtual-screen position lies on the continue button, its
    // edges included.
    bool pointOnButton(int vx, int vy) const;

    char name[21];
    uint32_t nameLength;
    GuiScreen* background;
    bool running;
    GLTexture* cursor;
    GLFont* font;
    Sound* highScoreSound;
    GuiAnimatedButton* continueButton;
    float textColor[4];
    float textDropShadowOffsetX;
    float textDropShadowOffsetY;
    float textDropShadowColor[4];
    bool closing;
    float closeDelay;
    Timer timer;

private:
    friend struct HighScoresTestAccess;

    // Keeps the refused file aside (HighScoreFile::keepAside), tells the
    // console and leaves refusedFileNotice for the player. A file that is no
    // longer the refused one (another copy saved a table over it) stays
    // where it is. On failure refusedFileInPlace stays set, refusedFile
    // names the file, and no save writes over it.
    static bool keepRefusedFileAside(const HighScoreFile::Identity& refused);

    static HighScoreEntry scores[count];
    // Why the last save failed ("writing sav/scores.sav.tmp: File too
    // large"); empty after a save that worked.
    static std::string saveFailure;
    // Whether the player has been shown a failed save in this session.
    static bool saveFailureShown;
    // A refused file is still where the table is saved, and which file that
    // is.
    static bool refusedFileInPlace;
    static HighScoreFile::Identity refusedFile;

    HighScores(const HighScores&) = delete;
    HighScores& operator=(const HighScores&) = delete;
    static void mapToVirtual(int x, int y, int& vx, int& vy);
};
