/*
 * Checks that starting the sound with one missing, garbled or empty file ends the game with the
 * fatal status and a message that names the result and the file. Each case writes a complete data
 * set, spoils one file and starts the sound in a child process.
 */
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "sound/game_sound.h"
#include "sound/test_directory.h"
#include "support/stdout_to_stderr.h"

struct BrokenFile {
    const char* name;
    const char* path;
    bool missing;          // else it holds `contents`
    const char* contents;  // null for a WAV without a single frame
    SoundResult result;
};

// StartGame is not called here, so previous_directory stays empty and the inherited TearDown
// changes no directory.
class BrokenFileTest : public GameSoundTest, public testing::WithParamInterface<BrokenFile> {};

static std::string EscapeRegex(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        // The message has to match literally: "intro.wav" becomes "intro\.wav", and the brackets
        // around the result number are escaped too.
        if (std::string(".^$|()[]{}*+?\\").find(c) != std::string::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

TEST_P(BrokenFileTest, EndsTheGameWithTheResultAndTheFilesName)
{
    const BrokenFile& broken = GetParam();
    GameSounds sounds = {Silent(), Silent(), Silent(), Silent()};
    std::string message = "FMOD error! (" + std::to_string(broken.result) + ") " + SoundErrorString(broken.result) +
                          "\n" + broken.path + "\n";
    game_directory = NewDirectory("game");
    WriteGameSounds(game_directory, sounds);
    std::string path = game_directory + "/" + broken.path;
    if (broken.missing)
        std::filesystem::remove(path);
    else if (broken.contents != nullptr)
        WriteBytes(path, broken.contents);
    else
        WriteWav(path, Tone{0.0f, 441.0f, 0.5f, 1});
    // In this style the child runs the test again from its start, so the steps above are carried
    // out there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only stderr is matched, so stdout is sent there before the sound starts. The chdir happens
    // in the child and leaves the parent's directory as it was.
    EXPECT_EXIT(
        {
            StdoutToStderr();
            ASSERT_EQ(chdir(game_directory.c_str()), 0);
            InitSoundOn(audio, SoundOutputLoopback);
        },
        testing::ExitedWithCode(FATAL_EXIT_STATUS), "^" + EscapeRegex(message) + "$");
}

// The first field becomes part of the test's name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFileTest,
    testing::Values(BrokenFile{"MissingIntro", "data/sounds/intro.wav", true, nullptr, SoundErrFileNotFound},
                    BrokenFile{"MissingBoom", "data/sounds/boom.wav", true, nullptr, SoundErrFileNotFound},
                    BrokenFile{"GarbledGrowl", "data/sounds/z003.wav", false, "not a sound at all\n",
                               SoundErrFormat},
                    BrokenFile{"EmptyTaunt", "data/sounds/kto_iz_nas_5.wav", false, nullptr, SoundErrFileBad},
                    BrokenFile{"MissingMusic", "data/music/music.mp3", true, nullptr, SoundErrFileNotFound},
                    BrokenFile{"GarbledMusic", "data/music/music.mp3", false, "not a sound at all\n",
                               SoundErrFormat}),
    [](const testing::TestParamInfo<BrokenFile>& info) { return std::string(info.param.name); });
