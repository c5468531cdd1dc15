#pragma once

#include <cstdint>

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
    int32_t MonsterFrameCounts[9][10];  // from L_Monster_Animation_Frames
    float L_BombThrowHor;
    float L_BombThrowVert;
    float L_BombThrowTimer;
};

extern SettingsRecord Settings;

constexpr const char* CONFIG_FILE = "config.lua";

// Runs config.lua and fills Settings; any fault ends the program through the
// configuration error exit.
void ReadSettings();
