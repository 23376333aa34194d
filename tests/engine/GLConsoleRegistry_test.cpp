// The command side of the console: registration, parsing, dispatch with its
// usage and echo texts, Tab completion and the listing.

#include "engine/GLConsole.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// What the last handler call received.
struct Call
{
    // Number of handler calls since the last reset; each dispatch case expects exactly 0 or 1.
    int count = 0;
    std::string form;
    std::string argument;
    bool set = false;
};
// Shared by every handler below; SetUp and each dispatch case reset it, so a stale call cannot
// satisfy a later check.
Call lastCall;

// Every handler reports through here; `form` names which of the thirteen handlers ran, and
// `argument` is its input rendered as text so one string comparison covers all value types.
void record(const char* form, const std::string& argument, bool set)
{
    ++lastCall.count;
    lastCall.form = form;
    lastCall.argument = argument;
    lastCall.set = set;
}

// This form has no set flag, so "set" is taken to mean a non-empty argument; with nothing typed it
// returns "got ", which the echo shows as "StrGS is got ".
std::string stringGetSet(std::string value) { record("string getset", value, !value.empty()); return "got " + value; }
// Reading returns 2.5, which differs from any value the cases set, so the echo tells a read from a
// write; on a read the console passes 0, recorded as "0.000000".
float floatGetSet(float value, bool set) { record("float getset", std::to_string(value), set); return set ? value : 2.5f; }
bool boolGetSet(bool value, bool set) { record("bool getset", value ? "true" : "false", set); return set ? value : true; }
// Reads return 7, so the echo "IntGS is 7" shows that the getter's result, not the passed 0, is
// printed.
int intGetSet(int value, bool set) { record("int getset", std::to_string(value), set); return set ? value : 7; }
// Receives the raw rest of the line after the name, so the cases can check which spaces and tabs
// survive.
void stringSet(std::string rest) { record("string set", rest, true); }
void floatSet(float value) { record("float set", std::to_string(value), true); }
void boolSet(bool value) { record("bool set", value ? "true" : "false", true); }
void intSet(int value) { record("int set", std::to_string(value), true); }
// The four queries return fixed values that the "is" echoes compare against, including negatives
// such as -0.5 and -12.
std::string stringQuery() { record("string query", "", false); return "text"; }
float floatQuery() { record("float query", "", false); return -0.5f; }
bool boolQuery() { record("bool query", "", false); return false; }
int intQuery() { record("int query", "", false); return -12; }
void action() { record("action", "", false); }

// Registers one command per handler signature, in mixed case, so the dispatch table can exercise
// every form and the case-insensitive lookup.
void registerAllForms()
{
    GLConsole::addCommand("StrGS", &stringGetSet);
    GLConsole::addCommand("FltGS", &floatGetSet);
    GLConsole::addCommand("BoolGS", &boolGetSet);
    GLConsole::addCommand("IntGS", &intGetSet);
    GLConsole::addCommand("StrSet", &stringSet);
    GLConsole::addCommand("FltSet", &floatSet);
    GLConsole::addCommand("BoolSet", &boolSet);
    GLConsole::addCommand("IntSet", &intSet);
    GLConsole::addCommand("StrQ", &stringQuery);
    GLConsole::addCommand("FltQ", &floatQuery);
    GLConsole::addCommand("BoolQ", &boolQuery);
    GLConsole::addCommand("IntQ", &intQuery);
    GLConsole::addCommand("Act", &action);
}

// Runs a line the way Return does, without the echo of the typed line.
std::string run(const char* line)
{
    // Clearing first makes getOutputText return only what this one command printed.
    GLConsole::clear();
    // The bounded copy leaves the last byte of inputLine untouched, and clear has just zeroed it,
    // so the line is always terminated.
    std::strncpy(GLConsole::inputLine, line, GLConsole::inputLineSize - 1);
    GLConsole::runCommand();
    return GLConsole::getOutputText();
}

class GLConsoleRegistry : public ::testing::Test
{
protected:
    // Empties the registry completely, built-ins included; tests that need the built-ins call
    // clearCommands themselves. Clearing completionPrefix stops a Tab cycle from one test leaking
    // into the next, since all of this state is static.
    void SetUp() override
    {
        GLConsole::commands.clear();
        GLConsole::completionPrefix.clear();
        GLConsole::clear();
        lastCall = Call();
    }
    // Leaves the static console state empty so later suites start from the same place.
    void TearDown() override
    {
        GLConsole::commands.clear();
        GLConsole::completionPrefix.clear();
        GLConsole::clear();
    }

