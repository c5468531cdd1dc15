#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/readings/readings.h"
#include "platform/recording/recording_reader.h"
#include "platform/recording/recording_writer.h"

enum class ReadingsMode { Live, Recorded, Replayed };

struct ReplayState {
    RecordingReader reader;
    RecordingChunk chunk;
    size_t next_event = 0;
    bool file_over = false;  // no chunk left to read
    ChunkOutcome outcome = ChunkOutcome::Read;
    std::deque<FrameHash> hashes;  // read, not yet compared
    ReplayReport report;
    ReplayEndHandler on_end = nullptr;
    bool paced = false;
    bool pace_started = false;
    uint32_t first_clock = 0;  // the recording's first clock reading
    uint32_t started_at = 0;   // the backend's clock then
};

// The layer's state, one record; only the game's main thread reads through
// it, and only while it records or replays.
struct ReadingsState {
    ReadingsMode mode = ReadingsMode::Live;
    std::string record_path;
    RecordingWriter writer;
    uint64_t frames = 0;  // handed over
    uint32_t last_clock = 0;
    uint32_t chunk_clock = 0;  // the clock when the open chunk began
    uint32_t hash_clock = 0;   // the clock at the last frame hashed
    ReplayState replay;
};

extern ReadingsState& Readings;

RecordedEvent SupplyReading(EventKind kind, int32_t subject);
void CompareFrame(const void* cells, size_t size);
[[noreturn]] void EndReplay(const std::string& ending, bool refused);
[[noreturn]] void EndReplayAtExit();
