#include <cmath>
#include <vector>

#include "sound/recorded_system.h"

constexpr double BLOCK = 0.05;
constexpr float DUCKED = 0.25f;

// A 441 Hz tone ducked to a quarter by a 3 s tone of 882 Hz that starts
// 0.5 s in: turned down within the first 50 ms block, held, and back by the
// ducking tone's end along a line in decibels, halfway through at half.
TEST_F(RecordedSystemTest, ADuckingSoundTurnsOthersDownAtOnceAndBringsThemBackSlowly)
{
    Open();
    Sound* ducked = MakeSound(Tone{5.0f, 441.0f, 0.4f, 1}, SOUND_MODE_2D);
    ASSERT_EQ(SoundSetDuckedGain(ducked, DUCKED), SoundOk);
    Sound* ducking = MakeSound(Tone{3.0f, 882.0f, 0.4f, 1}, SOUND_MODE_2D);
    ASSERT_EQ(SoundSetDucksOthers(ducking, true), SoundOk);
    Play(ducked);
    Render(0.5);
    Play(ducking);
    Render(3.5);

    const std::vector<float> levels = ToneLevels(recording.left, 441.0f, FramesIn(BLOCK));
    auto at = [&levels](double seconds) { return levels[(size_t)std::lround(seconds / BLOCK)]; };
    const float full = at(0.3);
    const double releaseFrom = 3.5 - SOUND_DUCK_RELEASE_SECONDS;
    ASSERT_GT(full, 0.1f);
    EXPECT_NEAR(at(0.55) / full, DUCKED, 0.02f) << "a slow attack";
    EXPECT_NEAR(at(releaseFrom - 0.1) / full, DUCKED, 0.02f) << "not held";
    EXPECT_NEAR(at(releaseFrom + SOUND_DUCK_RELEASE_SECONDS / 2) / full, 0.5f, 0.05f);
    EXPECT_NEAR(at(3.55) / full, 1.0f, 0.02f) << "not back at the end";
}
