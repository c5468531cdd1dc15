#pragma once

#include <cstdint>

#include "core/constants.h"

// One field per key of config.lua, named after the key.
struct SettingsRecord {
    int32_t L_StartResolution_Width;   // console size in cells at start-up
    int32_t L_StartResolution_Height;
    float waterlevel;                  // height of the water surface
    int32_t L_Fog_Enabled;             // non-zero: fog towards view_dist
    int32_t L_Fog_R;                   // the fog's colour
    int32_t L_Fog_G;
    int32_t L_Fog_B;
    int32_t L_Bloom_Enabled;           // non-zero: bright areas glow
    int32_t L_Bloom_Threshold;         // mean channel value where the glow starts
    float L_Bloom_High;                // glow factor at and above the threshold
    float L_Bloom_Low;                 // glow factor below it
    int32_t L_HDR_Nonlinear_Tonemaping_Enabled;  // non-zero: the tone curve before the colour table
    int32_t L_Light_Enabled;           // non-zero: lighting by normals and lights
    float L_Light_Abmient;             // the ambient part of the lighting
    int32_t L_Skip_Menu;               // non-zero: pass over the first start menu
    int32_t view_dist;                 // drawing distance in world units
    float L_Monster_View_Dist;         // distance within which monsters hunt
    int32_t MonsterFrameCounts[MONSTER_SETS][MONSTER_ANIMATIONS];  // from L_Monster_Animation_Frames
    float L_BombThrowHor;              // a bomb's speed forward
    float L_BombThrowVert;             // and upward
    float L_BombThrowTimer;            // its fuse in seconds
};

// Filled once by ReadSettings at start-up.
extern SettingsRecord Settings;
