/*
 * Keeps the static high-score table in memory, loads and saves it through HighScoreFile, and runs
 * the name-entry dialog that a qualifying score opens. loadScores fills the table and notes a
 * refused file. saveScores and keepRefusedFileAside share refusedFileInPlace and refusedFile, so a
 * file that could not be kept aside is tried again at each save and is never written over.
 * checkScore makes a dialog instance the window's event listener and pumps the window until the
 * dialog's running flag drops, then adds the entry and saves at once. The dialog draws in an
 * 800x600 virtual space scaled to the window.
 */
#include "menus/HighScores.h"

#include <cstdio>
#include <cstring>
#include <string>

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
#include "platform/VirtualKeys.h"

#include <GL/gl.h>

// The rows go to the file byte for byte, so whatever fills a row sets every byte of it, padding
// included.
HighScoreEntry HighScores::scores[HighScores::count];
// Set by each read and each keeping aside, but only looked at while refusedFileInPlace is set.
HighScoreFile::Identity HighScores::refusedFile;
std::string HighScores::saveFailure;
// Nothing here clears it, so a session shows at most one message box for failed saves.
bool HighScores::saveFailureShown = false;
bool HighScores::refusedFileInPlace = false;
std::string HighScores::refusedFileNotice;

namespace
{

const char* const saveFailureCaption = "High scores";

} // namespace

void HighScores::setDefaultScores()
{
    TRACE("HighScores::setDefaultScores");
    for (HighScoreEntry& entry : scores)
    {
        // Zeroing the whole row first leaves the name's tail and the padding as zero bytes, so a
        // default row saved to the file carries no leftover memory.
        std::memset(&entry, 0, sizeof(entry));
        std::strcpy(entry.name, "NO NAME");
        entry.score = 0;
    }
}

void HighScores::loadScores()
{
    TRACE("HighScores::loadScores");
    // The default table comes first, so a missing or refused file leaves ten "NO NAME" rows with
    // score 0.
    setDefaultScores();
    refusedFileInPlace = false;
    // Read into a local array: the table is replaced only when the outcome is Read, never by part
    // of a file.
    HighScoreEntry rows[count];
    switch (HighScoreFile::read(rows, refusedFile))
    {
    case HighScoreFile::Missing:
        return;
    case HighScoreFile::Refused:
        // The next save would replace it: whatever the file still holds is
        // kept under another name for the player to look at.
        refusedFileInPlace = true;
        keepRefusedFileAside(refusedFile);
        return;
    case HighScoreFile::Read:
        break;
    }
    for (unsigned int i = 0; i < count; ++i)
        scores[i] = rows[i];
}

bool HighScores::keepRefusedFileAside(const HighScoreFile::Identity& refused)
{
    TRACE("HighScores::keepRefusedFileAside");
    // Recorded before trying, so that if keeping it aside fails, the next saveScores tries this
    // same file again.
    refusedFile = refused;
    const HighScoreFile::Aside aside = HighScoreFile::keepAside(refused);
    const std::string fileName = HighScoreFile::shownName;
    switch (aside.outcome)
    {
    // The file is gone or already replaced by another copy's table, so there is nothing to tell
    // and saving may go ahead.
    case HighScoreFile::NothingToKeep:
        refusedFileInPlace = false;
        return true;
    case HighScoreFile::KeptAside:
        refusedFileInPlace = false;
        GLConsole::print(("\nThe high-score file " + fileName + " is damaged; it is kept as " + aside.keptAs +
                          " and the table starts afresh.")
                             .c_str());
        refusedFileNotice = "The high-score file " + fileName +
                            " could not be read, so the table starts empty.\nThe file is kept as " + aside.keptAs +
                            ".";
        return true;
    case HighScoreFile::NotKept:
        break;
    }
    // Still set, so saveScores starts from RefusedInPlace and tries again to keep this file aside
    // before any save; returning false ends its retry loop.
    refusedFileInPlace = true;
    GLConsole::print(("\nThe high-score file " + fileName + " is damaged and could not be kept aside (" +
                      std::strerror(aside.error) + "); no new table will be saved over it.")
                         .c_str());
    refusedFileNotice = "The high-score file " + fileName +
                        " could not be read, so the table starts empty.\nIt could not be kept aside (" +
                        std::strerror(aside.error) + "), so no new scores will be saved over it.";
    return false;
}

