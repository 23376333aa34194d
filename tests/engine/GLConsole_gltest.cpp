// The console drawn over a real window: its areas, glyph cells and caret
// land in the framebuffer in the configured colours; and the built-in
// commands that need an OpenGL context.

#include "engine/GLConsole.h"
#include "engine/GLTexture.h"
#include "engine/GLTextureManager.h"
#include "engine/GLWindow.h"
#include "game/Game.h"
#include "level/LevelGeometryRenderer.h"
#include "support/GlTestWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool, Status) would clash with its names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace
{
// A 256 by 256 32-bit TGA, every pixel opaque white, so each glyph cell is
// drawn solid in the text colour.
void writeWhiteFont(const std::string& path)
{
    // Builds the 18-byte TGA header field by field: image type 2 (uncompressed true colour), width
    // and height as little-endian 16-bit values whose bytes 0 and 1 make 256, 32 bits per pixel,
    // and a descriptor of 8 alpha bits with 0x20 set so rows run top first. No image ID or colour
    // map follows, so the pixels start right after the header.
    unsigned char header[18] = {0};
    header[2] = 2;
    header[12] = 0;
    header[13] = 1; // width 256
    header[14] = 0;
    header[15] = 1; // height 256
    header[16] = 32;
    header[17] = 8 | 0x20;
    // 256 * 256 pixels of 4 bytes each, every byte 255, so blue, green, red and alpha are all full
    // and any cell of the sheet samples as opaque white.
    std::vector<unsigned char> pixels(256 * 256 * 4, 255);
    FILE* file = std::fopen(path.c_str(), "wb");
    // A failed assertion here returns from this helper only; the set-up that called it carries on.
    ASSERT_NE(file, nullptr);
    std::fwrite(header, 1, sizeof header, file);
    std::fwrite(pixels.data(), 1, pixels.size(), file);
    std::fclose(file);
}

// Channels are held as int so near can subtract them and take absolute differences without
// unsigned wrap-around.
struct Rgb
{
    int r, g, b;
};

// Pixel at (x, y) with y counted from the window's top.
Rgb pixelAt(int x, int y)
{
    unsigned char p[4] = {0, 0, 0, 0};
    // Reads the back buffer, where draw has just rendered; each test swaps only after its checks,
    // so the frame read is the one just drawn.
    glReadBuffer(GL_BACK);
    // glReadPixels counts rows from the bottom, so y from the top becomes height - 1 - y: at 600
    // high, y 0 reads row 599 and y 599 reads row 0. Alpha is read but dropped.
    glReadPixels(x, GLWindow::getClientHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

::testing::AssertionResult near(Rgb actual, Rgb expected)
{
    // Allows 2 per channel for rounding in blending, so a half-transparent 255 may come out as 127
    // or 128 and still match.
    if (std::abs(actual.r - expected.r) <= 2 && std::abs(actual.g - expected.g) <= 2 &&
        std::abs(actual.b - expected.b) <= 2)
        return ::testing::AssertionSuccess();
    // The failure message carries both colours, so a wrong pixel shows what was drawn in its
    // place.
    return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") expected (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ")";
}

// Clears the output first so the returned text holds only this command's reply; at most
// inputLineSize - 1 characters of the line are copied in.
std::string run(const char* line)
{
    GLConsole::clear();
    std::strncpy(GLConsole::inputLine, line, GLConsole::inputLineSize - 1);
    GLConsole::runCommand();
    return GLConsole::getOutputText();
}

// All tests share one 800 by 600 window, one texture manager and one working folder, made once per
// suite. The console's static settings (colours, font size, font texture, input line, cursor)
// carry from test to test, so each test sets the ones it reads.
class GLConsoleGl : public ::testing::Test
{
protected:
    static std::string previousDirectory;
    static std::string folder;

    static void SetUpTestSuite()
    {
        // The starting directory is kept so TearDownTestSuite can change back to it.
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previousDirectory = cwd;
        // The process id in the folder name keeps runs that share TempDir apart.
        folder = ::testing::TempDir() + "quenmere_console_gl_" + std::to_string(getpid());
        mkdir(folder.c_str(), 0755);
        mkdir((folder + "/gfx").c_str(), 0755);
        writeWhiteFont(folder + "/gfx/white.tga");
        // Changing into the folder lets the tests name the font "gfx\\white.tga", relative to it.
        ASSERT_EQ(chdir(folder.c_str()), 0);

        // The grid arithmetic in every test assumes this 800 by 600 client area.
        GLWindow::createWindow("Console test", 800, 600);
        ASSERT_TRUE(GLWindow::exists());
        // Initialised after the window is created, so an OpenGL context is already in place.
        GLTextureManager::initialise();
    }

    static void TearDownTestSuite()
    {
        // The console goes first because it holds a font texture, then the manager, then the
        // window and its context; only then are the font file and its folders removed, innermost
        // first.
        GLConsole::shutdown();
        GLTextureManager::shutdown();
        GLWindow::close();
        std::remove((folder + "/gfx/white.tga").c_str());
        rmdir((folder + "/gfx").c_str());
        rmdir(folder.c_str());
        if (chdir(previousDirectory.c_str()) != 0)
            std::perror("chdir");
    }

    // Runs before each test so the console's output starts empty.
    void SetUp() override
    {
        GLConsole::clearCommands();
        GLConsole::clear();
    }
};
// The out-of-class definitions the static members need.
std::string GLConsoleGl::previousDirectory;
std::string GLConsoleGl::folder;

TEST_F(GLConsoleGl, DrawsAreasGlyphsAndCaretInTheirColours)
{
    ASSERT_EQ(GLWindow::getClientWidth(), 800);
    ASSERT_EQ(GLWindow::getClientHeight(), 600);
    // The backslash path is looked up under the working folder chosen in SetUpTestSuite.
    GLConsole::setFontTexture(GLTexture("gfx\\white.tga"));
    GLConsole::fontSize = 8;
    const float outputBackground[4] = {1.0f, 0.0f, 0.0f, 0.5f};
    const float outputText[3] = {1.0f, 1.0f, 0.0f};
    const float inputBackground[3] = {0.0f, 1.0f, 0.0f};
    const float inputBorder[3] = {1.0f, 0.0f, 1.0f};
    const float inputText[3] = {0.0f, 1.0f, 1.0f};
    // The output background takes four components, its alpha making the area see-through; the
    // other colours take three.
    std::memcpy(GLConsole::outputBackgroundColor, outputBackground, sizeof outputBackground);
    std::memcpy(GLConsole::outputTextColor, outputText, sizeof outputText);
    std::memcpy(GLConsole::inputBackgroundColor, inputBackground, sizeof inputBackground);
    std::memcpy(GLConsole::inputBorderColor, inputBorder, sizeof inputBorder);
    std::memcpy(GLConsole::inputTextColor, inputText, sizeof inputText);

    // The literal is split after \x1b because a hex escape swallows every hex digit that follows,
    // and E is one; as a single literal the two would merge into one different character.
    GLConsole::print("A\tB\nC\rD\x1b" "E");
    std::strcpy(GLConsole::inputLine, "xyz");
    // Cursor 1 puts the caret under the 'y' of "xyz".
    GLConsole::cursorPosition = 1;

    // A blue clear colour under the half-transparent red gives the mixed background checked below.
    GLWindow::clearScreen(0.0f, 0.0f, 1.0f);
    GLConsole::draw();
    // glFinish makes sure all drawing is done before glReadPixels runs.
    glFinish();

    // 800 by 600 with 8-pixel cells: 100 columns, 71 output rows.
    EXPECT_EQ(GLConsole::columns, 100);
    // 75 rows of 8 fit in 600; the bottom 32 pixels (568 to 600) hold the border strips and input
    // box, leaving 71.
    EXPECT_EQ(GLConsole::rows, 71);

    // Output area: half-transparent red over the blue clear colour.
    const Rgb background = {128, 0, 127};
    const Rgb text = {255, 255, 0};
    // Red 1.0 at half alpha over blue 1.0 gives about 128 red and 127 blue; x 400, y 100 lies well
    // above any text.
    EXPECT_TRUE(near(pixelAt(400, 100), background));
    // The last two output rows (y 552 to 560 and 560 to 568): 'A' in column
    // 0, the tab leaves columns 1 to 7 empty, 'B' in column 8; then 'C', the
    // carriage return's empty cell, 'D', the escape's empty cell, 'E'.
    const struct
    {
        int column, y;
        bool glyph;
    } cells[] = {{0, 556, true}, {1, 556, false}, {7, 556, false}, {8, 556, true}, {9, 556, false},
                 {0, 564, true}, {1, 564, false}, {2, 564, true}, {3, 564, false}, {4, 564, true},
                 {5, 564, false}};
    // Each cell is sampled at its centre, x = column * 8 + 4, so column 8 is read at x 68; y 556
    // and 564 are the middles of the last two rows.
    for (const auto& cell : cells)
        EXPECT_TRUE(near(pixelAt(cell.column * 8 + 4, cell.y), cell.glyph ? text : background))
            << "column " << cell.column << " y " << cell.y;
    // Border strips and input box.
    EXPECT_TRUE(near(pixelAt(400, 569), {255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(400, 585), {0, 255, 0}));
    EXPECT_TRUE(near(pixelAt(400, 599), {255, 0, 255}));
    // Input text from y 580: three cells.
    EXPECT_TRUE(near(pixelAt(4, 584), {0, 255, 255}));
    // x 20 is column 2, the 'z'; text cells come out solid because the font is white.
    EXPECT_TRUE(near(pixelAt(20, 584), {0, 255, 255}));
    // x 28 is column 3, past the end of "xyz", so only the input background shows.
    EXPECT_TRUE(near(pixelAt(28, 584), {0, 255, 0}));
    // The caret under column 1 starts at y 591, white.
    EXPECT_TRUE(near(pixelAt(12, 591), {255, 255, 255}));
    // On the caret row column 3 shows background, so the caret spans only the cursor's column.
    EXPECT_TRUE(near(pixelAt(28, 591), {0, 255, 0}));

    // Swapping only after the reads keeps the checked frame in the back buffer while it is read.
    GLWindow::swapBuffers();
}

TEST_F(GLConsoleGl, TabsAndLongLinesWrapAtTheRightEdge)
{
    GLConsole::setFontTexture(GLTexture("gfx\\white.tga"));
    GLConsole::fontSize = 10; // 80 columns, 56 rows
    // Opaque black under white text makes every cell exactly (0, 0, 0) or (255, 255, 255), so on
    // and off need no blending allowance.
    const float opaqueBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    std::memcpy(GLConsole::outputBackgroundColor, opaqueBlack, sizeof opaqueBlack);
    std::memcpy(GLConsole::outputTextColor, white, sizeof white);
    // The lines are an empty one, 71 s with a tab and W, 75 t with a tab and U, and 100 v; with
    // wrapping they take rows 50 to 55, the last six of 56.
    GLConsole::print("\n" + std::string(71, 's') + "\tW\n" + std::string(75, 't') + "\tU\n" + std::string(100, 'v'));
    GLWindow::clearScreen(0.0f, 0.0f, 1.0f);
    GLConsole::draw();
    glFinish();
    ASSERT_EQ(GLConsole::columns, 80);
    ASSERT_EQ(GLConsole::rows, 56);
    const Rgb on = {255, 255, 255}, off = {0, 0, 0};
    // Row 51: a tab at column 71 moves on to column 72.
    EXPECT_TRUE(near(pixelAt(705, 515), on));
    // At 10-pixel cells x 705 is column 70, the last s; x 715 is the tab's gap at column 71 and x
    // 725 the W at column 72, the next multiple of 8.
    EXPECT_TRUE(near(pixelAt(715, 515), off));
    EXPECT_TRUE(near(pixelAt(725, 515), on));
    // Rows 52 and 53: a tab at column 75 moves the text to the next row.
    EXPECT_TRUE(near(pixelAt(745, 525), on));
    // Column 74 holds the last t and column 75 stays empty; the next tab stop, 80, is past the
    // last column, 79, so U opens row 53 at column 0 with column 1 empty.
    EXPECT_TRUE(near(pixelAt(755, 525), off));
    EXPECT_TRUE(near(pixelAt(5, 535), on));
    EXPECT_TRUE(near(pixelAt(15, 535), off));
    // Rows 54 and 55: 100 characters show as 80 and 20.
    EXPECT_TRUE(near(pixelAt(795, 545), on));
    // The first 80 v reach column 79 (x 795); the other 20 fill columns 0 to 19 of row 55, so x
    // 195 is lit and x 205 is not.
    EXPECT_TRUE(near(pixelAt(195, 555), on));
    EXPECT_TRUE(near(pixelAt(205, 555), off));
    GLWindow::swapBuffers();
}

TEST_F(GLConsoleGl, GridSizeAndInputLineScrolling)
{
    GLConsole::setFontTexture(GLTexture("gfx\\white.tga"));
    const float black[3] = {0.0f, 0.0f, 0.0f};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    std::memcpy(GLConsole::inputBackgroundColor, black, sizeof black);
    std::memcpy(GLConsole::inputTextColor, white, sizeof white);

    // 12-pixel cells: 800 / 12 is 66 columns, raised to 80; 600 / 12 - 4 rows.
    GLConsole::fontSize = 12;
    GLWindow::clearScreen(0.0f, 0.0f, 1.0f);
    GLConsole::draw();
    EXPECT_EQ(GLConsole::columns, 80);
    EXPECT_EQ(GLConsole::rows, 46);
    GLWindow::swapBuffers();

    // A line longer than the 100 columns of 8-pixel cells, cursor at its
    // end: the text scrolls so the cursor stands in the last column, which
    // is left free for it.
    GLConsole::fontSize = 8;
    // Zeroing the whole buffer before writing 150 w leaves the string ending at index 150.
    std::memset(GLConsole::inputLine, 0, sizeof GLConsole::inputLine);
    std::memset(GLConsole::inputLine, 'w', 150);
    // Cursor 150 stands after the last w; with column 99 kept for it, 99 characters show before
    // it, w 51 to 149 in columns 0 to 98.
    GLConsole::cursorPosition = 150;
    GLWindow::clearScreen(0.0f, 0.0f, 1.0f);
    GLConsole::draw();
    glFinish();
    // Column 98 shows a w and column 99 only black background on the text row; on the caret row
    // only column 99 is white.
    EXPECT_TRUE(near(pixelAt(98 * 8 + 4, 584), {255, 255, 255}));
    EXPECT_TRUE(near(pixelAt(99 * 8 + 4, 584), {0, 0, 0}));
    EXPECT_TRUE(near(pixelAt(99 * 8 + 4, 591), {255, 255, 255}));
    EXPECT_TRUE(near(pixelAt(98 * 8 + 4, 591), {0, 0, 0}));
    GLWindow::swapBuffers();

    // Cursor at the start of that line: no scrolling, all 100 columns drawn.
    GLConsole::cursorPosition = 0;
    GLWindow::clearScreen(0.0f, 0.0f, 1.0f);
    GLConsole::draw();
    glFinish();
    EXPECT_TRUE(near(pixelAt(99 * 8 + 4, 584), {255, 255, 255}));
    EXPECT_TRUE(near(pixelAt(4, 591), {255, 255, 255}));
    GLWindow::swapBuffers();
    // Reset because the input line and cursor are static and carry into later tests.
    std::memset(GLConsole::inputLine, 0, sizeof GLConsole::inputLine);
    GLConsole::cursorPosition = 0;
}

TEST_F(GLConsoleGl, WithoutGlyphTextureOnlyTheAreasAreDrawn)
{
    // The console's font texture is deleted and nulled here; a later test gives it a new one
    // through setFontTexture.
    delete GLConsole::fontTexture;
    GLConsole::fontTexture = nullptr;
    GLConsole::fontSize = 8;
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(GLConsole::outputBackgroundColor, black, sizeof black);
    const float white[3] = {1.0f, 1.0f, 1.0f};
    std::memcpy(GLConsole::outputTextColor, white, sizeof white);
    // SetUp cleared the output, so "AAAA" is the last output line, the row around y 564.
    GLConsole::print("AAAA");
    GLWindow::clearScreen(0.0f, 0.0f, 1.0f);
    GLConsole::draw();
    glFinish();
    // Column 0 of that row shows the black output background, not white text, since no glyphs are
    // drawn.
    EXPECT_TRUE(near(pixelAt(4, 564), {0, 0, 0}));
    GLWindow::swapBuffers();
}

TEST_F(GLConsoleGl, ContextCommandsReportTheDevice)
{
    // The reply opens with a rule of 64 asterisks between blank lines, the heading and a second
    // rule; the device text after it is checked only for being there.
    std::string renderer = run("Renderer");
    const std::string rule = "\n\n" + std::string(64, '*') + "\n\n";
    const std::string head = rule + "Graphics renderer" + rule;
    ASSERT_EQ(renderer.compare(0, head.size(), head), 0);
    EXPECT_GT(renderer.size(), head.size());

    std::list<std::string> extensions;
    GLWindow::getExtensionList(extensions);
    ASSERT_FALSE(extensions.empty());
    std::string listed = run("Extensions");
    // An extension the window reports must appear in the listing, followed by a newline.
    EXPECT_NE(listed.find(extensions.front() + "\n"), std::string::npos);
    std::string typed = "IsExtension " + extensions.front();
    // IsExtension answers with one of two fixed lines; a made-up name gives the second.
    EXPECT_EQ(run(typed.c_str()), "\nExtension detected.");
    EXPECT_EQ(run("IsExtension GL_NOT_AN_EXTENSION"), "\nExtension not found.");

    // The expected replies quote whatever sample count the window has now, so the test works from
    // any starting mode.
    std::string count = std::to_string(GLWindow::getAntiAliasingMode());
    EXPECT_EQ(run("AntiAliasingSamples"), "\nAntiAliasingSamples is " + count);
    // Asking for 0 leaves the count as it was, as the reply shows.
    EXPECT_EQ(run("AntiAliasingSamples 0"), "\nAntiAliasingSamples is now " + count);
    // A count of 1 is taken, and the window still exists after the change.
    EXPECT_EQ(run("AntiAliasingSamples 1"), "\nAntiAliasingSamples is now 1");
    EXPECT_EQ(GLWindow::getAntiAliasingMode(), 1);
    ASSERT_TRUE(GLWindow::exists());

    // During a game the static geometry is rebuilt for the new context.
    uint8_t wasRunning = Game::running;
    Game::running = 1;
    std::string rebuilt = run("AntiAliasingSamples 1");
    Game::running = wasRunning;
    EXPECT_NE(rebuilt.find("\nInitialising level geometry renderer..."), std::string::npos) << rebuilt;
    // 29 is the length of "\nAntiAliasingSamples is now 1", so the reply still ends with that line
    // after the rebuild's messages.
    EXPECT_EQ(rebuilt.substr(rebuilt.size() - 29), "\nAntiAliasingSamples is now 1");
    // Shuts down the geometry renderer the command started.
    LevelGeometryRenderer::shutdown();

    std::string level = run("AnisotropicFilteringLevel 4");
    // The reply is compared with the level the manager holds afterwards rather than with 4, so the
    // test does not assume it became exactly 4.
    EXPECT_EQ(level, "\nAnisotropicFilteringLevel is now " + std::to_string(GLTextureManager::anisotropyLevel));
    EXPECT_EQ(run("AnisotropicFilteringLevel"),
              "\nAnisotropicFilteringLevel is " + std::to_string(GLTextureManager::anisotropyLevel));
    EXPECT_EQ(run("TextureQuality 1"), "\nTextureQuality is now 1");
    EXPECT_EQ(GLTextureManager::textureDetailLevel, 1u);
    // Puts texture quality back to 0 for the following tests.
    EXPECT_EQ(run("TextureQuality 0"), "\nTextureQuality is now 0");

    // Leaving fullscreen keeps the 800 by 600 client size the other tests rely on, and the window
    // is not resizeable.
    EXPECT_EQ(run("Fullscreen false"), "\nFullscreen is now false");
    EXPECT_FALSE(GLWindow::isResizeable());
    EXPECT_EQ(GLWindow::getClientWidth(), 800);
    EXPECT_EQ(GLWindow::getClientHeight(), 600);

    bool vsync = GLWindow::vsyncEnabled();
    // VsyncEnable without an argument only reports the current state.
    EXPECT_EQ(run("VsyncEnable"), std::string("\nVsyncEnable is ") + (vsync ? "true" : "false"));
}

// Presses and releases Insert on the window through the X server, so the
// window's Insert toggle flips the way a real key press flips it.
void pressInsert()
{
    // instanceHandle holds the X display connection on this platform.
    Display* display = static_cast<Display*>(GLWindow::instanceHandle);
    ASSERT_NE(display, nullptr);
    // The toggle's state before the events is what pumpUntil waits to see change.
    bool before = GLWindow::keyboardKeyToggled(45);
    // A press and then a release are sent as synthetic events to the window, with the keycode the
    // server maps to Insert.
    for (int type : {KeyPress, KeyRelease})
    {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xkey.type = type;
        event.xkey.display = display;
        event.xkey.window = GLWindow::windowHandle;
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.keycode = XKeysymToKeycode(display, XK_Insert);
        event.xkey.same_screen = True;
        XSendEvent(display, GLWindow::windowHandle, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                   &event);
    }
    // XSync flushes both events and waits for the server to process them.
    XSync(display, False);
    // Pumps the window's events until the toggle differs from before; a failure ends this helper
    // only, not the calling test.
    ASSERT_TRUE(gltest::pumpUntil([&] { return GLWindow::keyboardKeyToggled(45) != before; }));
}

// Presses Insert only when the toggle differs from the wanted state, so repeated calls with the
// same value change nothing.
void setInsertMode(bool on)
{
    if (GLWindow::keyboardKeyToggled(45) != on)
        pressInsert();
}

// One typing case: the mode, the line and cursor before 'X' is pressed, and the line and cursor
// expected after it.
struct TypeCase
{
    bool insert;
    std::string line;
    int cursor;
    std::string after;
    int cursorAfter;
};

TEST_F(GLConsoleGl, TypingFollowsTheInsertToggle)
{
    // 'X' types a lower-case x, the character every case expects.
    ASSERT_EQ(GLWindow::keyboardKeyToAscii('X'), 'x');
    ASSERT_EQ(GLWindow::keyboardKeyToAscii(0x70), 0); // F1 gives no character
    // 255 characters fill the line, leaving index 255 for the terminator.
    const std::string full(255, 'a');
    // Overwrite replaces the character under the cursor and insert pushes the rest right; at the
    // end both append. A full line refuses inserting and appending but allows overwriting inside
    // it, and 254 characters leave room for one insert.
    const TypeCase cases[] = {
        {false, "abc", 1, "axc", 2},
        {true, "abc", 1, "axbc", 2},
        {false, "abc", 3, "abcx", 4},
        {true, "", 0, "x", 1},
        {true, full, 10, full, 10},                              // full: refused
        {false, full, 255, full, 255},                           // full, at the end: refused
        {false, full, 0, "x" + full.substr(1), 1},               // full, replacing: fine
        {true, std::string(254, 'b'), 0, "x" + std::string(254, 'b'), 1},
    };
    for (const TypeCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.insert ? "insert " : "overwrite ") + c.line.substr(0, 8) + " at " +
                     std::to_string(c.cursor));
        setInsertMode(c.insert);
        std::memset(GLConsole::inputLine, 0, sizeof GLConsole::inputLine);
        std::memcpy(GLConsole::inputLine, c.line.data(), c.line.size());
        GLConsole::cursorPosition = c.cursor;
        // A non-default history index and completion prefix make it visible whether typing resets
        // them.
        GLConsole::historyIndex = 3;
        GLConsole::completionPrefix = "TEX";
        GLConsole::keyPressed('X');
        EXPECT_EQ(std::string(GLConsole::inputLine), c.after);
        EXPECT_EQ(GLConsole::cursorPosition, c.cursorAfter);
        // Even a refused key must leave the terminator at index 255.
        EXPECT_EQ(GLConsole::inputLine[255], '\0');
        // Only a changed line is expected to reset history and completion; refused keys are not
        // checked for it.
        if (c.after != c.line)
        {
            EXPECT_EQ(GLConsole::historyIndex, -1);
            EXPECT_TRUE(GLConsole::completionPrefix.empty());
        }
    }
    // A key without a character changes nothing.
    std::strcpy(GLConsole::inputLine, "abc");
    GLConsole::cursorPosition = 1;
    // 0x70 gives no character, as the assertion at the top shows.
    GLConsole::keyPressed(0x70);
    EXPECT_STREQ(GLConsole::inputLine, "abc");
    EXPECT_EQ(GLConsole::cursorPosition, 1);
}

TEST_F(GLConsoleGl, CaretShowsTheInsertMode)
{
    GLConsole::setFontTexture(GLTexture("gfx\\white.tga"));
    GLConsole::fontSize = 8;
    std::strcpy(GLConsole::inputLine, "xyz");
    GLConsole::cursorPosition = 0;
    const float black[3] = {0.0f, 0.0f, 0.0f};
    // A black input background lets the white caret stand out on its own.
    std::memcpy(GLConsole::inputBackgroundColor, black, sizeof black);

    setInsertMode(true);
    GLWindow::clearScreen(0.0f, 0.0f, 1.0f);
    GLConsole::draw();
    glFinish();
    // Insert mode: the caret starts at y 591 and is gone by 593.
    EXPECT_TRUE(near(pixelAt(4, 591), {255, 255, 255}));
    EXPECT_TRUE(near(pixelAt(4, 593), {0, 0, 0}));
    GLWindow::swapBuffers();

    setInsertMode(false);
    GLWindow::clearScreen(0.0f, 0.0f, 1.0f);
    GLConsole::draw();
    glFinish();
    // Overwrite mode: the caret still covers 595 and ends before 597, a taller block than in
    // insert mode.
    EXPECT_TRUE(near(pixelAt(4, 591), {255, 255, 255}));
    EXPECT_TRUE(near(pixelAt(4, 595), {255, 255, 255}));
    EXPECT_TRUE(near(pixelAt(4, 597), {0, 0, 0}));
    GLWindow::swapBuffers();
}

} // namespace
