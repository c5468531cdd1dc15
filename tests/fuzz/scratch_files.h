#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A private directory for the files that fuzz inputs become, one for each
// process (the jobs of the fork mode included) and removed when it exits, so
// that no input ever lands beside the game's own files or another job's.
std::string ScratchPath(const char* name);
void WriteScratchFile(const std::string& path, const uint8_t* data, size_t size);
// The game's messages would drown the fuzzer's own on standard error.
void SilenceStandardOutput();
