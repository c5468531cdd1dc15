// murkmoor-headless run as a program, in game folders that share the data
// made for the tests.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// How one run ended: the exit code, or -1 when the program did not exit by itself, for instance
// when a signal killed it.
struct RunResult {
    int status;
    std::string output;  // standard output and error
};

// Runs the program through the shell and waits for its end. The shell splits the arguments, so a
// path with spaces in it needs quotes of its own.
RunResult RunRunner(const std::string& arguments)
{
    const std::string command = std::string(HEADLESS_RUNNER) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    RunResult run{-1, ""};
    char buffer[4096];
    // Reads to the end of the output before pclose, so that the program can neither stall on a
    // full pipe nor lose its reader while still writing.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The whole file as raw bytes; one that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& text)
{
    // The temporary stream closes at the end of this statement, so the text is on file before a
    // runner is started to read it.
    std::ofstream(path, std::ios::binary) << text;
}

// A scratch folder for one test, holding game folders, scripts and dumps.
struct RunnerTest : ::testing::Test {
    fs::path folder;
    void SetUp() override
    {
        // The test's name and the process id keep tests that run side by side out of each other's
        // folders.
        folder = fs::temp_directory_path() /
                 ("murkmoor-runner-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "-" + std::to_string(getpid()));
        // Process ids come round again, so a folder left by a run that was cut short may already
        // have this name.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Returns the path to pass to --script. A name used twice overwrites the earlier script, which
    // is fine once the run that read it has ended.
    std::string Script(const std::string& name, const std::string& text)
    {
        WriteFile(folder / name, text);
        return (folder / name).string();
    }
};

struct StateLine {
    long frames, games, hp, frags, objects, seed;
};

StateLine ParseStateLine(const std::string& output)
{
    StateLine state{};
    // Searches from the end, so that any earlier output holding the same word is passed over.
    const size_t start = output.rfind("frames=");
    const int read = start == std::string::npos
                         ? 0
                         : std::sscanf(output.c_str() + start, "frames=%ld games=%ld hp=%ld frags=%ld objects=%ld seed=%ld",
                                       &state.frames, &state.games, &state.hp, &state.frags, &state.objects, &state.seed);
    // All six numbers must be read. A mismatch fails the test without stopping it, and fields that
    // were not reached stay 0.
    EXPECT_EQ(read, 6) << output;
    return state;
}

// The HUD line's coordinates, from the top row of a dumped frame.
std::pair<int, int> HudPosition(const fs::path& cellsFile)
{
    const std::string bytes = ReadFile(cellsFile);
    EXPECT_EQ(bytes.substr(0, 8), "MMCELLS1");
    // The width is stored low byte first: bytes 80 and 0 give 80. The casts keep a byte above 127
    // from turning negative where char is signed.
    const uint32_t width = (uint8_t)bytes[8] | (uint8_t)bytes[9] << 8;
    std::string top;
    // Cells follow a 16-byte header, four bytes each with the character first, so column 2 is read
    // at byte 24.
    for (uint32_t column = 0; column < width; column++)
        top.push_back(bytes[16 + 4 * column]);
    int x = 0, y = 0;
    const size_t at = top.find(" x=");
    EXPECT_TRUE(at != std::string::npos && std::sscanf(top.c_str() + at, " x=%d y=%d", &x, &y) == 2) << top;
    return {x, y};
}

// Each script line names a frame, a key and its new state. ENTER is held from frame 0 to 3 to get
// past the menu; the keys of the scripts below have no "up" line and stay down to the end of the
// run.
const char* const START = "0 key ENTER down\n3 key ENTER up\n";
// Round and round while throwing, so that the bombs land among the
// monsters that follow.
const char* const CIRCLE = "50 key W down\n50 key Q down\n";
const char* const THROW = "50 key SPACE down\n";

}  // namespace

// Covers missing, malformed, negative and too large values, an unknown option, dump options given
// without their partner, and paths that do not exist. Each must be refused with the usage text as
// well as the code.
TEST_F(RunnerTest, BadArgumentsGiveTheUsageAndCodeTwo)
{
    const std::string badScript = Script("bad.txt", "5 key W sideways\n");
    const std::string arguments[] = {
        "--frames",        "--frames x",        "--frames -3", "--clock 99999999999", "--bogus",
        "--pixels --dump-at 5", "--dump " + folder.string(), "--dump-at 5,x",
        "--script " + (folder / "missing.txt").string(),    "--script " + badScript,
        "--dir " + (folder / "missing").string(),
    };
    for (const std::string& argument : arguments) {
        const RunResult run = RunRunner(argument);
        EXPECT_EQ(run.status, 2) << argument;
        EXPECT_NE(run.output.find("usage: murkmoor-headless"), std::string::npos) << argument << ": " << run.output;
    }
    // The usage text is the same for every mistake, so these two also check that the message tells
    // what was wrong: the line of the script, and the folder.
    EXPECT_NE(RunRunner("--script " + badScript).output.find("line 1"), std::string::npos);
    EXPECT_NE(RunRunner("--dir " + (folder / "missing").string()).output.find("cannot enter"), std::string::npos);
}

// Plays the same script from the same clock twice, dumping into two folders, then compares the
// printed output and each dumped file with its namesake.
TEST_F(RunnerTest, SameArgumentsGiveTheSameFramesByteForByte)
{
    const std::string script = Script("play.txt", std::string(START) + CIRCLE + THROW);
    std::vector<std::string> lines;
    for (const char* dump : {"first", "second"}) {
        fs::create_directories(folder / dump);
        const RunResult run = RunRunner(std::string("--dir ") + TEST_GAME_DIR + " --clock 77 --script " + script +
                                  " --frames 160 --dump-at all --pixels --dump " + (folder / dump).string());
        ASSERT_EQ(run.status, 0) << run.output;
        lines.push_back(run.output);
    }
    EXPECT_EQ(lines[0], lines[1]);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder / "first")) {
        const fs::path twin = folder / "second" / entry.path().filename();
        ASSERT_TRUE(fs::exists(twin)) << twin;
        // Compared inside EXPECT_TRUE so that a difference prints the file's name and not the
        // contents of both files.
        EXPECT_TRUE(ReadFile(entry.path()) == ReadFile(twin)) << entry.path().filename() << " differs";
        files++;
    }
    // The loop alone would pass over an empty folder; the count shows that 160 frames left two
    // files each, 320 in all.
    EXPECT_EQ(files, 2u * 160) << "every frame as cells and pixels";
}

