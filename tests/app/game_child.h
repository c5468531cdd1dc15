#pragma once

// The whole program, from ReadSettings on, in a child process of its own on
// the headless backend: a folder with small settings and quick data made by
// the generator, a child driven by the hand-over hook, and one record sent
// back through a pipe when the hook has seen enough.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "data_set.h"
#include "platform/headless/headless.h"
#include "support/sample_config.h"

// Small frames, few animation frames and a wide monster view keep the data
// quick to make and the games short.
inline std::string SmallGameConfig()
{
    return SampleConfigThen(R"(
L_StartResolution_Width = 80
L_StartResolution_Height = 25
L_Fog_Enabled = 0
L_Bloom_Enabled = 0
L_Skip_Menu = 1
view_dist = 60
L_Monster_View_Dist = 120
L_Monster_Animation_Frames = {
  1, 1, 1, 1, 1, 1, 1, 1, 2, 0,  1, 1, 1, 1, 1, 1, 1, 1, 2, 0,
  1, 1, 1, 1, 1, 1, 1, 1, 2, 0,  1, 1, 1, 1, 1, 1, 1, 1, 2, 0,
  1, 1, 1, 1, 1, 1, 1, 1, 2, 0,  1, 1, 1, 1, 1, 1, 1, 1, 2, 0,
  1, 1, 1, 1, 1, 1, 1, 1, 2, 0,  1, 1, 1, 1, 1, 1, 1, 1, 2, 0,
  2, 2, 2, 2, 2, 2, 2, 2, 0, 2,
}
L_BombThrowTimer = 3.0
)");
}

// A fresh game folder for this test process (tests run side by side),
// holding the settings and the data the generator makes from a fixed seed.
inline std::filesystem::path MakeGameFolder(const std::string& name)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("murkmoor_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    FILE* config = std::fopen((folder / "config.lua").c_str(), "w");
    EXPECT_NE(config, nullptr);
    if (config == nullptr)
        return folder;
    std::fputs(SmallGameConfig().c_str(), config);
    std::fclose(config);
    const fs::path here = fs::current_path();
    fs::current_path(folder);
    DataOptions options;
    options.folder = "data";
    options.quick = true;
    ReadFrameCounts(options);
    EXPECT_TRUE(MakeDataSet(options));
    fs::current_path(here);
    return folder;
}

struct GameChild {
    pid_t pid = -1;
    int pipe = -1;
};

// In the child: where its record goes.
inline int gameChildPipe = -1;

// In the child: sends the record and ends the child there.
// The session the child plays, for its hook to watch.
inline Session* gameChildSession = nullptr;

template <typename Record>
[[noreturn]] void SendRecord(const Record& record)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    const bool whole = write(gameChildPipe, &record, sizeof record) == (ssize_t)sizeof record;
    _exit(whole ? 0 : 3);
}

// Forks a child that plays in the folder from the clock value (the random
// seed), the clock advancing by step milliseconds at every hand-over. The
// hook must end the child with SendRecord, at the latest at a frame limit of
// its own. The child dies with the test process, also when that is killed.
inline GameChild StartGame(const std::filesystem::path& folder, uint32_t clock, uint32_t step, HandOverHook hook)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const pid_t parent = getpid();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent || chdir(folder.c_str()) != 0)
            _exit(2);
        close(ends[0]);
        gameChildPipe = ends[1];
        HeadlessReset();
        HeadlessSetClock(clock);
        HeadlessSetClockStep(step);
        HeadlessSetHandOverHook(std::move(hook));
        Session session;
        gameChildSession = &session;
        RunMurkmoor(session);
    }
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        return {};
    }
    return {child, ends[0]};
}

// Waits for the child's record and its end; a child that ended without a
// whole record fails the test.
template <typename Record>
Record CollectGame(GameChild child)
{
    Record record{};
    EXPECT_GT(child.pid, 0) << "no child started";
    if (child.pid <= 0)
        return record;
    const ssize_t got = read(child.pipe, &record, sizeof record);
    close(child.pipe);
    int status = 0;
    waitpid(child.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    EXPECT_EQ(got, (ssize_t)sizeof record) << "the child sent no record";
    return record;
}
