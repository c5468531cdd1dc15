// The sound's costs to the game: InitSound at start-up, and per frame the
// listener and music step and PlaySoundAt. Run from a folder holding the
// game's data (scripts/make-data), on whatever sound output the machine has.

#include <filesystem>

#include <benchmark/benchmark.h>

#include "sound/sound.h"
#include "sound/sound_frame.h"
#include "world/world.h"

// The listener's world.
static World world;

static bool HaveSoundData(benchmark::State& state)
{
    if (std::filesystem::exists("data/sounds/intro.wav") && std::filesystem::exists("data/music/music.mp3"))
        return true;
    state.SkipWithError("no data/sounds or data/music here: run scripts/make-data and start from the repository");
    return false;
}

static void BM_InitSound(benchmark::State& state)
{
    if (!HaveSoundData(state))
        return;
    GameAudio audio;
    for (auto _ : state) {
        InitSound(audio);
        state.PauseTiming();
        ReleaseSound(audio);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InitSound)->Unit(benchmark::kMillisecond);

// With the given number of voices held by paused sounds, which never end.
static void BM_UpdateListenerAndMusic(benchmark::State& state)
{
    if (!HaveSoundData(state))
        return;
    world.player.position = Vec4{1024.0f, 1024.0f, 20.0f, 0.0f};
    GameAudio audio;
    InitSound(audio);
    for (int64_t i = 0; i < state.range(0); i++) {
        SoundChannel held;
        SoundSystemPlaySound(audio.system, audio.boom, true, &held);
    }
    for (auto _ : state) {
        world.player.yaw += 0.001f;
        UpdateListenerAndMusic(world, audio);
    }
    ReleaseSound(audio);
}
BENCHMARK(BM_UpdateListenerAndMusic)->Arg(0)->Arg(98)->Unit(benchmark::kMicrosecond);

// After the first twelve growls every call chooses among the growls' own
// voices, as in a battle with many growling monsters.
static void BM_PlaySoundAt(benchmark::State& state)
{
    if (!HaveSoundData(state))
        return;
    world.player.position = Vec4{1024.0f, 1024.0f, 20.0f, 0.0f};
    GameAudio audio;
    InitSound(audio);
    UpdateListenerAndMusic(world, audio);
    int i = 0;
    for (auto _ : state) {
        PlaySoundAt(audio, audio.growls[i % GROWL_SOUNDS], Vec4{1024.0f + (float)(i % 40), 1030.0f, 18.0f, 0.0f});
        i++;
    }
    ReleaseSound(audio);
}
BENCHMARK(BM_PlaySoundAt)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
