#pragma once

#include "core/constants.h"
#include "core/data_files.h"
#include "world/image.h"

// Every picture of the game, loaded once at start-up and kept for the life
// of the process; whoever draws one is given the record.
struct Assets {
    Image* MonsterFrames[MONSTER_SETS][MONSTER_ANIMATIONS][MONSTER_FRAMES];
    Image* BombImage;
    Image* BodyImage;
    Image* TitleImages[TITLE_PICTURES];
    Image* GameOverImage;
    Image* VictoryImage;
    Image* ColorMapImage;
    Image* HeightMapImage;
    Image* BackgroundImage;
    Image* ExplosionFrames[EXPLOSION_FRAMES];
    Image* TreeImages[TREE_VARIANTS];
    Image* LeavesImages[TREE_VARIANTS];
    Image* ThujaImage;
    Image* MushroomImage;
};

// Fills every slot; a frame slot past its animation's count stays null.
void LoadAssets(Assets& assets);
