#include <algorithm>
#include <filesystem>
#include <vector>

#include "sound/game_sound.h"
#include "sound/sound_frame.h"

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
    size_t block = FramesIn(BLOCK_SECONDS);
    std::vector<float> intro = ToneLevels(recording.left, INTRO.frequency, block);
    MusicBlocks music = {ToneLevels(recording.left, 441.0f, block), *std::max_element(intro.begin(), intro.end()),
                         0};
    while (music.first < music.levels.size() && music.levels[music.first] < 0.08f * music.full)
        music.first++;
    return music;
}

// Every block from the one after the music's first up to `seconds` holds the
// music at between `low` and `high` times a tenth of the intro's level.
static void ExpectMusicHeldUntil(const MusicBlocks& music, double seconds, float low, float high)
{
    float expected = 0.1f * music.full;
    size_t last = (size_t)(seconds / BLOCK_SECONDS);
    ASSERT_EQ(music.first, 0u) << "the music plays as InitSound returns";
    ASSERT_GT(music.levels.size(), last);
    for (size_t i = music.first + 1; i <= last; i++) {
        EXPECT_GT(music.levels[i], low * expected) << "block at " << (double)i * BLOCK_SECONDS << " s";
        EXPECT_LT(music.levels[i], high * expected) << "block at " << (double)i * BLOCK_SECONDS << " s";
    }
}

class MusicTest : public GameSoundTest {
protected:
    void StartMusicGame(const Tone& music) { StartGame(GameSounds{INTRO, music, Silent(), Silent()}); }

    // Frames until `seconds`; before each frame's step the test asks whether
    // the music has ended, and if it has, that very step must put a new
    // music channel in its place. Returns the restarts.
    int RunFramesRestartingTheMusic(double seconds)
    {
        int restarts = 0;
        for (int frame = 0; frame < (int)(seconds / FRAME_SECONDS); frame++) {
            Render(FRAME_SECONDS);
            SoundChannel before = audio.music_channel;
            bool playing = true;
            bool ended = SoundChannelIsPlaying(before, &playing) == SoundOk && !playing;
            UpdateListenerAndMusic(world, audio);
            EXPECT_TRUE(IsValid(audio.music_channel)) << "frame " << frame;
            if (ended) {
                EXPECT_FALSE(SameChannel(audio.music_channel, before)) << "frame " << frame;
            }
            restarts += !SameChannel(audio.music_channel, before);
        }
        return restarts;
    }
};

TEST_F(MusicTest, StartsWithTheIntroAtATenthOfItsVolume)
{
    StartMusicGame(Tone{3.0f, 441.0f, 0.5f, 1});
    RunFrames(60);
    MusicBlocks music = MeasureMusic(recording);

    ASSERT_GT(music.full, 0.1f);
    float loudest = *std::max_element(music.levels.begin(), music.levels.end());
    EXPECT_NEAR(loudest / music.full, 0.1f, 0.01f);
    EXPECT_EQ(music.first, 0u) << "the music plays as InitSound returns";
}

// Four of its buffers hold less than a second of the music: the rest is
// decoded while it plays.
TEST_F(MusicTest, MusicLongerThanItsBuffersPlaysWithoutABreak)
{
    StartMusicGame(Tone{3.0f, 441.0f, 0.5f, 1});
    SoundChannel first = audio.music_channel;
    RunFrames(160);
    EXPECT_TRUE(SameChannel(audio.music_channel, first));
    ExpectMusicHeldUntil(MeasureMusic(recording), 1.5, 0.9f, 1.1f);
}

// The music loops inside the sound layer: a music shorter than the span
// keeps its one channel, and its level holds across the seams.
TEST_F(MusicTest, LoopsOnItsOneChannelAtATenth)
{
    StartMusicGame(Tone{0.3f, 441.0f, 0.5f, 1});
    EXPECT_EQ(RunFramesRestartingTheMusic(1.6), 0);
    ExpectMusicHeldUntil(MeasureMusic(recording), 1.5, 0.9f, 1.1f);
}

// The music's file is read once, when it is loaded: the music goes on
// looping when the file is gone.
TEST_F(MusicTest, AMusicFileGoneDuringPlayStillLoops)
{
    StartMusicGame(Tone{0.2f, 441.0f, 0.5f, 1});
    ASSERT_TRUE(std::filesystem::remove("data/music/music.mp3"));
    EXPECT_EQ(RunFramesRestartingTheMusic(1.0), 0);
    ExpectMusicHeldUntil(MeasureMusic(recording), 0.9, 0.9f, 1.1f);
}

// The longest run of samples that are exactly 0.
static size_t LongestSilence(const std::vector<float>& samples)
{
    size_t longest = 0;
    size_t run = 0;
    for (float sample : samples) {
        run = sample == 0.0f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

class MusicSeamTest : public MusicTest, public testing::WithParamInterface<int> {};

// Mixed in periods of the given frames, each followed by the frame's sound
// step: across four seams of a 441 Hz tone, which crosses 0 once in 50
// samples, no two samples in a row are silent.
TEST_P(MusicSeamTest, HasNoSilenceAtTheSeams)
{
    StartMusicGame(Tone{0.25f, 441.0f, 0.5f, 1});
    const int period = GetParam();
    while (recording.left.size() < FramesIn(1.1)) {
        Record(audio.system, (double)period / SOUND_LOOPBACK_RATE, &recording);
        UpdateListenerAndMusic(world, audio);
    }
    EXPECT_LT(LongestSilence(recording.left), 2u);
    EXPECT_LT(LongestSilence(recording.right), 2u);
}

INSTANTIATE_TEST_SUITE_P(Periods, MusicSeamTest, testing::Values(256, 1000));
