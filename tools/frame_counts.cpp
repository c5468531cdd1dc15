/*
 * Copies the monster frame counts from the game's own settings into the options, after
 * ReadSettings has loaded them.
 */
#include "app/settings_reader.h"
#include "core/settings.h"
#include "data_set.h"

void ReadFrameCounts(DataOptions& options)
{
    ReadSettings();
    for (int set = 0; set < MONSTER_SETS; set++)
        for (int animation = 0; animation < MONSTER_ANIMATIONS; animation++)
            options.frame_counts[set][animation] = Settings.MonsterFrameCounts[set][animation];
}