    // Types a line, presses Tab `presses` times and returns what the line
    // showed after each press.
    std::vector<std::string> tabs(const char* typed, int presses)
    {
        // Each call starts a fresh cycle: the prefix is cleared and the cursor is put at the end
        // of the typed text. strcpy relies on clear having zeroed the line and on callers passing
        // short literals.
        GLConsole::clear();
        GLConsole::completionPrefix.clear();
        std::strcpy(GLConsole::inputLine, typed);
        GLConsole::cursorPosition = static_cast<int>(std::strlen(typed));
        std::vector<std::string> shown;
        for (int i = 0; i < presses; ++i)
        {
            GLConsole::keyPressed(9);
            shown.push_back(GLConsole::inputLine);
            // Every completion is expected to leave the cursor at the end of whatever the line now
            // holds.
            EXPECT_EQ(GLConsole::cursorPosition, static_cast<int>(std::strlen(GLConsole::inputLine)));
        }
        return shown;
    }
};

struct DispatchCase
{
    const char* line;
    const char* form;      // handler expected to run, or "" for none
    const char* argument;  // what it received
    bool set;
    // Exact output of the command: it starts with "\n" whenever anything is printed, and it is
    // empty for successful setters and actions.
    const char* printed;
};

TEST_F(GLConsoleRegistry, EveryFormDispatchesEchoesAndRefusesAsWorded)
{
    registerAllForms();
    // The cases pin down the parsing rules. "-.5" is accepted but "1e5" is not, and extra words
    // are refused. Leading spaces are skipped, but a leading tab makes the name unknown. An empty
    // or all-space line prints nothing. Echoes always use the registered spelling. Reads pass
    // defaults such as 0, "0.000000" or false, with set false.
    const DispatchCase cases[] = {
        // string getter-setter: never refused; empty rest reads
        {"StrGS", "string getset", "", false, "\nStrGS is got "},
        {"strgs two  words", "string getset", "two  words", true, "\nStrGS is now got two  words"},
        // float getter-setter
        {"FltGS", "float getset", "0.000000", false, "\nFltGS is 2.500000"},
        {"fltgs 1.5", "float getset", "1.500000", true, "\nFltGS is now 1.500000"},
        {"FltGS -.5", "float getset", "-0.500000", true, "\nFltGS is now -0.500000"},
        {"FltGS 1e5", "", "", false, "\nUSAGE: FltGS < number OR nothing >"},
        {"FltGS 1 2", "", "", false, "\nUSAGE: FltGS < number OR nothing >"},
        // boolean getter-setter
        {"BoolGS", "bool getset", "false", false, "\nBoolGS is true"},
        {"BoolGS TRUE", "bool getset", "true", true, "\nBoolGS is now true"},
        {"BoolGS fAlSe", "bool getset", "false", true, "\nBoolGS is now false"},
        {"BoolGS yes", "", "", false, "\nUSAGE: BoolGS < true OR false OR nothing >"},
        {"BoolGS true false", "", "", false, "\nUSAGE: BoolGS < true OR false OR nothing >"},
        // integer getter-setter
        {"IntGS", "int getset", "0", false, "\nIntGS is 7"},
        {"IntGS -42", "int getset", "-42", true, "\nIntGS is now -42"},
        {"IntGS 1.5", "", "", false, "\nUSAGE: IntGS < integer number OR nothing >"},
        {"IntGS 1 2", "", "", false, "\nUSAGE: IntGS < integer number OR nothing >"},
        // string setter: the raw rest, also empty, spaces beyond the first kept
        {"StrSet", "string set", "", true, ""},
        {"StrSet  x", "string set", " x", true, ""},
        {"StrSet a\tb ", "string set", "a\tb ", true, ""},
        // float setter
        {"FltSet 3", "float set", "3.000000", true, ""},
        {"FltSet", "", "", false, "\nUSAGE: FltSet < number >"},
        {"FltSet x", "", "", false, "\nUSAGE: FltSet < number >"},
        // boolean setter
        {"BoolSet true", "bool set", "true", true, ""},
        {"BoolSet", "", "", false, "\nUSAGE: BoolSet < true OR false >"},
        {"BoolSet 1", "", "", false, "\nUSAGE: BoolSet < true OR false >"},
        // integer setter
        {"IntSet 9", "int set", "9", true, ""},
        {"IntSet", "", "", false, "\nUSAGE: IntSet < integer number >"},
        {"IntSet 9 9", "", "", false, "\nUSAGE: IntSet < integer number >"},
        // queries
        {"StrQ", "string query", "", false, "\nStrQ is text"},
        {"StrQ ", "string query", "", false, "\nStrQ is text"},
        {"StrQ a", "", "", false, "\nUSAGE: StrQ < nothing >"},
        {"FltQ", "float query", "", false, "\nFltQ is -0.500000"},
        {"FltQ 1", "", "", false, "\nUSAGE: FltQ < nothing >"},
        {"BoolQ", "bool query", "", false, "\nBoolQ is false"},
        {"BoolQ true", "", "", false, "\nUSAGE: BoolQ < nothing >"},
        {"IntQ", "int query", "", false, "\nIntQ is -12"},
        {"IntQ 1", "", "", false, "\nUSAGE: IntQ < nothing >"},
        // action
        {"   act", "action", "", false, ""},
        {"Act now", "", "", false, "\nUSAGE: Act < nothing >"},
        // not registered / nothing to run
        {"Nope", "", "", false, "\nUNKNOWN COMMAND. USE 'COMMANDS' FOR A LIST OF AVAILABLE COMMANDS."},
        {"", "", "", false, ""},
        {"     ", "", "", false, ""},
        {"\tAct", "", "", false, "\nUNKNOWN COMMAND. USE 'COMMANDS' FOR A LIST OF AVAILABLE COMMANDS."},
    };
    for (const DispatchCase& c : cases)
    {
        SCOPED_TRACE(std::string("typed: '") + c.line + "'");
        // Reset per case so count measures this line alone.
        lastCall = Call();
        std::string printed = run(c.line);
        EXPECT_EQ(printed, c.printed);
        // An empty form means the line must be refused or ignored without calling any handler.
        if (c.form[0] == '\0')
        {
            EXPECT_EQ(lastCall.count, 0) << "called " << lastCall.form;
        }
        else
        {
            EXPECT_EQ(lastCall.count, 1);
            EXPECT_EQ(lastCall.form, c.form);
            EXPECT_EQ(lastCall.argument, c.argument);
            EXPECT_EQ(lastCall.set, c.set);
        }
    }
}

