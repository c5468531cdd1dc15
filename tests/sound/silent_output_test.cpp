#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "sound/game_sound.h"
#include "sound/openal_config.h"
#include "sound/sound_frame.h"

namespace {

// A machine without a sound device: the one backend allowed has no device
// to open, and says so on standard error.
struct NoDeviceEnvironment : testing::Environment {
    void SetUp() override { UseOpenAlConfig("[general]\ndrivers = oss\n[oss]\ndevice = /nonexistent/dsp\n"); }
};

testing::Environment* const ENVIRONMENT = testing::AddGlobalTestEnvironment(new NoDeviceEnvironment);

}  // namespace

class SilentOutputTest : public GameSoundTest {
protected:
    void StartSilentGame(const Tone& music)
    {
        StartGame(GameSounds{Silent(), music, Silent(), Silent()}, SoundOutputDevice);
    }
};

TEST_F(SilentOutputTest, StartsQuietlyWithoutADevice)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    StartSilentGame(Silent());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(IsValid(audio.music_channel));
}

// The silent output keeps real time: a sound lasts at least its length,
// however fast the machine, and then the frame's step lets go of it. A busy
// machine only makes it later; the bound below is for a broken output.
TEST_F(SilentOutputTest, SoundsStillLastTheirLength)
{
    using Clock = std::chrono::steady_clock;
    const Tone shot = {0.3f, 441.0f, 0.5f, 1};
    const auto giveUp = std::chrono::seconds(30);
    // From before the output opens: after a stall (the loading) it catches
    // up on up to a second.
    Clock::time_point started = Clock::now();
    StartGame(GameSounds{Silent(), Silent(), Silent(), shot}, SoundOutputDevice);
    SoundChannel channel = {};
    ASSERT_EQ(SoundSystemPlaySound(audio.system, audio.hit, false, &channel), SoundOk);
    while (IsValid(channel) && Clock::now() - started < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        UpdateListenerAndMusic(world, audio);
    }
    std::chrono::duration<double> ended = Clock::now() - started;
    ASSERT_FALSE(IsValid(channel)) << "the sound did not end within " << giveUp.count() << " s";
    EXPECT_GE(ended.count(), shot.seconds);
}

// OpenAL reports a device still open when the process ends: the game's
// exits (std::exit, as the terminal backend ends the game) must leave
// nothing on the player's terminal.
TEST_F(SilentOutputTest, ExitsWithoutAWordFromTheAudioLibraries)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StartSilentGame(Silent());
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^$");
}
