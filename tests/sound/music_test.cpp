#include <algorithm>
#include <filesystem>
#include <thread>

#include "app/sound_frame.h"
#include "sound/game_sound.h"
#include "sound/wave_output.h"
#include "support/stdout_to_stderr.h"

// The intro and the music are the same mono tone at two pitches, so the
// intro's level is the music's at full volume.
const Tone INTRO = {0.3f, 882.0f, 0.5f, 1};
constexpr double BLOCK_SECONDS = 0.05;

struct MusicBlocks {
    std::vector<float> levels;  // the music's tone in each block
    float full;                 // the intro's level, the music's at volume 1
    size_t first;               // the first block with the music at its level
};

static MusicBlocks MeasureMusic(const Recording& recording)
{
    size_t block = FrameAt(recording, BLOCK_SECONDS);
    std::vector<float> intro = ToneLevels(recording.left, recording.rate, INTRO.frequency, block);
    MusicBlocks music = {ToneLevels(recording.left, recording.rate, 441.0f, block),
                         *std::max_element(intro.begin(), intro.end()), 0};
    while (music.first < music.levels.size() && music.levels[music.first] < 0.08f * music.full)
        music.first++;
    return music;
}

class MusicTest : public GameSoundTest {
protected:
    // The block in which InitSound returned, however long it took here.
    size_t StartMusicGame(const Tone& music)
    {
        StartGame(GameSounds{INTRO, music, Silent(), Silent()});
        return (size_t)(Elapsed() / BLOCK_SECONDS);
    }
};

TEST_F(MusicTest, StartsWithTheIntroAtATenthOfItsVolume)
{
    size_t started = StartMusicGame(Tone{3.0f, 441.0f, 0.5f, 1});
    RunFramesUntil(0.6);
    StopGame();
    MusicBlocks music = MeasureMusic(ReadRecording(RecordingPath()));

    ASSERT_GT(music.full, 0.1f);
    float loudest = *std::max_element(music.levels.begin(), music.levels.end());
    EXPECT_NEAR(loudest / music.full, 0.1f, 0.02f);
    EXPECT_LE(music.first, started + 2) << "the music plays as InitSound returns";
}

// Four of its buffers hold less than a second of the music: the rest is
// decoded while it plays.
TEST_F(MusicTest, MusicLongerThanItsBuffersPlaysWithoutABreak)
{
    size_t started = StartMusicGame(Tone{3.0f, 441.0f, 0.5f, 1});
    SoundChannel first = MusicChannel;
    RunFramesUntil(started * BLOCK_SECONDS + 1.6);
    EXPECT_TRUE(SameChannel(MusicChannel, first));
    StopGame();
    MusicBlocks music = MeasureMusic(ReadRecording(RecordingPath()));

    float expected = 0.1f * music.full;
    size_t lastFull = started + (size_t)(1.4 / BLOCK_SECONDS);
    ASSERT_LE(music.first, started + 2);
    ASSERT_GT(music.levels.size(), lastFull);
    for (size_t i = music.first + 1; i <= lastFull; i++)
        EXPECT_GT(music.levels[i], 0.8f * expected) << "block at " << (double)i * BLOCK_SECONDS << " s";
}

// Before each frame's step the test asks whether the music has ended; if it
// has, that very step must put a new music channel in its place.
TEST_F(MusicTest, StartsAgainWithinAFrameOfItsEndAtATenth)
{
    size_t started = StartMusicGame(Tone{0.3f, 441.0f, 0.5f, 1});
    int restarts = 0;
    while (Elapsed() < started * BLOCK_SECONDS + 1.6) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SoundChannel before = MusicChannel;
        bool playing = true;
        bool ended = ChannelIsPlaying(before, &playing) == SOUND_OK && !playing;
        UpdateListenerAndMusic();
        ASSERT_TRUE(IsValid(MusicChannel));
        if (ended) {
            EXPECT_FALSE(SameChannel(MusicChannel, before));
        }
        restarts += !SameChannel(MusicChannel, before);
    }
    StopGame();
    EXPECT_GE(restarts, 3);

    // The track is heard all along, each time at a tenth: the breaks at the
    // restarts are too short to take half of a block's level.
    MusicBlocks music = MeasureMusic(ReadRecording(RecordingPath()));
    float expected = 0.1f * music.full;
    ASSERT_LE(music.first, started + 2);
    size_t last = started + (size_t)(1.4 / BLOCK_SECONDS);
    ASSERT_GT(music.levels.size(), last);
    for (size_t i = music.first + 1; i <= last; i++) {
        EXPECT_GT(music.levels[i], 0.5f * expected) << "block at " << (double)i * BLOCK_SECONDS << " s";
        EXPECT_LT(music.levels[i], 1.15f * expected) << "block at " << (double)i * BLOCK_SECONDS << " s";
    }
}

TEST_F(MusicTest, AMusicFileGoneBeforeTheRestartEndsTheGameNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StdoutToStderr();
            StartGame(GameSounds{Silent(), Tone{0.2f, 441.0f, 0.5f, 1}, Silent(), Silent()});
            std::filesystem::remove("data/music/music.mp3");
            RunFramesUntil(3.0);
        },
        testing::ExitedWithCode(255), "^FMOD error! \\(4\\) File not found\\.\ndata/music/music\\.mp3\n$");
}
