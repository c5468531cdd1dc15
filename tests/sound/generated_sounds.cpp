/*
 * Runs the data generator's sound and music steps within the test's process, into a new folder.
 */
#include "sound/generated_sounds.h"

#include <atomic>

#include "data_kinds.h"
#include "sound/test_directory.h"

std::string MakeGeneratedSounds(const std::string& name, bool quickMusic)
{
    const std::string folder = NewDirectory(name);
    DataOptions options;
    options.folder = folder + "/data";
    options.quick = quickMusic;
    std::atomic<int> finished{0};
    const KindContext context = {options.folder, &options, &finished, 0};
    MakeSounds(context);
    MakeMusic(context);
    // Without "/data", as the game's paths start with it.
    return folder;
}