bool HighScores::saveScores()
{
    TRACE("HighScores::saveScores");
    HighScoreFile::SaveResult saved;
    // Starting from RefusedInPlace with the recorded file sends a file that could not be kept
    // aside at load through the loop below, which retries keeping it aside, instead of writing
    // over it.
    saved.outcome = HighScoreFile::RefusedInPlace;
    saved.refused = refusedFile;
    if (!refusedFileInPlace)
        saved = HighScoreFile::save(scores);
    // Each refused file found in place is kept aside before the table goes
    // there; another copy of the game can put only so many there meanwhile.
    for (int attempt = 0; attempt < 3 && saved.outcome == HighScoreFile::RefusedInPlace; ++attempt)
    {
        // Example: a refused file left by another copy makes the first save return RefusedInPlace;
        // attempt 0 keeps it aside and saves again. At most three keepings aside are tried, and a
        // failed one ends the loop at once with RefusedInPlace still the outcome.
        if (!keepRefusedFileAside(saved.refused))
            break;
        saved = HighScoreFile::save(scores);
    }
    switch (saved.outcome)
    {
    case HighScoreFile::Saved:
        saveFailure.clear();
        return true;
    case HighScoreFile::RefusedInPlace:
        // Reached when keeping aside failed or the three attempts ran out.
        saveFailure = std::string("the damaged file ") + HighScoreFile::shownName + " could not be kept aside";
        break;
    case HighScoreFile::Failed:
        saveFailure = saved.failure;
        break;
    }

    const std::string message =
        "The high scores could not be saved to " + std::string(HighScoreFile::shownName) + " (" + saveFailure + ").";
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
        // Later failures reach only the console and standard error.
        std::fprintf(stderr, "%s\n", message.c_str());
    }
    return false;
}

void HighScores::addHighScore(HighScoreEntry entry)
{
    TRACE("HighScores::addHighScore");
    for (unsigned int place = 0; place < count; ++place)
    {
        // Strict comparison, so equal scores keep their place above the new one. Example: rows
        // 500, 300, 300, 100, … and an entry of 300 put it at place 3, before the 100.
        if (scores[place].score < entry.score)
        {
            // Copies from the bottom up so each row is moved before it is overwritten; the tenth
            // row is lost.
            for (unsigned int i = count - 1; i > place; --i)
                scores[i] = scores[i - 1];
            scores[place] = entry;
            return;
        }
    }
}

const HighScoreEntry& HighScores::row(unsigned int place)
{
    TRACE("HighScores::row");
    // place must be below count; it is used as an index without a check.
    return scores[place];
}

