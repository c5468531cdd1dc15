/*
 * Writes config.lua scripts into a temporary folder, lets ReadSettings read them there, and checks
 * either the fields of the global Settings or the exact error text and exit code 1. The scripts
 * are generated from the reader's own key table, so a test states just the keys it changes. A
 * refused script ends the process, so reading happens first in a death test's child; where values
 * are to be checked, the parent reads the same file again once the child has come back. The last
 * part of the path is shared state: the fixture moves the whole process into the folder and back.
 * Separate checks hold the README and the sample config.lua to the key table.
 */
#include "core/settings.h"

#include <sys/stat.h>  // mkfifo
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/settings_reader.h"
#include "app/settings_table.h"
#include "support/posix_shims.h"

namespace fs = std::filesystem;

namespace {

// Starts with a newline of its own. Messages about a key also end in one, so a blank line
// separates them from this text; messages from Lua do not, and this follows on the next line.
const char* const CLOSING = "\nSomething wrong with config.lua. Press any key to exit";
// The child's exit code when ReadSettings came back. It must differ from 1, the code of the
// configuration error exit, and from 0, which an ordinary exit would give.
constexpr int READ_RETURNED = 42;

// A line of the script to be. The value is Lua source, not a result: "80" within its own quotes is
// a Lua string, and "{}" is a table.
struct Key {
    std::string name;
    std::string value;
};

// A table literal of 90 counts; count(k) gives element k.
template <typename Count>
std::string FramesTable(Count count, int elements = 90)
{
    // Elements count from 1, as Lua numbers a table literal. The comma after the last one is legal
    // Lua and adds no element.
    std::string table = "{";
    for (int k = 1; k <= elements; k++)
        table += std::to_string(count(k)) + ",";
    return table + "}";
}

// Element k stands for set (k - 1) / 10 and animation (k - 1) % 10. In sets 0 to 7 the zero falls
// on animation 9, in set 8 on animation 8: k = 10 and k = 89 give 0, while k = 9 and k = 90 give
// 8. The zeros are legal because IsDrawn is false for those elements.
int SampleCount(int k)
{
    int animation = (k - 1) % 10;
    if (k > 80)
        return animation == 8 ? 0 : 8;
    return animation == 9 ? 0 : 8;
}

// The sample counts with one element replaced by a Lua expression.
std::string FramesWith(int element, const std::string& value)
{
    // The value goes in as source text, so Lua evaluates it: "32.5 + 1" reaches the reader as
    // 33.5, and "'x'" as a string.
    std::string table = "{";
    for (int k = 1; k <= 90; k++)
        table += (k == element ? value : std::to_string(SampleCount(k))) + ",";
    return table + "}";
}

// Every key in the order the reader examines them, with playable values.
std::vector<Key> ValidKeys()
{
    std::vector<Key> keys;
    // Walks the reader's table itself, so a key added there enters these scripts without a change
    // here. A key with a range gets its upper end; one that takes any value gets 1.
    for (int32_t i = 0; i < SETTING_KEY_COUNT; i++) {
        const SettingKey& rule = SETTING_KEYS[i];
        const int32_t number = rule.range == AnyValue ? 1 : rule.high;
        keys.push_back({rule.key, rule.kind == SettingFrameCounts ? FramesTable(SampleCount) : std::to_string(number)});
    }
    return keys;
}

std::string ScriptOf(const std::vector<Key>& keys)
{
    std::string script;
    for (const Key& key : keys)
        script += key.name + " = " + key.value + "\n";
    return script;
}

// The valid script with some keys given other values; an empty value
// leaves the key out.
std::string ScriptWith(const std::vector<Key>& changes)
{
    // Changes replace values in place, so the keys stay in the reader's order whatever the order
    // of the changes. A change whose name matches no key has no effect and is not reported.
    std::vector<Key> keys = ValidKeys();
    for (const Key& change : changes)
        for (Key& key : keys)
            if (key.name == change.name)
                key.value = change.value;
    // Empty values are dropped only after the changes are in, since a line with nothing after its
    // equals sign would be a syntax error instead of a missing key.
    std::vector<Key> kept;
    for (const Key& key : keys)
        if (!key.value.empty())
            kept.push_back(key);
    return ScriptOf(kept);
}

// Leaves out the one key that holds a Lua table, whose messages differ from those of the numeric
// keys.
std::vector<std::string> NumericKeyNames()
{
    std::vector<std::string> names;
    for (const Key& key : ValidKeys())
        if (key.name != "L_Monster_Animation_Frames")
            names.push_back(key.name);
    return names;
}

// Each test runs in a folder of its own that holds only its config.lua.
class SettingsFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A death test's child on Windows runs the test again from the
        // start and ends without TearDown: its folder goes inside the one
        // of the test that started it, which that test removes.
        const char* parentFolder = std::getenv(FOLDER_VARIABLE);
        // The variable alone does not mark a child: the parent sets it in its own environment too,
        // so a later test in the same process also finds it. The death test flag is filled only in
        // a child that was started to run the test again.
        const bool child = parentFolder && !GTEST_FLAG_GET(internal_run_death_test).empty();
        std::string pattern = child ? std::string(parentFolder) + "/child_XXXXXX" : "/tmp/murkmoor_settings_XXXXXX";
        // mkdtemp writes the name it chose over the six X characters, so it needs a buffer it can
        // change, and folder may be set only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // A child started later inherits this. Each test in the parent overwrites the folder left
        // by the one before it.
        if (!child)
            setenv(FOLDER_VARIABLE, pattern.c_str(), 1);
        // Taken before the move, for TearDown to return to. The move itself is what makes the
        // reader find this test's file, as it opens config.lua by its bare name.
        previous = fs::current_path();
        fs::current_path(folder);
    }

    void TearDown() override
    {
        // Leaves the folder before deleting it: some systems refuse to remove a current folder,
        // and the next SetUp has to ask for a current path that still exists.
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    static constexpr const char* FOLDER_VARIABLE = "MURKMOOR_SETTINGS_TEST_FOLDER";

    void WriteConfig(const std::string& script)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anything reads the file. Opening it also empties the previous script, which lets
        // a loop write one case after another.
        std::ofstream(folder / "config.lua") << script;
    }

    // The reader's standard output goes to standard error, where the death
    // test compares it.
    static void ReadSettingsShowingOutput()
    {
        // Text still buffered from before would otherwise come out after the switch below and be
        // compared as if the reader had printed it.
        std::fflush(stdout);
        // The redirection lasts for the rest of the process, so this function is called only
        // inside EXPECT_EXIT, where that process is the child.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        ReadSettings();
    }

    // The configuration error exit would end this program: a child reads
    // the script first, and it is read here only if the child came back.
    void ReadAccepted()
    {
        // Whatever the child stored in its Settings is lost when it ends, which is why the parent
        // has to read again. _Exit leaves at once, without exit handlers or static destructors,
        // and the empty pattern accepts any output.
        EXPECT_EXIT(
            {
                ReadSettingsShowingOutput();
                std::_Exit(READ_RETURNED);
            },
            ::testing::ExitedWithCode(READ_RETURNED), "");
        // HasFailure covers the whole running test, so in a loop over cases an earlier failed
        // check also skips this read.
        if (!HasFailure())
            ReadSettings();
    }

    // Eq compares the child's complete output, not a part of it, so one additional or missing
    // newline fails the test.
    void ExpectConfigError(const std::string& script, const std::string& output)
    {
        WriteConfig(script);
        EXPECT_EXIT(ReadSettingsShowingOutput(), ::testing::ExitedWithCode(1), ::testing::Eq(output));
    }

    // The folder is an absolute path under /tmp, or under the parent's folder in a child, so it
    // stays valid after the change of directory.
    fs::path folder;
    fs::path previous;
};

