/*
 * Plays generated tones through the loopback output and measures the recording, to check how
 * pausing, volume and stereo files change what is heard. A test opens a system, makes and plays
 * its sounds, then renders; only rendering adds to the recording, so a call made between two
 * renders falls on a known frame. The frame Render returns splits the recording into the spans
 * before and after that call.
 */
#include "sound/recorded_system.h"

const Tone SECOND_TONE = {1.0f, 441.0f, 0.5f, 1};

TEST_F(RecordedSystemTest, APausedSoundIsSilentUntilResumedAndThenHeard)
{
    Open();
    Sound* sound = MakeSound(SECOND_TONE, SOUND_MODE_2D);
    Render(0.1);
    SoundChannel channel = Play(sound, true);
    Render(0.2);
    ASSERT_EQ(SoundChannelSetPaused(channel, false), SoundOk);
    size_t resumed = Render(0.2);

    // Exact zeros, with no tolerance: the span covers the 0.1 s before the sound was played and
    // the 0.2 s it spent paused.
    EXPECT_EQ(PeakLevel(recording.left, 0, resumed), 0.0f);
    EXPECT_EQ(PeakLevel(recording.right, 0, resumed), 0.0f);
    size_t end = recording.left.size();
    EXPECT_GT(ToneAmplitude(recording.left, 441.0f, resumed, end), 0.2f);
    EXPECT_GT(ToneAmplitude(recording.right, 441.0f, resumed, end), 0.2f);
}

TEST_F(RecordedSystemTest, PausingAPlayingSoundSilencesIt)
{
    Open();
    SoundChannel channel = Play(MakeSound(SECOND_TONE, SOUND_MODE_2D));
    // Render returns where its span starts, so adding the span's length gives the frame at which
    // the pause begins.
    size_t paused = Render(0.2) + FramesIn(0.2);
    ASSERT_EQ(SoundChannelSetPaused(channel, true), SoundOk);
    Render(0.3);
    // A paused channel still counts as playing: pausing silences the sound but does not end it.
    bool playing = false;
    EXPECT_EQ(SoundChannelIsPlaying(channel, &playing), SoundOk);
    EXPECT_TRUE(playing);

    EXPECT_GT(PeakLevel(recording.left, 0, paused), 0.2f);
    EXPECT_EQ(PeakLevel(recording.left, paused, recording.left.size()), 0.0f);
}

// As PlaySoundAt plays every sound: paused, placed, resumed.
TEST_F(RecordedSystemTest, AResumedSoundIsHeardOnAVoiceThatPlayedBefore)
{
    // With one channel the second sound can only get the voice the first one used. The first lasts
    // 0.1 s, so it is over within the 0.2 s rendered.
    Open(1);
    Play(MakeSound(Tone{0.1f, 882.0f, 0.5f, 1}, SOUND_MODE_2D));
    Render(0.2);
    ASSERT_EQ(SoundSystemUpdate(system), SoundOk);
    SoundChannel again = Play(MakeSound(SECOND_TONE, SOUND_MODE_2D), true);
    ASSERT_EQ(SoundChannelSetPaused(again, false), SoundOk);
    size_t resumed = Render(0.2);

    EXPECT_GT(ToneAmplitude(recording.left, 441.0f, resumed, recording.left.size()), 0.2f);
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
    // Started paused so that the volume is set before any of the tone is mixed. Nothing is
    // rendered between the resume and the reference's Play, which keeps the two starts on the same
    // frame.
    SoundChannel channel = Play(tone, true);
    ASSERT_EQ(SoundChannelSetVolume(channel, GetParam().volume), SoundOk);
    ASSERT_EQ(SoundChannelSetPaused(channel, false), SoundOk);
    Play(reference);
    Render(0.3);

    size_t end = recording.left.size();
    float full = ToneAmplitude(recording.left, 882.0f, 0, end);
    float heard = ToneAmplitude(recording.left, 441.0f, 0, end);
    ASSERT_GT(full, 0.1f);
    EXPECT_NEAR(heard / full, GetParam().heard, 0.01f);
}

// Volumes outside 0 to 1 are expected to be clamped: -1 is heard as 0 and 3 as 1.
INSTANTIATE_TEST_SUITE_P(Volumes, ChannelVolumeTest,
                         testing::Values(VolumeCase{0.25f, 0.25f}, VolumeCase{0.1f, 0.1f}, VolumeCase{0.0f, 0.0f},
                                         VolumeCase{-1.0f, 0.0f}, VolumeCase{3.0f, 1.0f}));

// The test's stereo tones sound on the left only.
TEST_F(RecordedSystemTest, AStereoFileKeepsItsSidesIn2DAndIsMixedDownIn3D)
{
    Tone stereo = {0.3f, 441.0f, 0.5f, 2};
    Open();
    Play(MakeSound(stereo, SOUND_MODE_2D));
    Render(0.3);
    EXPECT_GT(Rms(recording.left, 0, recording.left.size()), 0.2f);
    EXPECT_EQ(PeakLevel(recording.right, 0, recording.right.size()), 0.0f);
    Close();

    Open();
    ASSERT_EQ(SoundSystemSet3DListenerAttributes(system, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}), SoundOk);
    SoundChannel ahead = Play(MakeSound(stereo, SOUND_MODE_3D), true);
    // Straight ahead along the listener's forward axis, so both sides must be equally loud. As the
    // file's right side is silent, a ratio of 1 shows that the two were mixed.
    SoundChannelSet3DAttributes(ahead, {0.0f, 0.0f, 1.0f});
    SoundChannelSetPaused(ahead, false);
    Render(0.3);
    float left = Rms(recording.left, 0, recording.left.size());
    float right = Rms(recording.right, 0, recording.right.size());
    EXPECT_GT(left, 0.05f);
    EXPECT_NEAR(right / left, 1.0f, 0.01f);
}
