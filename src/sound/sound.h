#pragma once

#include "core/data_files.h"
#include "core/vec4.h"
#include "sound/sound_system.h"

// A loaded sound of our sound layer.
struct Sound;

// The game's sounds and the sound system that plays them, loaded once by
// InitSound and handed to whoever plays a sound.
struct GameAudio {
    SoundSystem* system = nullptr;  // null until InitSound has run
    Sound* intro = nullptr;
    Sound* boom = nullptr;
    Sound* hit = nullptr;
    Sound* taunts[TAUNT_SOUNDS] = {};
    Sound* no_monsters = nullptr;
    Sound* splat = nullptr;
    Sound* growls[GROWL_SOUNDS] = {};
    Sound* music = nullptr;
    SoundChannel music_channel = {};
};

// On the sound device, or without one on the silent output.
void InitSound(GameAudio& audio);
// The same on the given output: tests run the game's sound on the loopback.
void InitSoundOn(GameAudio& audio, SoundOutputKind output);
// Releases the system before the program's end, which then leaves it be.
void ReleaseSound(GameAudio& audio);

// Plays the sound once at a world position (z is the height), unless the
// sound layer finds every voice taken by sounds it keeps (sound_system.h):
// each has a priority, and the growls share a few voices of their own.
void PlaySoundAt(GameAudio& audio, Sound* sound, Vec4 position);

// Plays the music from its start, kept as music_channel, at volume 0.1.
void StartMusic(GameAudio& audio);

// A world position or direction in the sound layer's frame: world height is
// its up axis, and a sound unit is two world units.
SoundVector WorldToSound(Vec4 v);
