#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sound/recorded_system.h"
#include "support/posix_shims.h"

const Tone LONG_TONE = {5.0f, 441.0f, 0.1f, 1};
const Tone SHORT_TONE = {0.05f, 441.0f, 0.1f, 1};

// Samples of a 441 Hz sine at `amplitude` for `seconds`.
static std::vector<float> Sine(float seconds, float amplitude)
{
    std::vector<float> samples((size_t)std::lround(seconds * TEST_RATE));
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = amplitude * (float)std::sin(2.0 * M_PI * 441.0 * (double)i / TEST_RATE);
    return samples;
}

static int CountValid(const std::vector<SoundChannel>& channels)
{
    return (int)std::count_if(channels.begin(), channels.end(), IsValid);
}

// The quietest of the one-shots gives its voice up, then the next quietest;
// the music, streamed, never does, though it plays at a tenth.
TEST_F(RecordedSystemTest, AFullPoolGivesUpTheLeastAudibleOneShotNeverTheMusic)
{
    Open(4);
    SoundChannel music = Play(MakeSound(LONG_TONE, SOUND_MODE_STREAM));
    ASSERT_EQ(SoundChannelSetVolume(music, 0.1f), SoundOk);
    Sound* shot = MakeSound(LONG_TONE, SOUND_MODE_2D);
    std::vector<SoundChannel> shots = {Play(shot), Play(shot), Play(shot)};
    const float volumes[] = {0.8f, 0.3f, 0.6f};
    for (size_t i = 0; i < shots.size(); i++)
        ASSERT_EQ(SoundChannelSetVolume(shots[i], volumes[i]), SoundOk);
    SoundChannel first = Play(shot);
    SoundChannel second = Play(shot);

    EXPECT_TRUE(IsValid(music));
    EXPECT_TRUE(IsValid(shots[0]));
    EXPECT_FALSE(IsValid(shots[1]));
    EXPECT_FALSE(IsValid(shots[2]));
    EXPECT_TRUE(IsValid(first));
    EXPECT_TRUE(IsValid(second));
    EXPECT_EQ(first.voice, shots[1].voice);
    EXPECT_EQ(second.voice, shots[2].voice);
}

// No update runs in between: an ended sound's voice is free all the same.
TEST_F(RecordedSystemTest, AnEndedSoundsVoiceIsTakenBeforeAPlayingOne)
{
    Open(3);
    SoundChannel music = Play(MakeSound(LONG_TONE, SOUND_MODE_STREAM));
    Sound* longShot = MakeSound(LONG_TONE, SOUND_MODE_2D);
    SoundChannel older = Play(longShot);
    SoundChannel ended = Play(MakeSound(SHORT_TONE, SOUND_MODE_2D));
    Render(0.1);
    SoundChannel next = Play(longShot);

    EXPECT_TRUE(IsValid(music));
    EXPECT_TRUE(IsValid(older));
    EXPECT_FALSE(IsValid(ended));
    EXPECT_TRUE(IsValid(next));
    EXPECT_EQ(next.voice, ended.voice);
}

// Not started is no failure: the game plays on without the sound.
TEST_F(RecordedSystemTest, APoolHeldByMusicStartsNothingElse)
{
    Open(1);
    SoundChannel music = Play(MakeSound(LONG_TONE, SOUND_MODE_STREAM));
    SoundChannel refused = {};
    EXPECT_EQ(SoundSystemPlaySound(system, MakeSound(SHORT_TONE, SOUND_MODE_2D), false, &refused), SoundOk);
    EXPECT_FALSE(IsValid(refused));
    EXPECT_TRUE(IsValid(music));
}

// A sound one unit away is heard at full gain, eight units away at an
// eighth: the farthest goes first, and one farther still does not start.
TEST_F(RecordedSystemTest, TheFarthestSoundGivesUpItsVoiceAndAFartherOneIsNotStarted)
{
    Open(3);
    ASSERT_EQ(SoundSystemSet3DListenerAttributes(system, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}), SoundOk);
    Sound* shot = MakeSound(LONG_TONE, SOUND_MODE_3D);
    SoundChannel near = PlayAt(shot, {1.0f, 0.0f, 0.0f});
    SoundChannel far = PlayAt(shot, {0.0f, 0.0f, 8.0f});
    SoundChannel middle = PlayAt(shot, {-2.0f, 0.0f, 0.0f});
    SoundChannel between = PlayAt(shot, {0.0f, 4.0f, 0.0f});
    SoundChannel farther = PlayAt(shot, {0.0f, 0.0f, -16.0f});

    EXPECT_TRUE(IsValid(near));
    EXPECT_FALSE(IsValid(far));
    EXPECT_TRUE(IsValid(middle));
    EXPECT_TRUE(IsValid(between));
    EXPECT_EQ(between.voice, far.voice);
    EXPECT_FALSE(IsValid(farther));
}

