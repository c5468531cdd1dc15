#pragma once

#include <cstdint>

#include "core/constants.h"

// One field per key of config.lua, named after the key.
struct SettingsRecord {
    int32_t L_StartResolution_Width;
    int32_t L_StartResolution_Height;
    float waterlevel;
    int32_t L_Fog_Enabled;
    int32_t L_Fog_R;
    int32_t L_Fog_G;
    int32_t L_Fog_B;
    int32_t L_Bloom_Enabled;
    int32_t L_Bloom_Threshold;
    float L_Bloom_High;
    float L_Bloom_Low;
    int32_t L_HDR_Nonlinear_Tonemaping_Enabled;
    int32_t L_Light_Enabled;
    float L_Light_Abmient;
    int32_t L_Skip_Menu;
    int32_t view_dist;
    float L_Monster_View_Dist;
    int32_t MonsterFrameCounts[MONSTER_SETS][MONSTER_ANIMATIONS];  // from L_Monster_Animation_Frames
    float L_BombThrowHor;
    float L_BombThrowVert;
    float L_BombThrowTimer;
};

// Filled once by ReadSettings at start-up.
extern SettingsRecord Settings;
