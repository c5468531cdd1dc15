#pragma once

// The game's own sound calls (InitSound, PlaySoundAt, the frame's listener
// and music step) run on a data set of generated sounds in a fresh
// working directory.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "sound/sound.h"
#include "sound/channel_checks.h"
#include "sound/sound_files.h"

class GameSoundTest : public testing::Test {
protected:
    // Also puts the Player at the start of a game, facing north.
    void StartGame(const GameSounds& sounds);
    // Releases the game's sound system, whose recording is then complete,
    // and leaves the game's directory.
    void StopGame();
    // Frames of about 10 ms, each ending with the frame's sound step, until
    // `seconds` after StartGame.
    void RunFramesUntil(double seconds);
    double Elapsed() const;
    void TearDown() override;

    std::string gameDirectory;
    std::string previousDirectory;
    std::chrono::steady_clock::time_point started;
};