// Not reset by SetUp; the gravity tests set it before reading it.
float storedGravity = 0.0f;
// A float getter-setter that keeps state, so a plain read echoes the last value set.
float gravityHandler(float value, bool set)
{
    if (set)
        storedGravity = value;
    return storedGravity;
}

TEST_F(GLConsoleRegistry, NamesMatchInAnyCaseAndEchoAsRegistered)
{
    GLConsole::addCommand("Gravity", &gravityHandler);
    EXPECT_EQ(run("gravity 9.81"), "\nGravity is now 9.810000");
    EXPECT_EQ(run("GRAVITY 9.81"), "\nGravity is now 9.810000");
    EXPECT_FLOAT_EQ(storedGravity, 9.81f);

    // Registering the same name in another case replaces the record.
    GLConsole::addCommand("gravity", &gravityHandler);
    // The registry is keyed by the upper-case name, so the second registration replaces the first
    // instead of adding one. The record keeps the newest spelling, which the read echo then shows
    // as "gravity".
    ASSERT_EQ(GLConsole::commands.size(), 1u);
    EXPECT_EQ(GLConsole::commands.begin()->first, "GRAVITY");
    EXPECT_EQ(run("Gravity"), "\ngravity is 9.810000");
}

TEST_F(GLConsoleRegistry, HugeNumbersEchoWithoutOverflow)
{
    GLConsole::addCommand("Gravity", &gravityHandler);
    // 39 digits, just under the float maximum: "%f" gives 39 digits and six decimals.
    std::string printed = run("Gravity 300000000000000000000000000000000000000");
    // Checking the head first makes the substr below meaningful: 39 digits plus the point and six
    // decimals give 46 characters.
    const std::string head = "\nGravity is now ";
    ASSERT_EQ(printed.compare(0, head.size(), head), 0) << printed;
    std::string number = printed.substr(head.size());
    EXPECT_EQ(number.size(), 39u + 7u) << number;
    EXPECT_EQ(number.substr(number.size() - 7), ".000000");

    // Beyond the float range: whatever the conversion makes of it (the
    // largest float or infinity) is echoed whole.
    printed = run("Gravity 9999999999999999999999999999999999999999999999999999999999999999");
    // The expected text is formatted the same way as the echo, so the check holds whether the
    // conversion saturated to the largest float or to infinity. 400 bytes leave room for the
    // 46-character number plus the head.
    char expected[400];
    std::snprintf(expected, sizeof expected, "\nGravity is now %f", static_cast<double>(storedGravity));
    EXPECT_EQ(printed, expected);
    // Shows the out-of-range number reached the handler instead of being refused as a usage error.
    EXPECT_GT(storedGravity, 3.0e38f);
}

