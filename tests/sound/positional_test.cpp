#include "sound/game_sound.h"
#include "sound/sound_frame.h"
#include "world/world.h"

constexpr float PI = 3.14159265f;

struct Heard {
    float left;
    float right;
};

// A game whose only audible sound is `sound` (one of the game's, loaded by
// InitSound), played once at the eye plus `offset` by a player facing
// `yaw`, after one frame's listener update; it is heard over its whole
// length.
class PositionalSoundTest : public GameSoundTest {
protected:
    Heard Hear(Sound* GameAudio::*sound, float yaw, Vec4 offset)
    {
        Tone tone = {0.3f, 441.0f, 0.5f, 1};
        StartGame(GameSounds{Silent(), Silent(3.0f), tone, tone});
        world.player.yaw = yaw;
        UpdateListenerAndMusic(world, audio);
        Vec4 eye = world.player.position;
        PlaySoundAt(audio, audio.*sound, Vec4{eye.x + offset.x, eye.y + offset.y, eye.z + offset.z, 0.0f});
        size_t from = Render(tone.seconds);
        size_t to = recording.left.size();
        Heard heard = {Rms(recording.left, from, to), Rms(recording.right, from, to)};
        StopGame();
        return heard;
    }
};

enum class Side { Left, Right, Centre };

struct PanCase {
    const char* name;
    bool boom;  // the 3D boom, else the 2D hit
    float yaw;
    Vec4 offset;
    Side side;
};

class PanTest : public PositionalSoundTest, public testing::WithParamInterface<PanCase> {};

TEST_P(PanTest, SoundsFromWhereItIsSeen)
{
    const PanCase& c = GetParam();
    Heard heard = Hear(c.boom ? &GameAudio::boom : &GameAudio::hit, c.yaw, c.offset);
    ASSERT_GT(heard.left + heard.right, 0.005f);
    switch (c.side) {
    case Side::Left:
        EXPECT_GT(heard.left, 3.0f * heard.right);
        break;
    case Side::Right:
        EXPECT_GT(heard.right, 3.0f * heard.left);
        break;
    case Side::Centre:
        EXPECT_NEAR(heard.right / heard.left, 1.0f, 0.01f);
        break;
    }
}

// Facing north is yaw 0; the player's right is then east (+x).
INSTANTIATE_TEST_SUITE_P(
    Places, PanTest,
    testing::Values(PanCase{"EastOfAPlayerFacingNorth", true, 0.0f, {6, 0, 0, 0}, Side::Right},
                    PanCase{"WestOfAPlayerFacingNorth", true, 0.0f, {-6, 0, 0, 0}, Side::Left},
                    PanCase{"NorthOfAPlayerFacingWest", true, PI / 2, {0, 6, 0, 0}, Side::Right},
                    PanCase{"EastOfAPlayerFacingSouth", true, PI, {6, 0, 0, 0}, Side::Left},
                    PanCase{"AboveThePlayer", true, 0.0f, {0, 0, 6, 0}, Side::Centre},
                    PanCase{"AheadOfThePlayer", true, 0.0f, {0, 6, 0, 0}, Side::Centre},
                    PanCase{"A2DSoundEastOfThePlayer", false, 0.0f, {6, 0, 0, 0}, Side::Centre}),
    [](const testing::TestParamInfo<PanCase>& info) { return std::string(info.param.name); });

struct FallOffCase {
    const char* name;
    Sound* GameAudio::*sound;
    float distance;  // world units ahead
    float gain;      // against the same sound one world unit ahead
};

class FallOffTest : public PositionalSoundTest, public testing::WithParamInterface<FallOffCase> {};

// A sound unit is two world units, and fall-off starts at one sound unit;
// an explosion's only at 12 world units, so that your own bomb, 14 to 32
// units away, is still a boom.
TEST_P(FallOffTest, FallsWithTheInverseOfTheDistanceBeyondTheMinimum)
{
    const FallOffCase& c = GetParam();
    Heard nearby = Hear(c.sound, 0.0f, Vec4{0, 1, 0, 0});
    Heard away = Hear(c.sound, 0.0f, Vec4{0, c.distance, 0, 0});
    ASSERT_GT(nearby.left, 0.01f);
    EXPECT_NEAR(away.left / nearby.left, c.gain, 0.02f * c.gain);
}

INSTANTIATE_TEST_SUITE_P(Distances, FallOffTest,
                         testing::Values(FallOffCase{"SplatAt2", &GameAudio::splat, 2.0f, 1.0f},
                                         FallOffCase{"SplatAt8", &GameAudio::splat, 8.0f, 0.25f},
                                         FallOffCase{"SplatAt40", &GameAudio::splat, 40.0f, 0.05f},
                                         FallOffCase{"BoomAt12", &GameAudio::boom, 12.0f, 1.0f},
                                         FallOffCase{"BoomAt25", &GameAudio::boom, 25.0f, 0.48f},
                                         FallOffCase{"BoomAt40", &GameAudio::boom, 40.0f, 0.3f}),
                         [](const testing::TestParamInfo<FallOffCase>& info) { return std::string(info.param.name); });
