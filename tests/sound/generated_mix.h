#pragma once

// The game's own sounds, as the generator makes them, mixed on the loopback
// output (no limiter: the peaks are those before the device's limiter) in
// frames of the game, each followed by the frame's sound step.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/vec4.h"
#include "sound/recording.h"
#include "sound/sound.h"
#include "world/world.h"

extern const Vec4 EYE;
constexpr double INTRO_SECONDS = 4.6;  // the intro, 4.5 s, is over by then

// A point on the ground (3.5 below the eye) this far east and north of it.
Vec4 Around(float dx, float dy);
float Distance(Vec4 a, Vec4 b);

// The growl rule of the monsters at a fixed dt: each monster within view
// growls by a chance of one in trunc(200 dt + 1) per frame, a growl picked
// at random; the draws are the test's own. `before` runs before each growl
// is asked for with the monster's number, `after` after it.
struct Crowd {
    std::vector<Vec4> monsters;
    std::mt19937 draws{17};
    int asked = 0;
    int started = 0;
    std::function<void(size_t)> before;
    std::function<void(size_t)> after;

    void Growl(GameAudio& audio, float frameDt);
};

// 30 monsters in a ring from 5 to 12 units around the eye.
Crowd MakeCrowd();
int CountVoicesOf(const GameAudio& audio, Sound* const* sounds, int count);
// The channel of the sound's latest play, found on its voice.
SoundChannel ChannelOf(const GameAudio& audio, Sound* sound);

class GeneratedMixTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    void StartSound();
    void StopSound();
    void TearDown() override { StopSound(); }

    // A frame of `seconds`, its end on the exact frame of the recording that
    // the time gives: its sound is mixed, `mixed` looks at it, then the
    // frame's sound step runs.
    void RunFrame(double seconds, const std::function<void()>& mixed = nullptr);
    // Frames of `frame` seconds until the intro is over.
    void SkipIntro(double frame);
    // The loudest sample of either side from this frame of the recording on.
    float Peak(size_t from) const;

    static inline std::string folder;
    std::filesystem::path previous;
    Recording recording;
    // The listener's world.
    World world;
    double clock = 0.0;
    size_t frame_end = 0;
    GameAudio audio;
};
