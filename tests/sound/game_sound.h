#pragma once

// The game's own sound calls (InitSound, PlaySoundAt, the frame's listener
// and music step) run on a data set of generated sounds in a fresh
// working directory.

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "sound/channel_checks.h"
#include "sound/recording.h"
#include "sound/sound.h"
#include "sound/sound_files.h"
#include "world/world.h"

// The frames the tests run: 10 ms each.
constexpr double FRAME_SECONDS = 0.01;

class GameSoundTest : public testing::Test {
protected:
    // Also puts the Player at the start of a game, facing north.
    void StartGame(const GameSounds& sounds, SoundOutputKind output = SoundOutputLoopback);
    // Releases the game's sound system and leaves the game's directory.
    void StopGame();
    // Mixes the next `seconds` of the game's loopback output; returns the
    // frame of the recording where they start.
    size_t Render(double seconds);
    // A frame of the game: its sound mixed, then the frame's sound step.
    void RunFrame();
    void RunFrames(int count);
    void TearDown() override;

    std::string game_directory;
    std::string previous_directory;
    Recording recording;
    GameAudio audio;
    // The listener's world.
    World world;
};
