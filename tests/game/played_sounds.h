#pragma once

// The sounds gameplay plays, read back from the sound layer. The game's own
// sounds are loaded by InitSound from short tones onto a loopback output
// that is never mixed, so nothing ends: every sound played since a mark is
// still on its voice, placed where it was played.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <AL/al.h>
#include <gtest/gtest.h>

#include "sound/sound.h"
#include "sound/sound_files.h"
#include "sound/sound_internal.h"
#include "sound/test_directory.h"

struct PlayedSound {
    const Sound* sound;
    bool positioned;  // a 3D sound; a 2D one plays at the listener
    Vec4 at;          // a positioned sound's place, in world units
};

// Once per process; the files are gone again once loaded.
inline void LoadGameSounds(GameAudio& audio)
{
    const Tone tone = {0.05f, 441.0f, 0.5f, 1};
    std::string game = NewDirectory("game");
    WriteGameSounds(game, GameSounds{tone, tone, tone, tone});
    std::string previous = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(game.c_str()), 0);
    InitSoundOn(audio, SoundOutputLoopback);
    ASSERT_EQ(chdir(previous.c_str()), 0);
    std::filesystem::remove_all(game);
}

// Back from the sound layer's frame, where OpenAL's z is our -z and a
// sound unit is two world units.
inline Vec4 SourceWorldPosition(ALuint source)
{
    ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
    alGetSource3f(source, AL_POSITION, &x, &y, &z);
    return Vec4{2.0f * x, -2.0f * z, 2.0f * y, 0.0f};
}

// The game's sounds of this test process.
inline GameAudio& LoadedGameAudio()
{
    static GameAudio audio;
    if (audio.system == nullptr)
        LoadGameSounds(audio);
    return audio;
}

struct SoundRecorder {
    GameAudio& audio = LoadedGameAudio();
    uint64_t mark = 0;

    // Only what is played after Start counts; what played before is let go
    // of, so that it keeps no sound from starting (the sound layer starts no
    // bite over one just started, no growl over one at the same place).
    void Start()
    {
        ASSERT_NE(audio.system, nullptr);
        for (Voice& voice : audio.system->voices)
            if (voice.sound != nullptr)
                FreeVoice(&voice);
        mark = audio.system->plays;
    }

    // In the order played.
    std::vector<PlayedSound> Played() const
    {
        std::vector<const Voice*> voices;
        for (const Voice& voice : audio.system->voices)
            if (voice.sound != nullptr && voice.started > mark)
                voices.push_back(&voice);
        std::sort(voices.begin(), voices.end(), [](const Voice* a, const Voice* b) { return a->started < b->started; });
        std::vector<PlayedSound> played;
        for (const Voice* voice : voices)
            played.push_back(PlayedSound{voice->sound, (voice->sound->mode & SOUND_MODE_3D) != 0,
                                         SourceWorldPosition(voice->source)});
        return played;
    }
};

// The one sound played since the mark, or a failure.
inline PlayedSound OnlyPlayed(const SoundRecorder& sounds)
{
    std::vector<PlayedSound> played = sounds.Played();
    EXPECT_EQ(played.size(), 1u);
    return played.empty() ? PlayedSound{nullptr, false, {}} : played[0];
}

template <size_t N>
bool OneOf(const Sound* sound, Sound* const (&set)[N])
{
    return std::find(std::begin(set), std::end(set), sound) != std::end(set);
}

inline void ExpectAt(const PlayedSound& played, Vec4 at)
{
    EXPECT_TRUE(played.positioned);
    EXPECT_EQ(played.at.x, at.x);
    EXPECT_EQ(played.at.y, at.y);
    EXPECT_EQ(played.at.z, at.z);
}