bool HighScores::scoreQualifies(unsigned score)
{
    TRACE("HighScores::scoreQualifies");
    for (const HighScoreEntry& entry : scores)
    {
        // The same strict test addHighScore uses, so true here means addHighScore will insert the
        // entry.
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
    // Put back after the loop, so the screen that called resumes getting events.
    GLWindowEventListener* previousListener = GLWindow::getEventListener();
    HighScores* dialog = new HighScores(background);
    GLWindow::setEventListener(dialog);
    // The loop also ends when the window is gone (windowClosing closes it); the entry is then
    // still added, with whatever name was typed, possibly empty.
    while (GLWindow::exists() && dialog->running)
    {
        GLWindow::requestRepaint();
        GLWindow::run();
    }
    GLWindow::setEventListener(previousListener);

    HighScoreEntry entry;
    // name starts zero-filled and never gets more than maxNameLength (20) characters, so the 21
    // bytes copied are the name and zeros; this copy must come before the dialog is deleted.
    std::memcpy(entry.name, dialog->name, sizeof(entry.name));
    // Zeroed so the row written to the file holds no leftover stack bytes.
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
    // Typed characters only ever replace zeros, so the name stays terminated.
    std::memset(name, 0, sizeof(name));
    ConfigFile game("cfg\\game.cfg");
    ConfigFile general("cfg\\menu_general.cfg");
    ConfigFile levelFinished("cfg\\menu_levelFinished.cfg");

    // cursor, font and sound belong to the dialog and are deleted in the destructor.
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
    // The first update in windowRedrawing then measures from the dialog's start.
    timer.reset();

    highScoreSound->setVolume(1.0f);
    // Played as the dialog opens.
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
    // Maps window pixels onto the 800x600 space the button's coordinates use. Example: in a
    // 1600x1200 client area, a pointer at (800, 300) maps to (400, 150).
    vx = int(roundFloat(float(x) * 800.0f / width));
    vy = int(roundFloat(float(y) * (600.0f / height)));
}

bool HighScores::pointOnButton(int vx, int vy) const
{
    TRACE("HighScores::pointOnButton");
    // Edges count: a button at x 300 with width 200 covers 300 through 500.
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
        // Focus is set only when it changes, so each crossing of the button's edge gives a single
        // gainedFocus or lostFocus call.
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
    // Once closing, all input is ignored until the dialog ends.
    if (closing)
        return;
    int vx, vy;
    mapToVirtual(x, y, vx, vy);
    // A press counts only while the button's state is 1; it then goes to the button itself and
    // starts the close.
    if (pointOnButton(vx, vy) && continueButton->state == 1)
    {
        continueButton->mousePressed(vx, vy, button);
        // running is not cleared here: windowRedrawing clears it once closeDelay has run out, and
        // the dialog, button included, is drawn until then.
        closing = true;
    }
}

void HighScores::typeCharacter(char character)
{
    TRACE("HighScores::typeCharacter");
    // nameLength stays at most maxNameLength (20), so name[20] always stays the terminator.
    if (nameLength >= maxNameLength)
        return;
    // Only ASCII letters, digits and space; whatever keyboardKeyToAscii gives for other keys is
    // dropped here.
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
    if (key == virtualKey::Enter || key == virtualKey::Escape)
    {
        // Passed to the button as a press at (0, 0) with button 1, the same call a click on it
        // makes, and the close starts as for a click.
        continueButton->mousePressed(0, 0, 1);
        closing = true;
        return;
    }
    if (key == virtualKey::Backspace)
    {
        if (nameLength > 0)
        {
            // The last character goes back to zero, keeping the buffer zero beyond nameLength.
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
    // checkScore's loop sees the window gone and ends the dialog.
    GLWindow::close();
}

void HighScores::windowRedrawing()
{
    TRACE("HighScores::windowRedrawing");
    timer.update();
    if (closing)
    {
        // The check comes before the subtraction, so running drops on the first frame that starts
        // with the delay used up. Example: at 60 frames a second, 0.8 s runs out after about 48
        // frames and running drops on the next.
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
    // From here on everything is drawn in the 800x600 space, whatever the window's size.
    glScalef(clientWidth / 800.0f, clientHeight / 600.0f, 1.0f);

    // Covers the background screen, leaving a tenth of it showing through.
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
    // With maxNameLength 20 and 24-unit glyphs, fieldLeft is 400 - 240 - 60 = 100, so the field
    // spans 100 to 700, even about the centre.
    const float fieldRight = 800.0f - fieldLeft;
    const float fieldTop = 210.0f;
    const float fieldBottom = 254.0f;
    // The field takes a dark shade of the text colour, and its outline the text colour at 60% of
    // its alpha.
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
        // Example: five letters give 400 + 60 + 2 = 462, just right of a centred name five 24-unit
        // glyphs wide, which ends at 460.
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
    // name points at the live buffer, so each frame shows the name as typed so far.
    const Line lines[] = {
        {"New high score!", 32.0f, 32.0f, 32.0f},
        {"Please enter name:", 80.0f, 32.0f, 32.0f},
        {name, 224.0f, 16.0f, 24.0f},
    };
    // All shadows go down first, then all text, so no shadow lies over another line's letters.
    for (const Line& line : lines)
        font->drawStringCentered(line.text, textDropShadowOffsetX, line.y + textDropShadowOffsetY, 800.0f,
                                 line.height, line.size, textDropShadowColor[0], textDropShadowColor[1],
                                 textDropShadowColor[2], textDropShadowColor[3]);
    for (const Line& line : lines)
        font->drawStringCentered(line.text, 0.0f, line.y, 800.0f, line.height, line.size, textColor[0],
                                 textColor[1], textColor[2], textColor[3]);

    continueButton->windowRedrawing();

    // The cursor sits at GLWindow's raw mouse position, in window pixels like the coordinates
    // mapToVirtual converts, so the 2-D setup is begun again for it, and texturing, switched off
    // for the plain quads above, is switched back on.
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
