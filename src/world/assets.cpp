/*
 * Fills the picture record in a single pass, with the monster frames first and then the other
 * pictures. Plain pictures go through LoadImage, while those drawn colour-keyed go through
 * LoadKeyedImage, which also records each row's opaque span. The two terrain maps get an extra
 * size check. A picture that cannot be used ends the program, so after LoadAssets returns no slot
 * that was loaded is null.
 */
#include "world/assets.h"

#include "core/data_files.h"
#include "core/printable.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "world/terrain.h"

// The terrain builder reads 2048 stored rows of 2048 pixels from each map.
static Image* LoadTerrainImage(const char* path)
{
    Image* image = LoadImage(path);
    // LoadImage only proves that the pixels lie inside the file. CopyPictureRows then indexes
    // TERRAIN_SIZE rows and columns unchecked, so a smaller map would be read out of bounds. A
    // larger one passes, and only its first stored rows and columns are used.
    if (image->width < TERRAIN_SIZE || image->height < TERRAIN_SIZE)
        PlatformFatal("The terrain map %s is %d x %d pixels; it must be at least %d x %d.\n",
                      EscapeControls(PlatformFilePath(path)).c_str(), image->width, image->height, TERRAIN_SIZE,
                      TERRAIN_SIZE);
    return image;
}

static void LoadMonsterFrames(Assets& assets)
{
    char path[PATH_BUFFER_SIZE];
    for (int set = 0; set < MONSTER_SETS; set++) {
        for (int animation = 0; animation < MONSTER_ANIMATIONS; animation++) {
            const int32_t count = Settings.MonsterFrameCounts[set][animation];
            // The table has no room for more; the settings should not allow it.
            if (count > MONSTER_FRAMES)
                PlatformFatal("Monster set %d, animation %d has %d frames; at most %d are possible.\n", set + 1,
                              animation + 1, count, MONSTER_FRAMES);
            for (int frame = 0; frame < count; frame++) {
                // File numbers start at 1 and table indices at 0, so slot [0][2][4] comes from the
                // numbers 1, 3, 5.
                FormatPath(path, MONSTER_FRAME_FILE, set + 1, animation + 1, frame + 1);
                assets.MonsterFrames[set][animation][frame] = LoadKeyedImage(path);
            }
        }
    }
}

static Image* LoadNumberedImage(const char* format, int number, Image* (*load)(const char* path))
{
    char path[PATH_BUFFER_SIZE];
    FormatPath(path, format, number);
    return load(path);
}

void LoadAssets(Assets& assets)
{
    // Must come before any loading: it nulls the frame slots that LoadMonsterFrames leaves
    // unfilled.
    assets = Assets{};
    LoadMonsterFrames(assets);
    assets.BombImage = LoadKeyedImage(BOMB_PICTURE);
    assets.BodyImage = LoadKeyedImage(BODY_PICTURE);
    for (int i = 1; i <= TITLE_PICTURES; i++)
        assets.TitleImages[i - 1] = LoadNumberedImage(TITLE_PICTURE, i, LoadImage);
    assets.GameOverImage = LoadImage(GAME_OVER_PICTURE);
    assets.VictoryImage = LoadImage(VICTORY_PICTURE);
    assets.ColorMapImage = LoadTerrainImage(COLOR_MAP_PICTURE);
    assets.HeightMapImage = LoadTerrainImage(HEIGHT_MAP_PICTURE);
    assets.BackgroundImage = LoadImage(BACKGROUND_PICTURE);
    for (int i = 1; i <= EXPLOSION_FRAMES; i++)
        assets.ExplosionFrames[i - 1] = LoadNumberedImage(EXPLOSION_PICTURE, i, LoadKeyedImage);
    // Tree and leaves pictures share an index because PlaceLeaves copies the tree's variant to its
    // leaves.
    for (int i = 1; i <= TREE_VARIANTS; i++) {
        assets.TreeImages[i - 1] = LoadNumberedImage(TREE_PICTURE, i, LoadKeyedImage);
        assets.LeavesImages[i - 1] = LoadNumberedImage(LEAVES_PICTURE, i, LoadKeyedImage);
    }
    assets.ThujaImage = LoadKeyedImage(THUJA_PICTURE);
    assets.MushroomImage = LoadKeyedImage(MUSHROOM_PICTURE);
}
