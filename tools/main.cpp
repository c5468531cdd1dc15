// murkmoor_data [--seed N] [--quick] [--if-stale] FOLDER
// Makes the game's data set in FOLDER (normally "data"), with the monster
// frame counts of config.lua in the working directory.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data_set.h"

static int Usage()
{
    std::fprintf(stderr, "usage: murkmoor_data [--seed N] [--quick] [--if-stale] FOLDER\n");
    return 2;
}

int main(int argc, char** argv)
{
    DataOptions options;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            options.seed = (uint32_t)std::strtoul(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--quick"))
            options.quick = true;
        else if (!std::strcmp(argv[i], "--if-stale"))
            options.only_if_stale = true;
        else if (argv[i][0] != '-' && options.folder.empty())
            options.folder = argv[i];
        else
            return Usage();
    }
    if (options.folder.empty())
        return Usage();
    ReadFrameCounts(options);
    return MakeDataSet(options) ? 0 : 1;
}
