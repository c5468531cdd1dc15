/*
 * Gives the process one temporary directory, made on the first ScratchPath call and removed by an
 * exit handler. Each path handed out is noted in scratchFiles, the list that the handler deletes
 * from.
 */
#include "fuzz/scratch_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

static std::string scratchDirectory;
static std::vector<std::string> scratchFiles;

static void RemoveScratchFiles()
{
    // rmdir takes only an empty directory, so the files go first; one made there without
    // ScratchPath would keep the directory in place.
    for (const std::string& path : scratchFiles)
        unlink(path.c_str());
    rmdir(scratchDirectory.c_str());
}

static void MakeScratchDirectory()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/murkmoor-fuzz-XXXXXX";
    // mkdtemp writes the chosen name over the six X's, hence the writable buffer.
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    scratchDirectory = pattern;
    std::atexit(RemoveScratchFiles);
}

std::string ScratchPath(const char* name)
{
    if (scratchDirectory.empty())
        MakeScratchDirectory();
    scratchFiles.push_back(scratchDirectory + "/" + name);
    return scratchFiles.back();
}

void WriteScratchFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

void SilenceStandardOutput()
{
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
}
