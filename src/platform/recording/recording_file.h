#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The layout of a recording (the README's "Recordings"): a header, then
// chunks, each its payload's length, CRC-32s of the length and of the
// payload, and the payload; last an empty chunk that marks the end.
constexpr char RECORDING_MAGIC[5] = {'M', 'M', 'R', 'E', 'C'};
constexpr uint32_t RECORDING_VERSION = 1;

// Limits that a reader holds a file to before it allocates anything: far
// above what the writer makes (a config.lua, a second of play).
constexpr uint32_t MAX_CONFIGURATION_BYTES = 1 << 20;
constexpr uint32_t MAX_CHUNK_BYTES = 1 << 24;
// Readings and frame hashes in one chunk; at most 33 bytes each, so that a
// chunk the writer fills keeps under MAX_CHUNK_BYTES.
constexpr size_t MAX_CHUNK_EVENTS = 1 << 18;

struct RecordingHeader {
    uint32_t version = RECORDING_VERSION;
    std::string configuration;  // the settings' text the game ran with
    uint64_t data_hash = 0;      // of the data folder, as the game tells it
};

struct FrameHash {
    uint64_t frame = 0;
    uint64_t hash = 0;
    bool operator==(const FrameHash&) const = default;
};