using SettingsTest = SettingsFolder;
using SettingsDeathTest = SettingsFolder;

TEST_F(SettingsTest, StoresEveryKeyInItsField)
{
    // The stored results all differ, so two fields written the wrong way round would show. Strings
    // that hold a number are accepted, even with blanks around it. Integer fields drop the
    // fraction towards zero: 41.9 gives 41, -1.5 gives -1 and 99.99 gives 99.
    WriteConfig(ScriptWith({
        {"L_StartResolution_Width", "\"80\""},
        {"L_StartResolution_Height", "41.9"},
        {"waterlevel", "12.3"},
        {"L_Fog_Enabled", "2"},
        {"L_Fog_R", "-1.5"},
        {"L_Fog_G", "1.9"},
        {"L_Fog_B", "\" 255 \""},
        {"L_Bloom_Enabled", "3"},
        {"L_Bloom_Threshold", "171"},
        {"L_Bloom_High", "0.05"},
        {"L_Bloom_Low", "0.01"},
        {"L_HDR_Nonlinear_Tonemaping_Enabled", "4"},
        {"L_Light_Enabled", "5"},
        {"L_Light_Abmient", "0.6"},
        {"L_Skip_Menu", "6"},
        {"view_dist", "99.99"},
        {"L_Monster_View_Dist", "40.5"},
        {"L_Monster_Animation_Frames", FramesTable([](int k) { return 1 + k % 32; })},
        {"L_BombThrowHor", "1.25"},
        {"L_BombThrowVert", "0.1"},
        {"L_BombThrowTimer", "3.5"},
    }));
    ReadAccepted();

    EXPECT_EQ(Settings.L_StartResolution_Width, 80);
    EXPECT_EQ(Settings.L_StartResolution_Height, 41);
    EXPECT_EQ(Settings.waterlevel, 12.3f);
    EXPECT_EQ(Settings.L_Fog_Enabled, 2);
    EXPECT_EQ(Settings.L_Fog_R, -1);
    EXPECT_EQ(Settings.L_Fog_G, 1);
    EXPECT_EQ(Settings.L_Fog_B, 255);
    EXPECT_EQ(Settings.L_Bloom_Enabled, 3);
    EXPECT_EQ(Settings.L_Bloom_Threshold, 171);
    EXPECT_EQ(Settings.L_Bloom_High, 0.05f);
    EXPECT_EQ(Settings.L_Bloom_Low, 0.01f);
    EXPECT_EQ(Settings.L_HDR_Nonlinear_Tonemaping_Enabled, 4);
    EXPECT_EQ(Settings.L_Light_Enabled, 5);
    EXPECT_EQ(Settings.L_Light_Abmient, 0.6f);
    EXPECT_EQ(Settings.L_Skip_Menu, 6);
    EXPECT_EQ(Settings.view_dist, 99);
    EXPECT_EQ(Settings.L_Monster_View_Dist, 40.5f);
    // The same formula as in the script, with k written as set * 10 + animation + 1. Set 3,
    // animation 1 is element 32, and 1 + 32 % 32 gives 1; the counts stay within 1 to 32, as drawn
    // animations require.
    for (int set = 0; set < 9; set++)
        for (int animation = 0; animation < 10; animation++)
            EXPECT_EQ(Settings.MonsterFrameCounts[set][animation], 1 + (set * 10 + animation + 1) % 32)
                << "set " << set << " animation " << animation;
    EXPECT_EQ(Settings.L_BombThrowHor, 1.25f);
    EXPECT_EQ(Settings.L_BombThrowVert, 0.1f);
    EXPECT_EQ(Settings.L_BombThrowTimer, 3.5f);
}