TEST_F(GLConsoleRegistry, RegistrationRefusesMalformedRecordsSilently)
{
    // Each record is malformed in one way: empty name, a space in the name, null handler, null
    // name, or a kind outside the known forms. addCommandInternal is used for the last because the
    // typed overloads cannot produce a bad kind. All must be dropped without any output.
    GLConsole::addCommand("", &action);
    GLConsole::addCommand("Two words", &action);
    GLConsole::addCommand("Null", static_cast<GLConsole::ActionFunction>(nullptr));
    GLConsole::addCommand(nullptr, &action);
    GLConsoleCommand badKind;
    badKind.name = "BadKind";
    badKind.function = &action;
    badKind.kind = 5;
    GLConsole::addCommandInternal(badKind);
    EXPECT_TRUE(GLConsole::commands.empty());
    EXPECT_EQ(GLConsole::getOutputText(), "");

    GLConsole::addCommand("Act", &action);
    // Removing a null or unregistered name is a no-op, and removal matches names
    // case-insensitively ("aCT").
    GLConsole::removeCommand(nullptr);
    GLConsole::removeCommand("Other");
    EXPECT_EQ(GLConsole::commands.size(), 1u);
    GLConsole::removeCommand("aCT");
    EXPECT_TRUE(GLConsole::commands.empty());
    EXPECT_EQ(GLConsole::getOutputText(), "");
}

// Erases its own registry entry while the console is still dispatching to it.
void selfRemovingAction()
{
    record("self removing", "", false);
    GLConsole::removeCommand("Once");
}

TEST_F(GLConsoleRegistry, HandlerMayRemoveItsOwnCommand)
{
    GLConsole::addCommand("Once", &selfRemovingAction);
    // The action prints nothing; the second run shows the entry really is gone.
    EXPECT_EQ(run("Once"), "");
    EXPECT_EQ(lastCall.count, 1);
    EXPECT_EQ(run("Once"), "\nUNKNOWN COMMAND. USE 'COMMANDS' FOR A LIST OF AVAILABLE COMMANDS.");
}

TEST_F(GLConsoleRegistry, ClearCommandsKeepsOnlyTheBuiltIns)
{
    GLConsole::addCommand("Act", &action);
    GLConsole::clearCommands();
    EXPECT_EQ(GLConsole::commands.count("ACT"), 0u);
    const char* builtIns[] = {"Quit", "Clear", "Commands", "Version", "Memory", "Fullscreen",
                              "LogConsole", "Renderer", "TextureList", "TextureMemory",
                              "TextureReload", "Extensions", "IsExtension", "AntiAliasingSamples",
                              "AnisotropicFilteringLevel", "VsyncEnable", "TextureQuality", "Map"};
    // clearCommands drops user commands and leaves exactly these 18 built-ins.
    EXPECT_EQ(GLConsole::commands.size(), 18u);
    for (const char* name : builtIns)
    {
        std::string key = name;
        // Keys are the upper-case names. The char is cast to unsigned char before toupper so
        // negative char values stay in its valid range.
        for (char& ch : key)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        ASSERT_EQ(GLConsole::commands.count(key), 1u) << name;
        // The record keeps the mixed-case spelling for echoes, completion and listing.
        EXPECT_EQ(GLConsole::commands[key].name, name);
    }
}

TEST_F(GLConsoleRegistry, TabCyclesThroughMatchesInKeyOrder)
{
    GLConsole::clearCommands();
    // Matches come in upper-case key order (TEXTURELIST < TEXTUREMEMORY < TEXTUREQUALITY <
    // TEXTURERELOAD) and wrap back to the first after the last. A single match stays put, and no
    // match leaves the typed text as it is.
    EXPECT_EQ(tabs("tex", 5), (std::vector<std::string>{"TextureList", "TextureMemory", "TextureQuality",
                                                       "TextureReload", "TextureList"}));
    EXPECT_EQ(tabs("quit", 3), (std::vector<std::string>{"Quit", "Quit", "Quit"}));
    EXPECT_EQ(tabs("zz", 2), (std::vector<std::string>{"zz", "zz"}));
    // An empty line shows the first command of all, and then keeps it.
    EXPECT_EQ(tabs("", 3), (std::vector<std::string>{"AnisotropicFilteringLevel", "AnisotropicFilteringLevel",
                                                    "AnisotropicFilteringLevel"}));
}

