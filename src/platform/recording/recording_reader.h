#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/recording/recorded_event.h"
#include "platform/recording/recording_file.h"
#include "platform/recording/stretch_codec.h"

// Reads a recording chunk by chunk, so that a long game never sits in
// memory whole.
struct RecordingReader {
    FILE* file = nullptr;
    std::string name;          // the file, for messages
    long long remaining = 0;   // bytes not read yet
    RecordingHeader header;
    StretchModel model;
    uint64_t frames_done = 0;   // by the last chunk read
    uint64_t chunks_read = 0;
    std::string message;       // why the file was refused, or where it ends
};

struct RecordingChunk {
    uint64_t frames_done = 0;
    std::vector<RecordedEvent> events;
    std::vector<FrameHash> hashes;
};

enum class ChunkOutcome {
    Read,     // the chunk is filled in
    Ended,    // the recording ended as its writer ended it
    Cut,      // it ends early, after reader.framesDone frames (the message says so)
    Refused,  // damaged or not a recording (the message says why)
};

// Opens the file and reads its header; false, with the message and the
// file closed, when it is not a recording this game reads.
bool OpenRecording(RecordingReader& reader, const char* path);
ChunkOutcome ReadRecordingChunk(RecordingReader& reader, RecordingChunk& chunk);
void CloseRecording(RecordingReader& reader);
