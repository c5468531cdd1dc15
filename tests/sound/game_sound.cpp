/*
 * Runs the game's sound on a generated data set: starting writes the sounds and enters their
 * directory, each frame mixes and then steps the listener and music, and stopping releases the
 * sound and goes back.
 */
#include "sound/game_sound.h"

#include <unistd.h>

#include <filesystem>

#include "core/player.h"
#include "sound/sound_frame.h"
#include "sound/test_directory.h"
#include "world/world.h"

void GameSoundTest::StartGame(const GameSounds& sounds, SoundOutputKind output)
{
    game_directory = NewDirectory("game");
    WriteGameSounds(game_directory, sounds);
    previous_directory = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(game_directory.c_str()), 0);
    world.player = PlayerRecord{};
    world.player.position = Vec4{1024.0f, 1024.0f, 20.0f, 0.0f};
    recording = Recording{};
    InitSoundOn(audio, output);
}

void GameSoundTest::StopGame()
{
    ReleaseSound(audio);
    // Empty when StartGame has not run or StopGame already has, as when a test stops the game
    // itself and TearDown does so again.
    if (!previous_directory.empty()) {
        EXPECT_EQ(chdir(previous_directory.c_str()), 0);
    }
    previous_directory.clear();
}

size_t GameSoundTest::Render(double seconds)
{
    return Record(audio.system, seconds, &recording);
}

void GameSoundTest::RunFrame()
{
    Render(FRAME_SECONDS);
    UpdateListenerAndMusic(world, audio);
}

void GameSoundTest::RunFrames(int count)
{
    for (int frame = 0; frame < count; frame++)
        RunFrame();
}

void GameSoundTest::TearDown()
{
    StopGame();
}
