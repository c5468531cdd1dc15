#pragma once

#include "core/data_files.h"
#include "core/vec4.h"
#include "sound/sound_system.h"

// A loaded sound of our sound layer.
struct Sound;

extern Sound* IntroSound;
extern Sound* BoomSound;
extern Sound* HitSound;
extern Sound* TauntSounds[TAUNT_SOUNDS];
extern Sound* NoMonstersSound;
extern Sound* SplatSound;
extern Sound* GrowlSounds[GROWL_SOUNDS];
extern Sound* MusicSound;

// Null until InitSound has run.
extern SoundSystem* AudioSystem;
extern SoundChannel MusicChannel;

// On the sound device, or without one on the silent output.
void InitSound();
// The same on the given output: tests run the game's sound on the loopback.
void InitSoundOn(SoundOutputKind output);

// Plays the sound once at a world position (z is the height), unless the
// sound layer finds every voice taken by sounds it keeps (sound_system.h):
// each has a priority, and the growls share a few voices of their own.
void PlaySoundAt(Sound* sound, Vec4 position);

// Plays MusicSound from its start, kept as MusicChannel, at volume 0.1.
void StartMusic();

// A world position or direction in the sound layer's frame: world height is
// its up axis, and a sound unit is two world units.
SoundVector WorldToSound(Vec4 v);
