/*
 * Shares the game's pictures as global pointers, which are null until LoadAssets has run.
 */
#pragma once

#include "core/constants.h"
#include "world/image.h"

/* Indexed by set, animation and frame, all from 0; only frames below the count in Settings are
   loaded. */
extern Image* MonsterFrames[MONSTER_SETS][MONSTER_ANIMATIONS][MONSTER_FRAMES];
extern Image* BombImage;
extern Image* BodyImage;
extern Image* TitleImages[2];
extern Image* GameOverImage;
extern Image* VictoryImage;
extern Image* ColorMapImage;
extern Image* HeightMapImage;
extern Image* BackgroundImage;
extern Image* ExplosionFrames[EXPLOSION_FRAMES];
extern Image* TreeImages[2];
extern Image* LeavesImages[2];
extern Image* ThujaImage;
extern Image* MushroomImage;

void LoadAssets();
