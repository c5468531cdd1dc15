/*
 * Reduces the data files to one number in two stages: each file is hashed by its bytes, then the
 * list of those hashes is hashed in turn, so that the order of the files counts as well as their
 * contents.
 */
#include "app/data_hash.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "platform/platform.h"
#include "platform/recording/checksums.h"

// A file missing or unreadable hashes as empty: the folder still differs.
static uint64_t FileHash(const std::string& name)
{
    OpenFailure failure;
    FILE* file = PlatformOpenRegularFile(PlatformFilePath(name.c_str()).c_str(), &failure);
    if (!file)
        return 0;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
        bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    return Fnv1a64(bytes.data(), bytes.size());
}

uint64_t DataFolderHash()
{
    std::vector<uint64_t> hashes;
    // An entry with first 3 and count 2 stands for two files, its name pattern filled in with 3
    // and 4.
    for (const DataFile& data : DATA_FILES)
        for (int32_t number = data.first; number < data.first + data.count; number++) {
            char name[256];
            std::snprintf(name, sizeof name, data.name, number);
            hashes.push_back(FileHash(name));
        }
    return Fnv1a64(hashes.data(), hashes.size() * sizeof(uint64_t));
}
