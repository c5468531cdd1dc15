#pragma once

#include "app/vec4.h"

// A loaded sound of our sound layer.
struct Sound;

extern Sound* IntroSound;
extern Sound* BoomSound;
extern Sound* HitSound;
extern Sound* TauntSounds[6];
extern Sound* NoMonstersSound;
extern Sound* SplatSound;
extern Sound* GrowlSounds[7];
extern Sound* MusicSound;

void InitSound();

// Plays the sound once at a world position (z is the height).
void PlaySoundAt(Sound* sound, Vec4 position);