TEST_F(SettingsTest, ScriptMayComputeWithBaseStringAndMath)
{
    // The values show which parts of Lua a script can use: 99 plus a string length of 2 gives 101,
    // and 7 plus two arguments gives 9. The last value closes its assignment early and goes on
    // with a loop, so the table is filled by running code. The extra global is ignored.
    WriteConfig(ScriptWith({
        {"view_dist", "math.floor(99.7) + #string.rep('a', 2)"},
        {"L_Fog_R", "tonumber('7') + select('#', 1, 2)"},
        {"L_Fog_G", "coroutine.wrap(function() coroutine.yield(33) end)()"},
        {"L_Monster_Animation_Frames",
         "{}; for k = 1, 90 do L_Monster_Animation_Frames[k] = 3 end; unused_extra = {}"},
    }));
    ReadAccepted();

    EXPECT_EQ(Settings.view_dist, 101);
    EXPECT_EQ(Settings.L_Fog_R, 9);
    EXPECT_EQ(Settings.L_Fog_G, 33);
    EXPECT_EQ(Settings.MonsterFrameCounts[8][9], 3);
}

// Whether an animation is drawn by a frame number modulo its count: the
// eight directions of the monsters, and all but animation 8 of the figure.
bool IsDrawn(int k)
{
    // Elements 9 and 10 are animations 8 and 9 of set 0 and not drawn. In set 8 only element 89 is
    // left out, so element 90 is drawn.
    int set = (k - 1) / 10, animation = (k - 1) % 10;
    return set < 8 ? animation < 8 : animation != 8;
}

