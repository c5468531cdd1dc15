#pragma once

// Everything the game reads from outside (the clock, keys, the pointer, the
// desktop's size, the seed's source) passes through this layer on its way
// from the backend: live, noted in a recording as it is read, or supplied
// from a recording in place of the backend. The frames handed over pass
// through it too, for their hashes.

#include <cstdint>
#include <string>

// A frame's hash is noted once this much game time has passed since the
// last one noted (by time, not by frames: the frame rate runs from 25 to
// over 1000 a second); a chunk of the recording is written out once it
// holds this much game time.
constexpr uint32_t HASH_MILLISECONDS = 100;
constexpr uint32_t CHUNK_MILLISECONDS = 1000;

// The statuses a replay ends with: all matched, 0; a frame or a reading
// differed; the file refused.
constexpr int REPLAY_DIFFERED_STATUS = 1;
constexpr int REPLAY_REFUSED_STATUS = 3;

struct ReplayReport {
    uint64_t frames = 0;  // handed over
    uint64_t hashes_compared = 0;
    uint64_t first_difference = 0;  // the first frame that differed; 0 when none did
    bool refused = false;           // the file is damaged after what was replayed
    std::string ending;             // how it ended, in words
};

// Called once when a replay ends; it tells the report and exits.
using ReplayEndHandler = void (*)(const ReplayReport& report);

// The recording is created once the run's configuration is known.
void RecordReadingsTo(const std::string& path);
bool RecordingAsked();
// Opens a recording and reads its header; false, with the reason, when it
// is not one. Paced, it is played at its recorded pace, and Esc ends it.
bool ReplayReadingsFrom(const std::string& path, bool paced, ReplayEndHandler onEnd, std::string* problem);
bool ReplayingReadings();
const std::string& ReplayedConfiguration();
uint64_t ReplayedDataHash();

// Starts the recording asked for, with the configuration the run plays
// with; false, with the reason, when it cannot be written.
bool BeginReadings(const std::string& configuration, uint64_t dataHash, std::string* problem);

std::string DescribeReplay(const ReplayReport& report);
int ReplayStatus(const ReplayReport& report);
