#include "app/settings_table.h"

// Below 2 the bloom pass reads outside its buffer; above 1000 the buffers
// grow beyond any console.
constexpr int32_t MIN_FRAME_SIZE = 2;
constexpr int32_t MAX_FRAME_SIZE = 1000;

// Every unit of view distance adds four terrain samples to each column of
// each frame: at this cap the widest frame marches 16 million samples, tens
// of milliseconds on eight cores. Frames slow down in step beyond it, until
// the march's float distance stops advancing at 2^22 and a frame never ends.
constexpr int32_t MAX_VIEW_DISTANCE = 4096;

static constexpr SettingKey Int(const char* key, int32_t SettingsRecord::*field, SettingRange range = AnyValue,
                                int32_t low = 0, int32_t high = 0)
{
    return {key, SettingInt, field, nullptr, range, low, high};
}

static constexpr SettingKey Float(const char* key, float SettingsRecord::*field)
{
    return {key, SettingFloat, nullptr, field, AnyValue, 0, 0};
}

using R = SettingsRecord;

const SettingKey SETTING_KEYS[] = {
    Int("L_StartResolution_Width", &R::L_StartResolution_Width, BetweenLowAndHigh, MIN_FRAME_SIZE, MAX_FRAME_SIZE),
    Int("L_StartResolution_Height", &R::L_StartResolution_Height, BetweenLowAndHigh, MIN_FRAME_SIZE,
        MAX_FRAME_SIZE),
    Float("waterlevel", &R::waterlevel),
    Int("L_Fog_Enabled", &R::L_Fog_Enabled),
    Int("L_Fog_R", &R::L_Fog_R),
    Int("L_Fog_G", &R::L_Fog_G),
    Int("L_Fog_B", &R::L_Fog_B),
    Int("L_Bloom_Enabled", &R::L_Bloom_Enabled),
    Int("L_Bloom_Threshold", &R::L_Bloom_Threshold),
    Float("L_Bloom_High", &R::L_Bloom_High),
    Float("L_Bloom_Low", &R::L_Bloom_Low),
    Int("L_HDR_Nonlinear_Tonemaping_Enabled", &R::L_HDR_Nonlinear_Tonemaping_Enabled),
    Int("L_Light_Enabled", &R::L_Light_Enabled),
    Float("L_Light_Abmient", &R::L_Light_Abmient),
    Int("L_Skip_Menu", &R::L_Skip_Menu),
    Int("view_dist", &R::view_dist, NotNegativeOrAtMost, 0, MAX_VIEW_DISTANCE),
    Float("L_Monster_View_Dist", &R::L_Monster_View_Dist),
    {"L_Monster_Animation_Frames", SettingFrameCounts, nullptr, nullptr, AnyValue, 0, 0},
    Float("L_BombThrowHor", &R::L_BombThrowHor),
    Float("L_BombThrowVert", &R::L_BombThrowVert),
    Float("L_BombThrowTimer", &R::L_BombThrowTimer),
};

const int32_t SETTING_KEY_COUNT = sizeof SETTING_KEYS / sizeof SETTING_KEYS[0];