TEST_F(SettingsTest, AcceptsTheEdgesOfEveryRange)
{
    // The pointer to member lets one loop check a different integer field in each case.
    struct Case {
        Key change;
        int32_t SettingsRecord::*field;
        int32_t stored;
    };
    // The upper limit applies after the fraction is dropped: 1000.9 passes as 1000, though 1001 is
    // refused in ValuesOutOfRange. The fog colours have no range, so a number too large for the
    // field is stored as the nearest 32-bit limit.
    const Case cases[] = {
        {{"L_StartResolution_Width", "2"}, &SettingsRecord::L_StartResolution_Width, 2},
        {{"L_StartResolution_Width", "1000.9"}, &SettingsRecord::L_StartResolution_Width, 1000},
        {{"L_StartResolution_Height", "2"}, &SettingsRecord::L_StartResolution_Height, 2},
        {{"L_StartResolution_Height", "1000"}, &SettingsRecord::L_StartResolution_Height, 1000},
        {{"view_dist", "0"}, &SettingsRecord::view_dist, 0},
        {{"view_dist", "4096.9"}, &SettingsRecord::view_dist, 4096},
        {{"L_Fog_R", "-1e300"}, &SettingsRecord::L_Fog_R, INT32_MIN},
        {{"L_Fog_G", "1e300"}, &SettingsRecord::L_Fog_G, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change.name + " = " + c.change.value);
        WriteConfig(ScriptWith({c.change}));
        ReadAccepted();
        EXPECT_EQ(Settings.*c.field, c.stored);
    }
}

// Drawn animations hold 1 to 32 frames; the others any count up to 32,
// none or fewer included, since nothing picks a frame by it.
TEST_F(SettingsTest, UndrawnAnimationsTakeAnyCountUpToTheTableSize)
{
    // There is no lower limit here: -1.5 is stored as -1, and -1e300 as the smallest 32-bit
    // integer.
    const struct {
        const char* undrawn;
        int32_t stored;
    } cases[] = {{"32", 32}, {"0", 0}, {"-1.5", -1}, {"-1e300", INT32_MIN}};
    // The drawn ones at both ends of their range.
    const auto drawnCount = [](int k) { return k % 2 ? 1 : 32; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.undrawn);
        // Odd drawn elements hold 1 and even ones 32, so both ends of the drawn range are read
        // next to each undrawn value.
        std::string table = "{";
        for (int k = 1; k <= 90; k++)
            table += (IsDrawn(k) ? std::to_string(drawnCount(k)) : c.undrawn) + ",";
        WriteConfig(ScriptWith({{"L_Monster_Animation_Frames", table + "}"}}));
        ReadAccepted();
        // Turns the Lua index back into set and animation: k = 89 is read from [8][8].
        for (int k = 1; k <= 90; k++)
            EXPECT_EQ(Settings.MonsterFrameCounts[(k - 1) / 10][(k - 1) % 10], IsDrawn(k) ? drawnCount(k) : c.stored)
                << "element " << k;
    }
}

// Notepad may save the file with a byte order mark.
TEST_F(SettingsTest, AByteOrderMarkIsSkipped)
{
    WriteConfig("\xEF\xBB\xBF" + ScriptWith({{"view_dist", "77"}}));
    ReadAccepted();
    EXPECT_EQ(Settings.view_dist, 77);
}

TEST_F(SettingsTest, SampleConfigurationOfTheRepositoryReads)
{
    // Three steps up from this source file lead to the repository's root. SetUp has already
    // changed the current folder, so this needs a build in which __FILE__ is an absolute path.
    fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path();
    fs::copy_file(root / "config.lua", folder / "config.lua");
    ReadAccepted();

    EXPECT_EQ(Settings.L_StartResolution_Width, 120);
    EXPECT_EQ(Settings.L_StartResolution_Height, 50);
    // Column 0 is drawn and column 8 is not, so this also shows that the sample's counts for
    // undrawn animations are stored as written.
    for (int set = 0; set < 8; set++) {
        EXPECT_EQ(Settings.MonsterFrameCounts[set][0], 8);
        EXPECT_EQ(Settings.MonsterFrameCounts[set][8], 6);
    }
    EXPECT_EQ(Settings.MonsterFrameCounts[8][9], 6);
}

