#include "sound/game_sound.h"

#include <unistd.h>

#include <filesystem>
#include <thread>

#include "app/player.h"
#include "app/sound_frame.h"
#include "sound/openal_config.h"

void GameSoundTest::StartGame(const GameSounds& sounds)
{
    gameDirectory = NewDirectory("game");
    WriteGameSounds(gameDirectory, sounds);
    previousDirectory = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(gameDirectory.c_str()), 0);
    Player = PlayerRecord{};
    Player.position = Vec4{1024.0f, 1024.0f, 20.0f, 0.0f};
    started = std::chrono::steady_clock::now();
    InitSound();
}

void GameSoundTest::StopGame()
{
    if (AudioSystem != nullptr)
        SystemRelease(AudioSystem);
    AudioSystem = nullptr;
    MusicChannel = SoundChannel{};
    if (!previousDirectory.empty()) {
        EXPECT_EQ(chdir(previousDirectory.c_str()), 0);
    }
    previousDirectory.clear();
}

void GameSoundTest::RunFramesUntil(double seconds)
{
    while (Elapsed() < seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        UpdateListenerAndMusic();
    }
}

double GameSoundTest::Elapsed() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void GameSoundTest::TearDown()
{
    StopGame();
}
