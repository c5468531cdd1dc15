#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/sound_frame.h"
#include "sound/game_sound.h"
#include "sound/openal_config.h"

namespace {

// A machine without a sound device: the one backend allowed has no device
// to open, and says so on standard error.
struct NoDeviceEnvironment : testing::Environment {
    void SetUp() override { UseOpenAlConfig("[general]\ndrivers = oss\n[oss]\ndevice = /nonexistent/dsp\n"); }
    void TearDown() override { RemoveTestDirectory(); }
};

testing::Environment* const environment = testing::AddGlobalTestEnvironment(new NoDeviceEnvironment);

}  // namespace

class SilentOutputTest : public GameSoundTest {};

TEST_F(SilentOutputTest, StartsQuietlyWithoutADevice)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    StartGame(GameSounds{Silent(), Silent(), Silent(), Silent()});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(IsValid(MusicChannel));
}

// The silent output keeps real time: the music lasts its length, then the
// frame's step starts it again.
TEST_F(SilentOutputTest, SoundsStillLastTheirLength)
{
    StartGame(GameSounds{Silent(), Tone{0.3f, 441.0f, 0.5f, 1}, Silent(), Silent()});
    SoundChannel first = MusicChannel;
    double restarted = 0.0;
    while (restarted == 0.0 && Elapsed() < 5.0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        UpdateListenerAndMusic();
        if (!SameChannel(MusicChannel, first))
            restarted = Elapsed();
    }
    EXPECT_GT(restarted, 0.25);
    EXPECT_LT(restarted, 2.0);
}

// OpenAL reports a device still open when the process ends: the game's
// exits (std::exit, as the terminal backend ends the game) must leave
// nothing on the player's terminal.
TEST_F(SilentOutputTest, ExitsWithoutAWordFromTheAudioLibraries)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StartGame(GameSounds{Silent(), Silent(), Silent(), Silent()});
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^$");
}