TEST_F(GLConsoleRegistry, EditingEndsTheCompletionCycle)
{
    GLConsole::clearCommands();
    EXPECT_EQ(tabs("tex", 2).back(), "TextureMemory");
    // Backspace ends the cycle; the next Tab completes the edited text anew.
    GLConsole::keyPressed(8);
    // Backspace drops the last character and ends the cycle. The next Tab therefore uses
    // "TextureMemor" as the prefix, which matches only TextureMemory, so further presses keep it.
    EXPECT_TRUE(GLConsole::completionPrefix.empty());
    EXPECT_STREQ(GLConsole::inputLine, "TextureMemor");
    GLConsole::keyPressed(9);
    EXPECT_STREQ(GLConsole::inputLine, "TextureMemory");
    GLConsole::keyPressed(9);
    EXPECT_STREQ(GLConsole::inputLine, "TextureMemory");

    // Cursor movement keeps it.
    tabs("tex", 1);
    // Tab left the line as TextureList. Home and Right only move the cursor and keep the cycle, so
    // the next Tab steps on to TextureMemory.
    GLConsole::keyPressed(36);
    GLConsole::keyPressed(39);
    GLConsole::keyPressed(9);
    EXPECT_STREQ(GLConsole::inputLine, "TextureMemory");
}

TEST_F(GLConsoleRegistry, CompletionReplacesTheWholeLine)
{
    GLConsole::addCommand("Ab", &action);
    GLConsole::addCommand("Abcdefgh", &action);
    // Stepping from the 8-character name back to the 2-character one must zero the old tail; bytes
    // 2 and 7 are checked for that.
    EXPECT_EQ(tabs("ab", 3), (std::vector<std::string>{"Ab", "Abcdefgh", "Ab"}));
    // No tail of the longer name stays behind the shorter one.
    EXPECT_EQ(std::strlen(GLConsole::inputLine), 2u);
    EXPECT_EQ(GLConsole::inputLine[2], '\0');
    EXPECT_EQ(GLConsole::inputLine[7], '\0');
}

TEST_F(GLConsoleRegistry, NamesLongerThanTheLineAreNotCopied)
{
    // A 300-character name does not fit the line, so completion skips it: the line keeps "l" and
    // the cursor stays at 1.
    std::string longName(300, 'L');
    GLConsole::addCommand(longName.c_str(), &action);
    std::vector<std::string> shown = tabs("l", 1);
    EXPECT_EQ(shown[0], "l");
    EXPECT_EQ(GLConsole::cursorPosition, 1);
}

TEST_F(GLConsoleRegistry, ListingFiltersByPrefix)
{
    GLConsole::clearCommands();
    // Exact banner printed before every listing, filtered or not.
    const std::string title =
        "\n\n****************************************************************\n\n"
        "Command list: Use Commands < term > to filter listings"
        "\n\n****************************************************************\n\n";
    // Spaces before the filter are skipped, but a trailing space stays part of it, so "tex "
    // matches nothing. Each name is preceded by "\n", and one final "\n" closes the list.
    EXPECT_EQ(run("Commands tex"),
              title + "\nTextureList\nTextureMemory\nTextureQuality\nTextureReload\n");
    EXPECT_EQ(run("Commands    tex"),
              title + "\nTextureList\nTextureMemory\nTextureQuality\nTextureReload\n");
    EXPECT_EQ(run("Commands tex "), title + "\n");
    EXPECT_EQ(run("Commands zzz"), title + "\n");

    // Built from the registry's own iteration order, which is upper-case key order; that is why
    // "Anisotropic…" (ANI) comes before "AntiAliasing…" (ANT).
    std::string all = run("commands");
    std::string expected = title;
    for (const auto& entry : GLConsole::commands)
        expected += "\n" + entry.second.name;
    expected += "\n";
    EXPECT_EQ(all, expected);
    EXPECT_NE(all.find("\nAnisotropicFilteringLevel\nAntiAliasingSamples\nClear\nCommands\n"), std::string::npos);
}

} // namespace
