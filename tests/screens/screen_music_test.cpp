// The music goes on while a screen is open: the start menu's and the end
// screens' loops run the frame loop's sound step, which would restart the
// music had it ended; it loops on its one channel. The game's sound runs on
// the loopback output, mixed 10 ms at every hand-over.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "screens/end_screens.h"
#include "screens/start_menu.h"
#include "sound/channel_checks.h"
#include "sound/recording.h"
#include "sound/sound.h"
#include "sound/sound_files.h"
#include "sound/test_directory.h"

namespace {

constexpr double FRAME_SECONDS = 0.01;
constexpr uint64_t SCREEN_FRAMES = 120;  // ENTER after these
constexpr double BLOCK_SECONDS = 0.05;
const Tone MUSIC = {0.2f, 441.0f, 0.5f, 1};

enum class Screen { StartMenu, GameOver, Victory };

class ScreenMusicTest : public ScreenTest, public testing::WithParamInterface<Screen> {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        const std::string folder = NewDirectory("screen_music");
        WriteGameSounds(folder, GameSounds{Silent(), MUSIC, Silent(), Silent()});
        previous = std::filesystem::current_path();
        ASSERT_EQ(chdir(folder.c_str()), 0);
        InitSoundOn(audio, SoundOutputLoopback);
        HeadlessSetHandOverHook([this](uint64_t frame, const Cell*, int32_t, int32_t) { OnHandOver(frame); });
    }

    void TearDown() override
    {
        ReleaseSound(audio);
        EXPECT_EQ(chdir(previous.string().c_str()), 0);
        ScreenTest::TearDown();
    }

    // The step of the pass before this hand-over must have put a new music
    // channel in place of one that had ended by then.
    void OnHandOver(uint64_t frame)
    {
        hand_overs = frame;
        if (ended_before) {
            EXPECT_FALSE(SameChannel(audio.music_channel, before)) << "not restarted in the pass of frame " << frame - 1;
            restarts++;
        }
        EXPECT_TRUE(IsValid(audio.music_channel)) << "frame " << frame;
        Record(audio.system, FRAME_SECONDS, &recording);
        before = audio.music_channel;
        bool playing = true;
        ended_before = SoundChannelIsPlaying(audio.music_channel, &playing) == SoundOk && !playing;
        if (frame == SCREEN_FRAMES) {
            HeadlessSetKey(KeyEnter, true);
            HeadlessSetKey(KeyEnter, false);
        }
    }

    std::filesystem::path previous;
    Recording recording;
    SoundChannel before = {};
    bool ended_before = false;
    int restarts = 0;
    uint64_t hand_overs = 0;
};

TEST_P(ScreenMusicTest, TheMusicLoopsOnWhileTheScreenIsOpen)
{
    switch (GetParam()) {
    case Screen::StartMenu:
        RunStartMenu(world, assets, audio, clock, presenter, colors, false, frame);
        break;
    case Screen::GameOver:
        ShowGameOver(world, assets, audio, hud, clock, presenter, colors, frame);
        break;
    case Screen::Victory:
        ShowVictory(world, assets, audio, presenter, colors, frame);
        break;
    }
    ASSERT_EQ(hand_overs, SCREEN_FRAMES);
    // 1.2 s of a music 0.2 s long, looped without a restart.
    EXPECT_EQ(restarts, 0);

    // Heard in every block at its level: no break at the seams.
    const std::vector<float> levels = ToneLevels(recording.left, MUSIC.frequency, FramesIn(BLOCK_SECONDS));
    ASSERT_FALSE(levels.empty());
    const float loudest = *std::max_element(levels.begin(), levels.end());
    ASSERT_GT(loudest, 0.01f);
    for (size_t i = 0; i < levels.size(); i++)
        EXPECT_GT(levels[i], 0.9f * loudest) << "block at " << (double)i * BLOCK_SECONDS << " s";
}

std::string ScreenName(const testing::TestParamInfo<Screen>& info)
{
    const char* const names[] = {"StartMenu", "GameOver", "Victory"};
    return names[(int)info.param];
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenMusicTest,
                         testing::Values(Screen::StartMenu, Screen::GameOver, Screen::Victory), ScreenName);

}  // namespace