// A sound placed after its start was chosen at the listener, and is then
// heard from where it was placed.
TEST_F(RecordedSystemTest, APlacedSoundCountsFromWhereItWasPlaced)
{
    Open(2);
    ASSERT_EQ(SoundSystemSet3DListenerAttributes(system, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}), SoundOk);
    Sound* shot = MakeSound(LONG_TONE, SOUND_MODE_3D);
    SoundChannel moved = Play(shot);
    ASSERT_EQ(SoundChannelSet3DAttributes(moved, {0.0f, 0.0f, 10.0f}), SoundOk);
    SoundChannel kept = PlayAt(shot, {0.0f, 0.0f, 5.0f});
    SoundChannel nearer = PlayAt(shot, {0.0f, 0.0f, 2.0f});

    EXPECT_FALSE(IsValid(moved));
    EXPECT_TRUE(IsValid(kept));
    EXPECT_EQ(nearer.voice, moved.voice);
}

// The first sound starts loud and goes on quietly: once its loud part has
// played, what is left of it is quieter than the steady one, and it gives
// its voice up first. Before, a sound between the two is not started.
TEST_F(RecordedSystemTest, WhatIsLeftOfASoundCountsNotHowItStarted)
{
    Open(2);
    std::vector<float> fading = Sine(0.1f, 0.8f);
    const std::vector<float> tail = Sine(1.0f, 0.1f);
    fading.insert(fading.end(), tail.begin(), tail.end());
    SoundChannel loudFirst = Play(MakeSoundOf(fading, SOUND_MODE_2D));
    SoundChannel steady = Play(MakeSoundOf(Sine(1.1f, 0.4f), SOUND_MODE_2D));
    Sound* between = MakeSoundOf(Sine(1.0f, 0.3f), SOUND_MODE_2D);

    SoundChannel early = Play(between);
    EXPECT_FALSE(IsValid(early));
    Render(0.2);
    SoundChannel late = Play(between);

    EXPECT_TRUE(IsValid(late));
    EXPECT_FALSE(IsValid(loudFirst));
    EXPECT_TRUE(IsValid(steady));
    EXPECT_EQ(late.voice, loudFirst.voice);
}

// Priorities 5 and 1: the quiet sound of 5 keeps its voice against a loud
// one of 1, and gives it up to a louder one of its own priority; a sound
// of 5 takes a sound of 1's voice.
TEST_F(RecordedSystemTest, ASoundTakesOnlyVoicesOfItsOwnOrALowerPriority)
{
    Open(2);
    Sound* high = MakeSound(LONG_TONE, SOUND_MODE_2D);
    Sound* low = MakeSound(LONG_TONE, SOUND_MODE_2D);
    ASSERT_EQ(SoundSetPriority(high, 5), SoundOk);
    ASSERT_EQ(SoundSetPriority(low, 1), SoundOk);
    SoundChannel quietHigh = Play(high);
    ASSERT_EQ(SoundChannelSetVolume(quietHigh, 0.1f), SoundOk);
    SoundChannel quietLow = Play(low);
    ASSERT_EQ(SoundChannelSetVolume(quietLow, 0.5f), SoundOk);

    SoundChannel loudLow = Play(low);
    EXPECT_TRUE(IsValid(loudLow));
    EXPECT_EQ(loudLow.voice, quietLow.voice) << "the quiet sound of 5 gave its voice to a sound of 1";
    EXPECT_TRUE(IsValid(quietHigh));
    ASSERT_EQ(SoundChannelSetVolume(loudLow, 0.05f), SoundOk);

    SoundChannel loudHigh = Play(high);
    EXPECT_TRUE(IsValid(loudHigh));
    EXPECT_EQ(loudHigh.voice, loudLow.voice) << "the least audible of either priority goes";
    EXPECT_TRUE(IsValid(quietHigh));

    SoundChannel again = Play(low);
    EXPECT_FALSE(IsValid(again));
    EXPECT_TRUE(IsValid(quietHigh));
    EXPECT_TRUE(IsValid(loudHigh));
}

