// The configuration reader on arbitrary script text: it either fills the
// settings with values the game can run with or takes the configuration
// error exit; it never crashes.

#include <cstdint>
#include <string>

#include "app/settings_reader.h"
#include "core/settings.h"
#include "fuzz/abandoned_state.h"
#include "fuzz/fuzz_exit.h"
#include "fuzz/fuzz_require.h"
#include "fuzz/scratch_files.h"
#include "world/assets.h"

// Animations 0 to 7 of the monster sets and all but 8 of the figure's set
// are drawn by a frame number taken modulo their count.
static bool AnimationIsDrawn(int set, int animation)
{
    return set == MONSTER_SETS - 1 ? animation != 8 : animation < 8;
}

static void CheckAcceptedSettings()
{
    for (int32_t size : {Settings.L_StartResolution_Width, Settings.L_StartResolution_Height})
        Require(size >= 1 && size <= INT16_MAX, "configuration reader accepted a frame size that does not fit the console");
    for (int set = 0; set < MONSTER_SETS; set++)
        for (int animation = 0; animation < MONSTER_ANIMATIONS; animation++) {
            const int32_t count = Settings.MonsterFrameCounts[set][animation];
            Require(count <= MONSTER_FRAMES, "configuration reader accepted more frames than the picture table holds");
            Require(count >= 1 || !AnimationIsDrawn(set, animation), "configuration reader accepted a drawn animation without frames");
        }
}

// This process's own scratch copy of the script, read in place of
// config.lua in the working directory: changing directory would break the
// fuzzer's fork mode, which starts its jobs by the paths it was given.
static std::string scriptPath;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SilenceStandardOutput();
    scriptPath = ScratchPath(CONFIG_FILE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteScratchFile(scriptPath, data, size);
    try {
        ReadSettingsFrom(scriptPath.c_str());
    } catch (const FuzzExit& exit) {
        Require(exit.code == 1, "configuration reader left through an exit code other than 1");
        CloseAbandonedLuaState();
        return 0;
    }
    CheckAcceptedSettings();
    return 0;
}
