#include <algorithm>

#include "sound/recorded_system.h"

// The recording and the wall clock agree to within the mixer's period and
// the device's start; the windows below keep well clear of that.
constexpr double CLOCK_SLACK = 0.08;

TEST_F(RecordedSystemTest, APausedSoundIsSilentUntilResumedAndThenHeard)
{
    Open();
    Sound* sound = MakeSound(Tone{1.0f, 441.0f, 0.5f, 1}, SOUND_MODE_2D);
    WaitUntil(0.1);
    SoundChannel channel = Play(sound, true);
    WaitUntil(0.3);
    double resumed = Elapsed();
    ASSERT_EQ(ChannelSetPaused(channel, false), SOUND_OK);
    WaitUntil(resumed + 0.3);
    Recording recording = Close();

    size_t quietEnd = FrameAt(recording, resumed - CLOCK_SLACK);
    EXPECT_EQ(PeakLevel(recording.left, 0, quietEnd), 0.0f);
    EXPECT_EQ(PeakLevel(recording.right, 0, quietEnd), 0.0f);
    size_t from = FrameAt(recording, resumed + CLOCK_SLACK);
    size_t to = FrameAt(recording, resumed + 0.2);
    ASSERT_LT(from, to);
    EXPECT_GT(ToneAmplitude(recording.left, recording.rate, 441.0f, from, to), 0.2f);
    EXPECT_GT(ToneAmplitude(recording.right, recording.rate, 441.0f, from, to), 0.2f);
}

TEST_F(RecordedSystemTest, PausingAPlayingSoundSilencesIt)
{
    Open();
    SoundChannel channel = Play(MakeSound(Tone{1.0f, 441.0f, 0.5f, 1}, SOUND_MODE_2D));
    WaitUntil(0.2);
    double paused = Elapsed();
    ASSERT_EQ(ChannelSetPaused(channel, true), SOUND_OK);
    WaitUntil(paused + 0.3);
    bool playing = false;
    EXPECT_EQ(ChannelIsPlaying(channel, &playing), SOUND_OK);
    EXPECT_TRUE(playing);
    Recording recording = Close();

    EXPECT_GT(PeakLevel(recording.left, 0, FrameAt(recording, paused)), 0.2f);
    size_t from = FrameAt(recording, paused + CLOCK_SLACK);
    ASSERT_LT(from, recording.left.size());
    EXPECT_EQ(PeakLevel(recording.left, from, recording.left.size()), 0.0f);
}

// As PlaySoundAt plays every sound: paused, placed, resumed.
TEST_F(RecordedSystemTest, AResumedSoundIsHeardOnAVoiceThatPlayedBefore)
{
    Open(1);
    Play(MakeSound(Tone{0.1f, 882.0f, 0.5f, 1}, SOUND_MODE_2D));
    WaitUntil(0.3);
    ASSERT_EQ(SystemUpdate(system), SOUND_OK);
    SoundChannel again = Play(MakeSound(Tone{1.0f, 441.0f, 0.5f, 1}, SOUND_MODE_2D), true);
    double resumed = Elapsed();
    ASSERT_EQ(ChannelSetPaused(again, false), SOUND_OK);
    WaitUntil(resumed + 0.3);
    Recording recording = Close();

    size_t from = FrameAt(recording, resumed + CLOCK_SLACK);
    size_t to = FrameAt(recording, resumed + 0.2);
    ASSERT_LT(from, to);
    EXPECT_GT(ToneAmplitude(recording.left, recording.rate, 441.0f, from, to), 0.2f);
}

struct VolumeCase {
    float volume;
    float heard;
};

class ChannelVolumeTest : public RecordedSystemTest, public testing::WithParamInterface<VolumeCase> {};

// Two tones of equal length start together, one at full volume: over the
// whole recording their levels compare as the volumes do.
TEST_P(ChannelVolumeTest, ScalesTheSoundWithinSilenceAndFull)
{
    Open();
    Sound* reference = MakeSound(Tone{0.3f, 882.0f, 0.4f, 1}, SOUND_MODE_2D);
    Sound* tone = MakeSound(Tone{0.3f, 441.0f, 0.4f, 1}, SOUND_MODE_2D);
    SoundChannel channel = Play(tone, true);
    ASSERT_EQ(ChannelSetVolume(channel, GetParam().volume), SOUND_OK);
    ASSERT_EQ(ChannelSetPaused(channel, false), SOUND_OK);
    Play(reference);
    WaitUntil(0.6);
    Recording recording = Close();

    size_t end = recording.left.size();
    float full = ToneAmplitude(recording.left, recording.rate, 882.0f, 0, end);
    float heard = ToneAmplitude(recording.left, recording.rate, 441.0f, 0, end);
    ASSERT_GT(full, 0.01f);
    EXPECT_NEAR(heard / full, GetParam().heard, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Volumes, ChannelVolumeTest,
                         testing::Values(VolumeCase{0.25f, 0.25f}, VolumeCase{0.1f, 0.1f}, VolumeCase{0.0f, 0.0f},
                                         VolumeCase{-1.0f, 0.0f}, VolumeCase{3.0f, 1.0f}));

// The test's stereo tones sound on the left only.
TEST_F(RecordedSystemTest, AStereoFileKeepsItsSidesIn2DAndIsMixedDownIn3D)
{
    Tone stereo = {0.3f, 441.0f, 0.5f, 2};
    Open();
    Play(MakeSound(stereo, SOUND_MODE_2D));
    WaitUntil(0.5);
    Recording flat = Close();
    EXPECT_GT(Rms(flat.left, 0, flat.left.size()), 0.05f);
    EXPECT_LT(Rms(flat.right, 0, flat.right.size()), 0.001f);

    Open();
    ASSERT_EQ(SystemSet3DListenerAttributes(system, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}), SOUND_OK);
    SoundChannel ahead = Play(MakeSound(stereo, SOUND_MODE_3D), true);
    ChannelSet3DAttributes(ahead, {0.0f, 0.0f, 1.0f});
    ChannelSetPaused(ahead, false);
    WaitUntil(0.5);
    Recording positioned = Close();
    float left = Rms(positioned.left, 0, positioned.left.size());
    float right = Rms(positioned.right, 0, positioned.right.size());
    EXPECT_GT(left, 0.02f);
    EXPECT_NEAR(right / left, 1.0f, 0.05f);
}
