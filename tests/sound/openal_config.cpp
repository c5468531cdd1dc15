/*
 * Writes the settings to a file in the test directory and points ALSOFT_CONF at it, replacing any
 * earlier value.
 */
#include "sound/openal_config.h"

#include <cstdlib>

#include "sound/sound_files.h"
#include "sound/test_directory.h"
#include "support/posix_shims.h"

void UseOpenAlConfig(const std::string& settings)
{
    std::string path = TestDirectory() + "/alsoft.conf";
    WriteBytes(path, settings);
    setenv("ALSOFT_CONF", path.c_str(), 1);
}
