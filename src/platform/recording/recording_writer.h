#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/recording/recorded_event.h"
#include "platform/recording/recording_file.h"
#include "platform/recording/stretch_codec.h"

// Writes what the game reads as it reads it. Nothing reaches the file
// before the caller ends a chunk, about once a second of game time; each
// chunk is flushed whole, so that a game cut short leaves a recording that
// reads up to its last chunk. One thread writes: the game's main thread.
struct RecordingWriter {
    FILE* file = nullptr;
    StretchModel model;
    Stretch current;
    std::vector<uint8_t> stretches;  // the open chunk's, encoded
    std::vector<uint8_t> run;        // the clock steps of a run not yet encoded
    std::vector<FrameHash> hashes;   // the open chunk's
    size_t chunk_events = 0;          // readings and hashes in the open chunk
    uint64_t frames_done = 0;         // as the caller last said
    bool failed = false;             // a write failed: nothing more is written
    int failed_errno = 0;            // the system's reason for it
};

// Creates the file and writes its header; false, with the reason, when the
// file cannot be written.
bool StartRecording(RecordingWriter& writer, const char* path, const std::string& configuration, uint64_t dataHash,
                    std::string* problem);
void RecordEvent(RecordingWriter& writer, const RecordedEvent& event);
// The hash of a frame's cells or pixels (Fnv1a64).
void RecordFrameHash(RecordingWriter& writer, uint64_t frame, const void* bytes, size_t size);
// Writes and flushes what was recorded since the last chunk; `framesDone`
// is the number of whole frames so far. False once a write has failed.
bool EndRecordingChunk(RecordingWriter& writer, uint64_t framesDone);
// Ends the last chunk, marks the end and closes the file.
bool FinishRecording(RecordingWriter& writer, uint64_t framesDone);
