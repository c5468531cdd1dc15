// The data generator as ./play runs it, as separate processes: two at once
// in one folder, one killed part way, one whose writes fail. Each must end
// with the data whole or as it was, and nothing of its own left behind.
// Points in a run are counted in the lines it has printed, never in time.

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_child.h"

namespace fs = std::filesystem;

namespace {

// How long any one wait may take on a busy machine under the sanitizers.
constexpr int WAIT_MS = 120000;

// A generator started in a folder, its standard output and error in a pipe.
struct Generator {
    pid_t pid = -1;
    int output = -1;
    std::string text;
    int status = -1;

    Generator(const fs::path& folder, rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const rlimit limit = {fileSizeLimit, fileSizeLimit};
            if (chdir(folder.c_str()) != 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(100);
            dup2(ends[1], STDOUT_FILENO);
            dup2(ends[1], STDERR_FILENO);
            close(ends[0]);
            execl(GENERATOR, GENERATOR, "--quick", "--seed", "3", "--if-stale", "data", (char*)nullptr);
            _exit(101);
        }
        close(ends[1]);
        output = ends[0];
    }

    // Nothing a test starts outlives it.
    ~Generator()
    {
        if (status < 0 && pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (output >= 0)
            close(output);
    }

    // Reads what came; false at the end of the output or after the wait.
    bool ReadMore()
    {
        pollfd ready = {output, POLLIN, 0};
        char bytes[4096];
        ssize_t got = 0;
        if (poll(&ready, 1, WAIT_MS) <= 0 || (got = read(output, bytes, sizeof bytes)) <= 0)
            return false;
        text.append(bytes, (size_t)got);
        return true;
    }

    ::testing::AssertionResult AwaitLines(int lines)
    {
        while (std::count(text.begin(), text.end(), '\n') < lines)
            if (!ReadMore())
                return ::testing::AssertionFailure() << "no line " << lines << " came; the output:\n" << text;
        return ::testing::AssertionSuccess();
    }

    int Finish()
    {
        while (ReadMore()) {
        }
        waitpid(pid, &status, 0);
        return status;
    }

    void Kill()
    {
        kill(pid, SIGKILL);
        Finish();
    }
};

int Exited(int code) { return code << 8; }

std::map<std::string, std::string> FilesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), folder).string()] = {std::istreambuf_iterator<char>(in), {}};
        }
    return files;
}

std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

class GeneratorRuns : public ::testing::Test {
protected:
    // The whole data set, as one run alone makes it.
    static void SetUpTestSuite()
    {
        const fs::path folder = Folder("reference");
        Generator alone(folder);
        ASSERT_EQ(alone.Finish(), Exited(0)) << alone.text;
        whole = FilesBelow(folder / "data");
        ASSERT_GT(whole.size(), 100u);
    }
    static void TearDownTestSuite() { fs::remove_all(Root()); }

    static fs::path Root()
    {
        return fs::temp_directory_path() / ("murkmoor_generator_runs_" + std::to_string(getpid()));
    }

    // A fresh game folder with the small settings.
    static fs::path Folder(const std::string& name)
    {
        const fs::path folder = Root() / name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "config.lua") << SmallGameConfig();
        return folder;
    }

    static void ExpectWholeDataAndNothingElse(const fs::path& folder)
    {
        EXPECT_EQ(Entries(folder), (std::vector<std::string>{"config.lua", "data"}));
        EXPECT_TRUE(FilesBelow(folder / "data") == whole) << "the data is not the whole data set";
    }

    static inline std::map<std::string, std::string> whole;
};

}  // namespace

// The second starts at several points of the first's run: at once, while
// it makes the first kinds, near its end.
TEST_F(GeneratorRuns, TwoAtOnceInOneFolderEndWithTheWholeDataMadeOnce)
{
    for (int linesBefore : {0, 2, 7, 11}) {
        SCOPED_TRACE("the second starts after line " + std::to_string(linesBefore) + " of the first");
        const fs::path folder = Folder("two_" + std::to_string(linesBefore));
        Generator first(folder);
        ASSERT_TRUE(first.AwaitLines(linesBefore));
        Generator second(folder);
        EXPECT_EQ(first.Finish(), Exited(0)) << first.text;
        EXPECT_EQ(second.Finish(), Exited(0)) << second.text;
        EXPECT_EQ(Count(first.text + second.text, "Game data ready"), 1u) << first.text << second.text;
        if (second.text.find("waiting") != std::string::npos) {
            EXPECT_NE(second.text.find("The game data in data is current"), std::string::npos) << second.text;
        }
        ExpectWholeDataAndNothingElse(folder);
    }
}

// Killed at several points over older data, or over none: the data stays
// as it was (or, should the kill come after the last rename, is the whole
// new data), and the next run completes it and clears what the killed one
// left.
TEST_F(GeneratorRuns, KilledPartWayLeavesTheDataAsItWasAndTheNextRunCompletesIt)
{
    const struct {
        int lines_before;
        bool older_data;
    } cases[] = {{1, true}, {4, true}, {10, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("killed after line " + std::to_string(c.lines_before) + (c.older_data ? " over older data" : ""));
        const fs::path folder = Folder("killed_" + std::to_string(c.lines_before));
        std::map<std::string, std::string> older;
        if (c.older_data) {
            fs::create_directories(folder / "data");
            std::ofstream(folder / "data" / "made_by.txt") << "generator 0\n";
            std::ofstream(folder / "data" / "old.bmp") << "older";
            older = FilesBelow(folder / "data");
        }
        Generator killed(folder);
        ASSERT_TRUE(killed.AwaitLines(c.lines_before));
        killed.Kill();
        const auto after = FilesBelow(folder / "data");
        EXPECT_TRUE(after == older || after == whole) << "the data is neither as it was nor whole";
        Generator next(folder);
        EXPECT_EQ(next.Finish(), Exited(0)) << next.text;
        ExpectWholeDataAndNothingElse(folder);
    }
}

// A run that finds the data current still clears what a killed run left:
// the player who killed ./play and starts it again gets the disk back.
TEST_F(GeneratorRuns, ARunOverCurrentDataClearsWhatAKilledRunLeft)
{
    const fs::path folder = Folder("leftover_beside_current");
    fs::copy(Root() / "reference" / "data", folder / "data", fs::copy_options::recursive);
    for (const char* leftover : {"data.staging-Ab12Cd", "data.new"}) {
        fs::create_directories(folder / leftover / "mon_2");
        std::ofstream(folder / leftover / "mon_2" / "monster_4_8.bmp") << "half written";
    }
    Generator next(folder);
    EXPECT_EQ(next.Finish(), Exited(0)) << next.text;
    EXPECT_EQ(Count(next.text, "Game data ready"), 0u) << next.text;
    ExpectWholeDataAndNothingElse(folder);
}

// Under a file size limit: the colour table (1 MiB) or a terrain map (12 MiB)
// cannot be written whole.
TEST_F(GeneratorRuns, AWriteThatFailsSaysWhyOnceAndRemovesWhatTheRunMade)
{
    const struct {
        rlim_t limit;
        const char* file;
    } cases[] = {{512 << 10, "data/color.oxa"}, {4 << 20, "m.bmp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path folder = Folder("full_" + std::to_string(c.limit));
        Generator failing(folder, c.limit);
        EXPECT_EQ(failing.Finish(), Exited(1)) << failing.text;
        EXPECT_EQ(Count(failing.text, "cannot write"), 1u) << failing.text;
        EXPECT_NE(failing.text.find(std::string(c.file) + ": File too large\n"), std::string::npos) << failing.text;
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"config.lua"});
    }
}
