#pragma once

#include <cstdint>

#include "core/constants.h"

// The files of the data folder, by the names the game gives them: the game
// reads each of them and the data generator makes each. The name of a
// numbered file is a format that takes its number.

constexpr const char* COLOR_TABLE_FILE = "data\\color.oxa";

// Set, animation and frame, each counted from 1; how many frames each
// animation has, the settings say.
constexpr const char* MONSTER_FRAME_FILE = "data\\mon_%d\\monster_%d_%d.bmp";

constexpr const char* BOMB_PICTURE = "data\\bomb.bmp";
constexpr const char* BODY_PICTURE = "data\\body.bmp";
constexpr const char* TITLE_PICTURE = "data\\menu\\title%d.bmp";
constexpr const char* GAME_OVER_PICTURE = "data\\menu\\gameover.bmp";
constexpr const char* VICTORY_PICTURE = "data\\menu\\victory.bmp";
constexpr const char* COLOR_MAP_PICTURE = "data\\lcm.bmp";
constexpr const char* HEIGHT_MAP_PICTURE = "data\\lhm.bmp";
constexpr const char* BACKGROUND_PICTURE = "data\\background.bmp";
constexpr const char* EXPLOSION_PICTURE = "data\\boom\\%d.bmp";
constexpr const char* TREE_PICTURE = "data\\tree%d.bmp";
constexpr const char* LEAVES_PICTURE = "data\\leaves%d.bmp";
constexpr const char* THUJA_PICTURE = "data\\tuya.bmp";
constexpr const char* MUSHROOM_PICTURE = "data\\mushroom.bmp";

constexpr const char* INTRO_SOUND = "data\\sounds\\intro.wav";
constexpr const char* BOOM_SOUND = "data\\sounds\\boom.wav";
constexpr const char* HIT_SOUND = "data\\sounds\\hit.wav";
constexpr const char* TAUNT_SOUND = "data\\sounds\\kto_iz_nas_%d.wav";
constexpr const char* NO_MONSTERS_SOUND = "data\\sounds\\no_monsters.wav";
constexpr const char* SPLAT_SOUND = "data\\sounds\\splat.wav";
constexpr const char* GROWL_SOUND = "data\\sounds\\z00%d.wav";
constexpr const char* MUSIC_FILE = "data\\music\\music.mp3";

constexpr int TITLE_PICTURES = 2;  // the start menu's title blinks between them
constexpr int TREE_VARIANTS = 2;   // of the trees and of the leaves on them
constexpr int TAUNT_SOUNDS = 6;
constexpr int GROWL_SOUNDS = 7;

enum DataFileKind : int32_t {
    DataColorTable,
    DataPicture,
    DataSound,
    DataMusic,
};

struct DataFile {
    const char* name;
    DataFileKind kind;
    // The numbers a numbered file takes, first to first + count - 1; a
    // single file has a count of 1 and takes none.
    int32_t first;
    int32_t count;
};

// Every file of the data folder but the monster frames, in the order the
// game reads them.
inline constexpr DataFile DATA_FILES[] = {
    {COLOR_TABLE_FILE, DataColorTable, 0, 1},
    {BOMB_PICTURE, DataPicture, 0, 1},
    {BODY_PICTURE, DataPicture, 0, 1},
    {TITLE_PICTURE, DataPicture, 1, TITLE_PICTURES},
    {GAME_OVER_PICTURE, DataPicture, 0, 1},
    {VICTORY_PICTURE, DataPicture, 0, 1},
    {COLOR_MAP_PICTURE, DataPicture, 0, 1},
    {HEIGHT_MAP_PICTURE, DataPicture, 0, 1},
    {BACKGROUND_PICTURE, DataPicture, 0, 1},
    {EXPLOSION_PICTURE, DataPicture, 1, EXPLOSION_FRAMES},
    {TREE_PICTURE, DataPicture, 1, TREE_VARIANTS},
    {LEAVES_PICTURE, DataPicture, 1, TREE_VARIANTS},
    {THUJA_PICTURE, DataPicture, 0, 1},
    {MUSHROOM_PICTURE, DataPicture, 0, 1},
    {INTRO_SOUND, DataSound, 0, 1},
    {BOOM_SOUND, DataSound, 0, 1},
    {HIT_SOUND, DataSound, 0, 1},
    {TAUNT_SOUND, DataSound, 0, TAUNT_SOUNDS},
    {NO_MONSTERS_SOUND, DataSound, 0, 1},
    {SPLAT_SOUND, DataSound, 0, 1},
    {GROWL_SOUND, DataSound, 0, GROWL_SOUNDS},
    {MUSIC_FILE, DataMusic, 0, 1},
};