// A group of two among ten voices: its third sound takes the quieter of its
// two, though eight voices are free; the others play on free voices.
TEST_F(RecordedSystemTest, AGroupPlaysOnItsOwnVoicesOnly)
{
    Open(10);
    SoundGroup* group = nullptr;
    ASSERT_EQ(SoundSystemCreateSoundGroup(system, 2, &group), SoundOk);
    EXPECT_EQ(SoundSystemCreateSoundGroup(system, 0, &group), SoundErrInvalidParam);
    ASSERT_EQ(SoundSystemCreateSoundGroup(system, 2, &group), SoundOk);
    Sound* member = MakeSound(LONG_TONE, SOUND_MODE_2D);
    ASSERT_EQ(SoundSetGroup(member, group), SoundOk);
    Sound* other = MakeSound(LONG_TONE, SOUND_MODE_2D);
    std::vector<SoundChannel> members = {Play(member), Play(member)};
    ASSERT_EQ(SoundChannelSetVolume(members[1], 0.5f), SoundOk);
    SoundChannel third = Play(member);
    std::vector<SoundChannel> others;
    for (int i = 0; i < 8; i++)
        others.push_back(Play(other));

    EXPECT_TRUE(IsValid(third));
    EXPECT_EQ(third.voice, members[1].voice);
    EXPECT_TRUE(IsValid(members[0]));
    EXPECT_FALSE(IsValid(members[1]));
    EXPECT_EQ(CountValid(others), 8);
}

// The voice taken from a 441 Hz tone goes on with a tone on the left alone:
// on the right the old tone fades out within SOUND_FADE_FRAMES, its steps
// no larger than the tone's own, where a sound stopped dead would jump by
// its whole level.
TEST_F(RecordedSystemTest, ATakenVoiceFadesOutInsteadOfStoppingDead)
{
    Open(1);
    SoundChannel old = Play(MakeSound(Tone{2.0f, 441.0f, 0.5f, 1}, SOUND_MODE_2D));
    ASSERT_EQ(SoundChannelSetVolume(old, 0.8f), SoundOk);
    // A quarter period in: the old tone is at its crest.
    size_t taken = Render(0.1 + 25.0 / SOUND_LOOPBACK_RATE) + FramesIn(0.1) + 25;
    SoundChannel next = Play(MakeSound(Tone{1.0f, 882.0f, 0.5f, 2}, SOUND_MODE_2D));
    ASSERT_TRUE(IsValid(next));
    EXPECT_FALSE(IsValid(old));
    Render(0.1);

    const std::vector<float>& right = recording.right;
    auto largestStep = [&right](size_t from, size_t to) {
        float step = 0.0f;
        for (size_t i = from; i < to; i++)
            step = std::max(step, std::fabs(right[i] - right[i - 1]));
        return step;
    };
    const float level = PeakLevel(right, taken - 200, taken);
    ASSERT_GT(level, 0.1f);
    EXPECT_GT(PeakLevel(right, taken, taken + 20), 0.8f * level) << "stopped dead";
    EXPECT_EQ(PeakLevel(right, taken + SOUND_FADE_FRAMES, right.size()), 0.0f) << "still heard after the fade";
    EXPECT_LE(largestStep(taken, taken + SOUND_FADE_FRAMES + 10), 1.05f * largestStep(taken - 1000, taken));
    EXPECT_GT(ToneAmplitude(recording.left, 882.0f, taken + SOUND_FADE_FRAMES, right.size()), 0.2f);
}

