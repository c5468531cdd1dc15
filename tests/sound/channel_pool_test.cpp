#include <string>
#include <vector>

#include "sound/recorded_system.h"

const Tone LONG_TONE = {5.0f, 441.0f, 0.1f, 1};
const Tone SHORT_TONE = {0.05f, 441.0f, 0.1f, 1};

// The music starts first, so it is the oldest sound of all.
TEST_F(RecordedSystemTest, AFullPoolGivesUpTheOldestOneShotNeverTheMusic)
{
    Open(100);
    SoundChannel music = Play(MakeSound(LONG_TONE, SOUND_MODE_STREAM));
    Sound* shot = MakeSound(LONG_TONE, SOUND_MODE_2D);
    std::vector<SoundChannel> shots;
    for (int i = 0; i < 99; i++)
        shots.push_back(Play(shot));
    SoundChannel first = Play(shot);
    SoundChannel second = Play(shot);

    EXPECT_TRUE(IsValid(music));
    EXPECT_FALSE(IsValid(shots[0]));
    EXPECT_FALSE(IsValid(shots[1]));
    for (size_t i = 2; i < shots.size(); i++)
        EXPECT_TRUE(IsValid(shots[i])) << "one-shot " << i;
    EXPECT_TRUE(IsValid(first));
    EXPECT_TRUE(IsValid(second));
    EXPECT_EQ(first.voice, shots[0].voice);
    EXPECT_EQ(second.voice, shots[1].voice);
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

TEST_F(RecordedSystemTest, APoolHeldByMusicHasNoVoiceToGive)
{
    Open(1);
    SoundChannel music = Play(MakeSound(LONG_TONE, SOUND_MODE_STREAM));
    SoundChannel refused = {};
    EXPECT_EQ(SoundSystemPlaySound(system, MakeSound(SHORT_TONE, SOUND_MODE_2D), false, &refused),
              SOUND_ERR_CHANNEL_ALLOC);
    EXPECT_FALSE(IsValid(refused));
    EXPECT_TRUE(IsValid(music));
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
            EXPECT_EQ(SoundChannelIsPlaying(stale, &playing), SOUND_OK);
            EXPECT_FALSE(playing);
            EXPECT_EQ(SoundSystemUpdate(system), SOUND_OK);
            break;
        }
        case StaleKind::VoiceTaken:
            stale = Play(longShot);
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
    EXPECT_EQ(SoundChannelIsPlaying(stale, &playing), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(SoundChannelSetPaused(stale, true), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(SoundChannelSetVolume(stale, 0.0f), SOUND_ERR_INVALID_HANDLE);
    EXPECT_EQ(SoundChannelSet3DAttributes(stale, {1.0f, 0.0f, 0.0f}), SOUND_ERR_INVALID_HANDLE);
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