fs::path RepositoryFile(const char* name)
{
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / name;
}

// Keeps the table's order, which the comparison in SettingKeys depends on.
std::vector<std::string> TableKeyNames()
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < SETTING_KEY_COUNT; i++)
        names.push_back(SETTING_KEYS[i].key);
    return names;
}

// The keys named in the first column of the README's table of settings.
std::vector<std::string> ReadmeKeyNames()
{
    std::ifstream readme(RepositoryFile("README.md"));
    std::vector<std::string> names;
    bool inTable = false;
    // Rows are collected from the line after the exact header up to the first line that does not
    // begin with a bar. If the header is reworded, no name is found and the comparison fails.
    for (std::string line; std::getline(readme, line);) {
        if (line == "| key | what it sets |")
            inTable = true;
        else if (inTable && line.rfind("|", 0) != 0)
            break;
        else if (inTable && line.rfind("|---", 0) != 0) {
            // Takes the text between the first and second bar, so names quoted in the description
            // column are not counted.
            const std::string firstColumn = line.substr(1, line.find('|', 1) - 1);
            // One row may name several keys: each pair of backticks gives a name, and the search
            // resumes after the closing one. A first column of `a`, `b` yields a and then b.
            for (size_t open = firstColumn.find('`'); open != std::string::npos;) {
                const size_t close = firstColumn.find('`', open + 1);
                names.push_back(firstColumn.substr(open + 1, close - open - 1));
                open = firstColumn.find('`', close + 1);
            }
        }
    }
    return names;
}

// The globals the sample config.lua sets, in its order.
std::vector<std::string> SampleKeyNames()
{
    std::ifstream sample(RepositoryFile("config.lua"));
    std::vector<std::string> names;
    for (std::string line; std::getline(sample, line);) {
        // The length of the name the line starts with. It is 0 for an indented line, a comment or
        // a brace, and those are skipped.
        const size_t end = line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_0123456789");
        // Only blanks may stand between the name and the equals sign. In "view_dist = 60" the name
        // ends at 9 and both searches give 10; in "local x = 1" they give 6 and 8, so the line is
        // passed over.
        if (end != 0 && end != std::string::npos && line.find_first_not_of(' ', end) == line.find('=', end))
            names.push_back(line.substr(0, end));
    }
    return names;
}

TEST(SettingKeys, TheReadmeAndTheSampleNameExactlyTheReadersKeys)
{
    // Vectors are equal only with the same names in the same order, so a new key has to go into
    // the table, the README and the sample at the same place.
    EXPECT_EQ(ReadmeKeyNames(), TableKeyNames());
    EXPECT_EQ(SampleKeyNames(), TableKeyNames());
}

// Ends the first line itself; with the newline that CLOSING begins with, the output has a blank
// line in between.
std::string NumberMessage(const std::string& key)
{
    return "'" + key + "' should be a number\n" + CLOSING;
}

// Adds no newline after Lua's text, since CLOSING brings the one that separates them.
std::string CannotRunMessage(const std::string& luaMessage)
{
    return "cannot run configuration file: " + luaMessage + CLOSING;
}

TEST_F(SettingsDeathTest, MissingFile)
{
    // SetUp leaves the folder empty and nothing is written here, so the reader meets a missing
    // file.
    EXPECT_EXIT(ReadSettingsShowingOutput(), ::testing::ExitedWithCode(1),
                ::testing::Eq(CannotRunMessage("cannot open config.lua: No such file or directory")));
}