// Forty voices taken in one mix period, more than there are sources to
// fade them out on: on the right, where only the old tone sounds, no step
// within the fades is larger than the tone's own, where a fade cut short
// would stop its voice dead from the tone's crest.
TEST_F(RecordedSystemTest, NoFadeIsCutShortHoweverManyVoicesAreTakenAtOnce)
{
    constexpr int VOICES = 40;
    Open(VOICES);
    Sound* old = MakeSound(Tone{2.0f, 441.0f, 0.02f, 1}, SOUND_MODE_2D);
    for (int i = 0; i < VOICES; i++)
        ASSERT_EQ(SoundChannelSetVolume(Play(old), 0.5f), SoundOk);
    // A quarter period in: the old tones are at their crest.
    size_t taken = Render(0.1 + 25.0 / SOUND_LOOPBACK_RATE) + FramesIn(0.1) + 25;
    Sound* next = MakeSound(Tone{1.0f, 882.0f, 0.02f, 2}, SOUND_MODE_2D);
    for (int i = 0; i < VOICES; i++)
        Play(next);
    Render(0.1);

    const std::vector<float>& right = recording.right;
    auto largestStep = [&right](size_t from, size_t to) {
        float step = 0.0f;
        for (size_t i = from; i < to; i++)
            step = std::max(step, std::fabs(right[i] - right[i - 1]));
        return step;
    };
    const float level = PeakLevel(right, taken - 200, taken);
    ASSERT_GT(level, 0.2f);
    EXPECT_LE(largestStep(taken, taken + 4 * SOUND_FADE_FRAMES), 1.05f * largestStep(taken - 1000, taken));
    EXPECT_LT(PeakLevel(right, taken + 4 * SOUND_FADE_FRAMES, right.size()), 0.5f * level) << "hardly any taken";
}

enum class StaleKind { NoSystem, GenerationZero, VoiceOutOfRange, EndedAndUpdated, VoiceTaken };

class StaleChannelTest : public RecordedSystemTest, public testing::WithParamInterface<StaleKind> {
protected:
    // A stale handle in a pool of one voice; `live` then plays on that voice.
    SoundChannel MakeStale(Sound* shortShot, Sound* longShot, SoundChannel* live)
    {
        SoundChannel stale = {};
        switch (GetParam()) {
        case StaleKind::NoSystem:
            break;
        case StaleKind::GenerationZero:
            stale = SoundChannel{system, 0, 0};
            break;
        case StaleKind::VoiceOutOfRange:
            stale = SoundChannel{system, 1, 1};
            break;
        case StaleKind::EndedAndUpdated: {
            stale = Play(shortShot);
            Render(0.1);
            bool playing = true;
            // Ended, but valid until the update.
            EXPECT_EQ(SoundChannelIsPlaying(stale, &playing), SoundOk);
            EXPECT_FALSE(playing);
            EXPECT_EQ(SoundSystemUpdate(system), SoundOk);
            break;
        }
        case StaleKind::VoiceTaken:
            // Quieter than the live sound, which takes its voice.
            stale = Play(longShot);
            EXPECT_EQ(SoundChannelSetVolume(stale, 0.5f), SoundOk);
            break;
        }
        *live = Play(longShot);
        return stale;
    }
};

// The live sound on the same voice must not hear of the stale calls: it goes
// on at full volume, unpaused, over the whole span mixed after them.
TEST_P(StaleChannelTest, FailsEveryCallAndLeavesTheVoiceAlone)
{
    Open(1);
    Sound* shortShot = MakeSound(SHORT_TONE, SOUND_MODE_2D);
    Sound* longShot = MakeSound(Tone{5.0f, 441.0f, 0.5f, 1}, SOUND_MODE_2D);
    SoundChannel live = {};
    SoundChannel stale = MakeStale(shortShot, longShot, &live);

    bool playing = false;
    EXPECT_EQ(SoundChannelIsPlaying(stale, &playing), SoundErrInvalidHandle);
    EXPECT_EQ(SoundChannelSetPaused(stale, true), SoundErrInvalidHandle);
    EXPECT_EQ(SoundChannelSetVolume(stale, 0.0f), SoundErrInvalidHandle);
    EXPECT_EQ(SoundChannelSet3DAttributes(stale, {1.0f, 0.0f, 0.0f}), SoundErrInvalidHandle);
    EXPECT_TRUE(IsValid(live));
    size_t checked = Render(0.3);

    size_t end = recording.left.size();
    EXPECT_GT(ToneAmplitude(recording.left, 441.0f, checked, end), 0.25f);
    EXPECT_GT(PeakLevel(recording.left, checked, checked + FramesIn(0.01)), 0.25f) << "paused or silenced at once";
}

static std::string StaleName(const testing::TestParamInfo<StaleKind>& info)
{
    const char* const names[] = {"NoSystem", "GenerationZero", "VoiceOutOfRange", "EndedAndUpdated", "VoiceTaken"};
    return names[(int)info.param];
}

INSTANTIATE_TEST_SUITE_P(Kinds, StaleChannelTest,
                         testing::Values(StaleKind::NoSystem, StaleKind::GenerationZero, StaleKind::VoiceOutOfRange,
                                         StaleKind::EndedAndUpdated, StaleKind::VoiceTaken),
                         StaleName);