// Two runs differ in nothing but the clock, 1000 and 1001, which the state line reports back as
// the seed. Their dumps of frame 40 must then differ.
TEST_F(RunnerTest, ADifferentClockGivesADifferentWorld)
{
    std::string frames[2];
    StateLine lines[2];
    for (int i = 0; i < 2; i++) {
        const fs::path dump = folder / std::to_string(i);
        fs::create_directories(dump);
        const RunResult run = RunRunner(std::string("--dir ") + TEST_GAME_DIR + " --clock " + std::to_string(1000 + i) +
                                  " --frames 40 --dump-at 40 --dump " + dump.string());
        ASSERT_EQ(run.status, 0) << run.output;
        lines[i] = ParseStateLine(run.output);
        frames[i] = ReadFile(dump / "frame-000040.cells");
    }
    EXPECT_EQ(lines[0].seed, 1000);
    EXPECT_EQ(lines[1].seed, 1001);
    EXPECT_FALSE(frames[0] == frames[1]) << "the monsters and trees stand elsewhere";
}

// Three scripts build on each other, so a failure points at one cause: standing must leave the
// player at the start, walking must move him without frags, and only throwing may bring frags.
TEST_F(RunnerTest, WalkingMovesThePlayerAndBombsAmongMonstersGetFrags)
{
    const struct {
        const char* name;
        std::string script;
        bool moves;
        bool throws;
    } cases[] = {
        {"stand", START, false, false},
        {"walk", std::string(START) + CIRCLE, true, false},
        {"walk and throw", std::string(START) + CIRCLE + THROW, true, true},
    };
    for (const auto& c : cases) {
        const fs::path dump = folder / c.name;
        fs::create_directories(dump);
        // The dump path is quoted because the case names, and so the folders, contain spaces.
        const RunResult run = RunRunner(std::string("--dir ") + TEST_GAME_DIR + " --clock 5 --frames 2500 --dump-at 2500" +
                                  " --dump '" + dump.string() + "' --script " + Script("script.txt", c.script));
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.output;
        const StateLine state = ParseStateLine(run.output);
        const auto [x, y] = HudPosition(dump / "frame-002500.cells");
        // A new game starts at 1024, 1024, so any other reading in the last frame means that the
        // player has walked.
        EXPECT_EQ(x != 1024 || y != 1024, c.moves) << c.name << ": x=" << x << " y=" << y;
        if (c.throws) {
            EXPECT_GT(state.frags, 0) << c.name;
        } else {
            EXPECT_EQ(state.frags, 0) << c.name;
            EXPECT_LE(state.objects, 84000) << c.name << ": no bomb was thrown";
        }
    }
}