TEST_F(SettingsDeathTest, ScriptThatCannotRun)
{
    struct Case {
        const char* script;
        const char* lua_message;
    };
    // The first three cases are a syntax error, a raised error and an error value that is no
    // string. The others name libraries that a script must not find. With os.exit present, the
    // child would end with 3, not with the code 1 that is expected.
    const Case cases[] = {
        {"x = = 1\n", "config.lua:1: unexpected symbol near '='"},
        {"\n\nerror('stop here')\n", "config.lua:3: stop here"},
        {"error({})\n", "(error object is not a string)"},
        {"io.write('x')\n", "config.lua:1: attempt to index global 'io' (a nil value)"},
        {"os.exit(3)\n", "config.lua:1: attempt to index global 'os' (a nil value)"},
        {"t = table.concat({})\n", "config.lua:1: attempt to index global 'table' (a nil value)"},
        {"require('x')\n", "config.lua:1: attempt to call global 'require' (a nil value)"},
        {"debug.traceback()\n", "config.lua:1: attempt to index global 'debug' (a nil value)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ExpectConfigError(c.script, CannotRunMessage(c.lua_message));
    }
}

#ifndef _WIN32  // FIFOs are POSIX's
TEST_F(SettingsDeathTest, ConfigThatIsNoFile)
{
    // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
    // does here. The reader has to notice the file's type to give this message instead of hanging.
    ASSERT_EQ(mkfifo((folder / "config.lua").c_str(), 0600), 0);
    EXPECT_EXIT(ReadSettingsShowingOutput(), ::testing::ExitedWithCode(1),
                ::testing::Eq(CannotRunMessage("cannot open config.lua: it is not a regular file")));
    // The folder needs the same name, and create_directory does not replace an existing FIFO.
    fs::remove(folder / "config.lua");
    fs::create_directory(folder / "config.lua");
    EXPECT_EXIT(ReadSettingsShowingOutput(), ::testing::ExitedWithCode(1),
                ::testing::Eq(CannotRunMessage("cannot open config.lua: it is a folder, not a file")));
}

#endif

// What Lua reports comes from the script: its control bytes must not reach
// the terminal as they are.
TEST_F(SettingsDeathTest, ControlBytesInAMessageAreEscaped)
{
    struct Case {
        const char* script;
        const char* lua_message;
    };
    // Lua's escapes are decimal, so \27 is one byte in the script and comes out as the four
    // characters \x1b. A level of 0 makes error leave out the position. The nul does not cut the
    // message short, both bytes of the encoded control character are escaped, and the accented
    // letter, the newline and the tab pass unchanged.
    const Case cases[] = {
        {"error('\\27[?1049h\\27[?25l')\n", "config.lua:1: \\x1b[?1049h\\x1b[?25l"},
        {"error('bell\\7 nul\\0 del\\127 csi\\194\\155 e\\195\\169', 0)\n",
         "bell\\x07 nul\\x00 del\\x7f csi\\xc2\\x9b e\xc3\xa9"},
        {"error('two\\nlines\\ttab', 0)\n", "two\nlines\ttab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ExpectConfigError(c.script, CannotRunMessage(c.lua_message));
    }
}

TEST_F(SettingsDeathTest, AByteOrderMarkKeepsTheLineNumbers)
{
    // The bad statement stands on the second line, so skipping the mark must not swallow the
    // newline that follows it.
    ExpectConfigError("\xEF\xBB\xBF\nx = = 1\n", CannotRunMessage("config.lua:2: unexpected symbol near '='"));
}

// Each ends through the configuration error exit, naming the limit, long
// before the machine runs out of time or memory.
TEST_F(SettingsDeathTest, ScriptBeyondItsLimits)
{
    const std::string time = CannotRunMessage("config.lua ran longer than its limit of 3 seconds");
    const std::string memory = CannotRunMessage("config.lua needed more than its limit of 256 MiB of memory");
    // In the second script pcall catches errors raised inside it, so the limit must hold even
    // then. The fifth keeps strings of 1 MiB, each made different by its number so that Lua cannot
    // share them, and some 256 of them fill the limit. The last one finishes at once but loops
    // when the reader asks for the missing L_Fog_B, so the time limit must cover the reading of
    // keys too.
    const struct {
        std::string script;
        const std::string& message;
    } cases[] = {
        {"while true do end\n", time},
        {"while true do pcall(function() while true do end end) end\n", time},
        // One call of gsub runs long between two instructions.
        {"local s = ('ab'):rep(2^21) for i = 1, 600 do s:gsub('.', '%0%0') end\n", time},
        {"local s = 'x' while true do s = s .. s end\n", memory},
        {"local s, t = ('x'):rep(2^20), {} while true do t[#t + 1] = s .. #t end\n", memory},
        {ScriptWith({{"L_Fog_B", ""}}) + "setmetatable(_G, {__index = function() while true do end end})\n", time},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ExpectConfigError(c.script, c.message);
    }
}

TEST_F(SettingsDeathTest, EveryNumericKeyMissing)
{
    // The other keys keep playable values, so the message can only come from the one left out,
    // which Lua reports as nil.
    for (const std::string& key : NumericKeyNames()) {
        SCOPED_TRACE(key);
        ExpectConfigError(ScriptWith({{key, ""}}), NumberMessage(key));
    }
}

TEST_F(SettingsDeathTest, NumericKeyOfAnotherType)
{
    // The two strings are refused because they do not convert to a number, unlike the quoted 80 in
    // StoresEveryKeyInItsField. The boolean true does not count as 1.
    const char* values[] = {"true", "false", "{}", "function() return 1 end", "'eighty'", "''"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        ExpectConfigError(ScriptWith({{"L_BombThrowVert", value}}), NumberMessage("L_BombThrowVert"));
    }
}

TEST_F(SettingsDeathTest, FramesThatAreNotATable)
{
    // The empty value leaves the key out altogether, and the quoted braces are a string that
    // merely looks like a table.
    const char* values[] = {"", "90", "'{1, 2}'", "true"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        ExpectConfigError(ScriptWith({{"L_Monster_Animation_Frames", value}}),
                          std::string("'L_Monster_Animation_Frames' should be a table\n") + CLOSING);
    }
}

TEST_F(SettingsDeathTest, FrameElementMissingOrNotANumber)
{
    // The first table stops at 89 elements and the second has text in the middle. The third has 90
    // entries, but one sits at index 0, so element 90 is still missing; substr(1) drops the inner
    // table's opening brace.
    const std::string tables[] = {
        FramesTable(SampleCount, 89),
        FramesWith(45, "'x'"),
        "{[0] = 8, " + FramesTable(SampleCount, 89).substr(1),
    };
    for (const std::string& table : tables) {
        SCOPED_TRACE(table);
        // Neither the key nor the element is named for this fault: the output is the closing text
        // alone.
        ExpectConfigError(ScriptWith({{"L_Monster_Animation_Frames", table}}), CLOSING);
    }
}

TEST_F(SettingsDeathTest, ValuesOutOfRange)
{
    struct Case {
        Key change;
        std::string message;
    };
    // Begins with the quote that closes the key's name in the cases below.
    const std::string sizeRange = "' should be between 2 and 1000\n";
    const std::string element = "'L_Monster_Animation_Frames' element ";
    // Numbers far beyond 32 bits must reach the range check as too large or too small, not wrapped
    // by the conversion. Fractions are covered as well: 1.99 is below 2, 0.5 below 1, and 32.5 + 1
    // above 32. The wording follows the element: drawn ones name both limits, undrawn ones such as
    // 9, 10 and 89 only the upper.
    const Case cases[] = {
        {{"L_StartResolution_Width", "1"}, "'L_StartResolution_Width" + sizeRange},
        {{"L_StartResolution_Width", "1001"}, "'L_StartResolution_Width" + sizeRange},
        {{"L_StartResolution_Width", "1e300"}, "'L_StartResolution_Width" + sizeRange},
        {{"L_StartResolution_Height", "1.99"}, "'L_StartResolution_Height" + sizeRange},
        {{"L_StartResolution_Height", "-5"}, "'L_StartResolution_Height" + sizeRange},
        {{"view_dist", "-1"}, "'view_dist' should not be negative\n"},
        {{"view_dist", "-1e300"}, "'view_dist' should not be negative\n"},
        {{"view_dist", "4097"}, "'view_dist' should be at most 4096\n"},
        {{"view_dist", "4194305"}, "'view_dist' should be at most 4096\n"},
        // Finite as a double, but not as a float.
        {{"L_Bloom_Low", "1e39"}, "'L_Bloom_Low' should be a finite number\n"},
        {{"L_Monster_Animation_Frames", FramesWith(1, "33")},
         element + "1 (set 0, animation 0) should be between 1 and 32\n"},
        {{"L_Monster_Animation_Frames", FramesWith(9, "33")},
         element + "9 (set 0, animation 8) should be at most 32\n"},
        {{"L_Monster_Animation_Frames", FramesWith(10, "1e300")},
         element + "10 (set 0, animation 9) should be at most 32\n"},
        {{"L_Monster_Animation_Frames", FramesWith(89, "32.5 + 1")},
         element + "89 (set 8, animation 8) should be at most 32\n"},
        {{"L_Monster_Animation_Frames", FramesWith(78, "0")},
         element + "78 (set 7, animation 7) should be between 1 and 32\n"},
        {{"L_Monster_Animation_Frames", FramesWith(81, "0.5")},
         element + "81 (set 8, animation 0) should be between 1 and 32\n"},
        {{"L_Monster_Animation_Frames", FramesWith(90, "0")},
         element + "90 (set 8, animation 9) should be between 1 and 32\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change.name + " = " + c.change.value);
        ExpectConfigError(ScriptWith({c.change}), c.message + CLOSING);
    }
}

TEST_F(SettingsDeathTest, EveryKeyRefusesANumberThatIsNotFinite)
{
    // Keys with a range also give the finite message here, so that check comes before the range.
    // An infinite width is reported as not finite, while 1e300 in ValuesOutOfRange is reported as
    // out of range.
    for (const std::string& key : NumericKeyNames())
        for (const char* value : {"0/0", "math.huge", "-math.huge"}) {
            SCOPED_TRACE(key + " = " + value);
            ExpectConfigError(ScriptWith({{key, value}}), "'" + key + "' should be a finite number\n" + CLOSING);
        }
    const std::string element = "'L_Monster_Animation_Frames' element ";
    const struct {
        int element;
        std::string message;
    } elements[] = {
        {1, element + "1 (set 0, animation 0) should be a finite number\n"},
        {9, element + "9 (set 0, animation 8) should be a finite number\n"},
        {90, element + "90 (set 8, animation 9) should be a finite number\n"},
    };
    for (const auto& c : elements)
        for (const char* value : {"0/0", "-math.huge"}) {
            SCOPED_TRACE(c.message + value);
            ExpectConfigError(ScriptWith({{"L_Monster_Animation_Frames", FramesWith(c.element, value)}}),
                              c.message + CLOSING);
        }
}

TEST_F(SettingsDeathTest, FirstFailingKeyStopsTheReading)
{
    // What counts is the reader's order, not the order of this list: L_Fog_G is examined before
    // view_dist and L_BombThrowTimer, so only its message appears.
    ExpectConfigError(ScriptWith({{"L_BombThrowTimer", "nil"}, {"L_Fog_G", "'green'"}, {"view_dist", "-4"}}),
                      NumberMessage("L_Fog_G"));
    ExpectConfigError(ScriptWith({{"L_BombThrowHor", "true"}, {"L_Monster_Animation_Frames", "{}"}}),
                      CLOSING);
    // Each key is checked completely before the next one: the range error of the height comes out
    // ahead of the wrong type of waterlevel.
    ExpectConfigError(ScriptWith({{"L_StartResolution_Height", "0"}, {"waterlevel", "{}"}}),
                      "'L_StartResolution_Height' should be between 2 and 1000\n" + std::string(CLOSING));
}

TEST_F(SettingsDeathTest, ErrorRaisedWhileAKeyIsRead)
{
    // Runs after the keys are set, so it acts only when the reader looks up the missing one. Level
    // 2 blames the caller, which is the reader and not a line of Lua, so the message carries no
    // position.
    const char* failingGlobals =
        "setmetatable(_G, {__index = function(t, k) error('no ' .. k, 2) end})\n";
    ExpectConfigError(ScriptWith({{"L_Fog_B", ""}}) + failingGlobals, CannotRunMessage("no L_Fog_B"));

    // The 21 keys take lines 1 to 21; the metatable is set on line 22.
    const char* failingTable =
        "setmetatable(L_Monster_Animation_Frames, {__index = function() error('empty') end})\n";
    ExpectConfigError(ScriptWith({{"L_Monster_Animation_Frames", "{1, 2}"}}) + failingTable,
                      CannotRunMessage("config.lua:22: empty"));
}

}  // namespace
