#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A private directory for the files that fuzz inputs become, removed when
// the fuzzer exits, so that no input ever lands beside the game's own files.
std::string ScratchPath(const char* name);
void WriteScratchFile(const std::string& path, const uint8_t* data, size_t size);
// The game's messages would drown the fuzzer's own on standard error.
void SilenceStandardOutput();
